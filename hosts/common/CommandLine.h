// Reading a host program's options: `--name value` pairs and flags.
#pragma once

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

    // Moves to the next option; false when none is left.
    bool Next();
    // The current option as written, e.g. "--frames".
    const std::string& Option() const { return option_; }
    // The argument after the option, which is its value.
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
};

}  // namespace kalto
