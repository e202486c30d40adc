// Reading a host program's options: `--name value` pairs and flags.
#pragma once

#include <ostrel/Version.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

namespace kalto {

// A command line the program cannot run with; programs exit with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    CommandLine(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next option; false when none is left. An option given
    // a second time is refused.
    bool Next();
    // The current option as written, e.g. "--frames".
    const std::string& Option() const { return option_; }
    // The argument after the option, which is its value; never empty.
    std::string Value();
    // The value as a whole number from `lowest` to `highest`.
    long Number(long lowest, long highest);
    // Refuses the current option as unknown.
    [[noreturn]] void Unknown() const;

private:
    int argc_;
    char** argv_;
    int next_ = 1;
    std::string option_;
    std::set<std::string> seen_;
};

// The whole of a host program's main: reads its Options (which have `help`
// and `version` flags) with `parse`, prints `usage` for --help and the
// project's version for --version, refuses a command line it cannot run
// with status 2, and otherwise returns `run(options)`.
template <typename Options>
int RunProgram(const char* program, int argc, char** argv, Options (*parse)(int, char**),
               const char* usage, int (*run)(const Options&)) {
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const UsageError& refusal) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, refusal.what(), program);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", program, OSTREL_VERSION_STRING);
        return 0;
    }
    return run(options);
}

}  // namespace kalto
