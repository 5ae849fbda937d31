/*
 * Gives tests temporary folders, whole-file reads and writes, and shell commands with captured
 * output. The file helpers throw on failure, while runCommand reports it in its return value and
 * TempDir's destructor drops errors. A path or other word joined into a command needs shellQuote
 * first, since runCommand hands its string to a shell.
 */
#include "core/tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quirewell::test {
namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave folders without permissions; give them back first.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Done before the iterator moves on, so that it can enter this folder next.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::optional<fs::path> sharedData(const std::string& sub) {
    fs::path dir = fs::path(QUIREWELL_SHARED_DATA) / sub;
    std::error_code ec;
    if (fs::exists(dir, ec)) return dir;
    return std::nullopt;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    std::string text;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
    // pclose waits for the command and gives its wait status, which holds an exit code after a
    // normal exit; a command ended by a signal gives -1 below.
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path devTool() { return fs::path(QUIREWELL_BINARY_DIR) / "bin" / "quirewell-dev"; }

std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
        // opens them again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

}  // namespace quirewell::test
