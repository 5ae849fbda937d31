// quirewell-dev: drives the core from the command line for tests, benchmarks
// and review. Data output is one JSON object per line; errors go to stderr.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>

#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

// The function-local static is built on first use, so registrations in other source files can run
// in any order during static initialization and still find a constructed vector.
std::vector<DevCommand>& registry() {
    static std::vector<DevCommand> commands;
    return commands;
}

}  // namespace

DevCommandRegistration::DevCommandRegistration(DevCommand command) { registry().push_back(std::move(command)); }

const std::vector<DevCommand>& allCommands() { return registry(); }

// Accepts only a whole, non-negative decimal number. "12" gives 12; "12x" stops before the end,
// "-3" is negative, and "" and "+5" do not parse, so all four give nullopt.
std::optional<int64_t> parseCount(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A missing option gives 0, while nullopt means a bad value, with problem set to the message.
// Callers must therefore test for nullopt and not for zero. 1024 is accepted and 1025 refused, a
// cap that also keeps the cast to int in range.
std::optional<int> threadsOption(const Arguments& args, std::string& problem) {
    const auto text = args.option("--threads");
    if (!text) return 0;
    const auto count = parseCount(*text);
    if (!count || *count > 1024) {
        problem = "--threads takes a whole number of threads (0: as many as help), not " + *text;
        return std::nullopt;
    }
    return static_cast<int>(*count);
}

// Returns the exit code so that a command can print and leave in one statement.
int usageError(const std::string& message) {
    std::cerr << "quirewell-dev: " << message << "\n";
    return 2;
}

Arguments::Arguments(const std::vector<std::string>& raw, const std::vector<std::string>& flags) : flags_() {
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& word = raw[i];
        // A bare "--" and single-dash words such as "-x" fail this test and count as positional.
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
                flags_.push_back(word);
            } else if (i + 1 < raw.size()) {
                // Any "--" word not listed in flags takes the next word as its value, even one
                // that itself starts with "--". The increment skips that value: "DIR --threads 4
                // F.pdf" leaves DIR and F.pdf as positionals.
                options_.emplace_back(word, raw[++i]);
            } else {
                errors_.push_back(word + " needs a value");
            }
        } else {
            positional_.push_back(word);
        }
    }
}

// Searches from the back so the last use wins: "--threads 2 --threads 8" gives 8.
std::optional<std::string> Arguments::option(const std::string& name) const {
    for (auto it = options_.rbegin(); it != options_.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

bool Arguments::flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

}  // namespace quirewell::dev

int main(int argc, char** argv) {
    using namespace quirewell::dev;
    std::vector<std::string> args(argv + 1, argv + argc);
    // A sorted copy, since registration order across source files is not fixed. chosen points into
    // this vector, so it must not change after the search.
    auto commands = allCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        std::cout << "usage: quirewell-dev COMMAND [ARGS]\n";
        for (const auto& c : commands) std::cout << "  " << c.usage << "\n";
        // Asking for help succeeds; giving no command prints the same text but counts as a usage
        // error.
        return args.empty() ? 2 : 0;
    }
    // A command's name may be two words ("sample media"); the longer match wins.
    const DevCommand* chosen = nullptr;
    // Counts the arguments that form the command's name, which are dropped before run sees the
    // rest.
    size_t words = 0;
    for (const auto& c : commands) {
        if (args.size() >= 2 && c.name == args[0] + " " + args[1]) {
            chosen = &c;
            words = 2;
            break;
        }
        // A one-word match is only remembered and the loop goes on. With "sample" and "sample
        // media" both registered, "sample media x" first sets words to 1, then the longer name
        // replaces it with 2 and run receives just "x".
        if (c.name == args[0] && !chosen) {
            chosen = &c;
            words = 1;
        }
    }
    if (chosen) {
        const auto& c = *chosen;
        // An exception escaping a command becomes a message on stderr and exit code 1, distinct
        // from 2 for wrong usage.
        try {
            return c.run(std::vector<std::string>(args.begin() + static_cast<long>(words), args.end()));
        } catch (const std::exception& e) {
            std::cerr << "quirewell-dev " << c.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    return usageError("unknown command '" + args[0] + "' (see quirewell-dev help)");
}
