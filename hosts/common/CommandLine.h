// Reading a host program's options, in the forms people type: `--name value`,
// `--name=value`, `-name value` for any long option, and `-h` for --help.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace kalto {

// A command line the program cannot run with; programs exit with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `text` as a message shows it: control characters as escapes (\n, \x1b),
// so that an argument cannot break a message's line or drive the terminal,
// and a long text cut after 64 characters, followed by "...".
std::string Printable(const std::string& text);

class CommandLine;

// What reading one option does: takes its value, if it has one, from the
// line (Value, Path, Number) and keeps what it read.
using OptionReader = std::function<void(CommandLine&)>;

class CommandLine {
public:
    // `singleDash` gives single-dash spellings that mean another option than
    // their long form would ("-fps" meaning "--show-fps"); every other
    // "-name" means "--name".
    CommandLine(int argc, char** argv, std::map<std::string, std::string> singleDash = {});

    // Reads every option in order with the reader `options` holds for its
    // long form ("--frames"), and refuses an option it holds none for. An
    // option given a second time, in whichever spelling, is refused, and
    // so is a value joined to an option that took none (`--force=yes`).
    void Read(const std::map<std::string, OptionReader>& options);

    // For a reader, the value of its option: what follows "=", else the
    // next argument; never empty.
    std::string Value();
    // A value that names a file: as Value(), but a next argument that looks
    // like an option ("--gif") is refused rather than taken for a name; "-"
    // (standard input or output) is a name.
    std::string Path();
    // The value as a whole number from `lowest` to `highest`.
    long Number(long lowest, long highest);

private:
    // Moves to the next option; false when none is left.
    bool Next();
    // Refuses the current option as unknown.
    [[noreturn]] void Unknown() const;
    void RefuseUnusedValue() const;

    int argc_;
    char** argv_;
    std::map<std::string, std::string> singleDash_;
    int next_ = 1;
    std::string written_;  // as typed, without a joined value
    std::string option_;   // the current option in its long form
    std::string joined_;   // the value after "=", while not taken
    bool hasJoined_ = false;
    std::set<std::string> seen_;
};

}  // namespace kalto
