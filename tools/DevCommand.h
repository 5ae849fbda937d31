#pragma once
// The developer tool's commands. Each command lives in its own file and
// registers itself with a static `DevCommandRegistration`. A name may have two
// words ("sample media") so that one family of commands spreads over files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quirewell::dev {

// Parsed command line of one command: positional arguments and --options.
class Arguments {
public:
    // `flags` names the options that take no value (such as "--small").
    Arguments(const std::vector<std::string>& raw, const std::vector<std::string>& flags = {});

    const std::vector<std::string>& positional() const { return positional_; }
    std::optional<std::string> option(const std::string& name) const;
    bool flag(const std::string& name) const;
    // Problems met while parsing (an option without its value).
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::vector<std::string> positional_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<std::string> flags_;
    std::vector<std::string> errors_;
};

struct DevCommand {
    std::string name;
    std::string usage;  // one line, shown by `quirewell-dev help`
    std::function<int(const std::vector<std::string>& args)> run;
};

struct DevCommandRegistration {
    explicit DevCommandRegistration(DevCommand command);
};

const std::vector<DevCommand>& allCommands();

// Prints "quirewell-dev: message" to stderr and returns the exit code 2.
int usageError(const std::string& message);

// A whole number, 0 or more; none for anything else.
std::optional<int64_t> parseCount(const std::string& text);

// --threads N: how many threads draw a PDF (0, or none given: as many as
// help); none with `problem` set when N is no count.
std::optional<int> threadsOption(const Arguments& args, std::string& problem);

}  // namespace quirewell::dev
