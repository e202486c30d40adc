// The forms people type options in, read by the parser both programs use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace kalto {
namespace {

// Reads `arguments` as a program with a number, a file, a text and a flag
// would, and says what it read: "frames=3 gif=x force", or the refusal.
std::string Read(std::vector<std::string> arguments) {
    // The parser gets a whole argv, whose first entry is the program's name. It goes in before the
    // pointers below are taken, because inserting can move the strings they point into.
    arguments.insert(arguments.begin(), "program");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // The last argument maps another spelling to the option it stands for: -fps runs the
    // --show-fps entry.
    CommandLine line(static_cast<int>(argv.size()), argv.data(), {{"-fps", "--show-fps"}});
    std::string read;
    auto say = [&](const std::string& said) { read += (read.empty() ? "" : " ") + said; };
    try {
        // An entry does not say whether its option takes a value: its function asks for one with
        // Number, Path or Value, or asks for none, as for --force. Number's 1 and 100 are the
        // range the refusal names.
        line.Read({
            {"--frames",
             [&](CommandLine& with) { say("frames=" + std::to_string(with.Number(1, 100))); }},
            {"--gif", [&](CommandLine& with) { say("gif=" + with.Path()); }},
            {"--keys", [&](CommandLine& with) { say("keys=" + with.Value()); }},
            {"--force", [&](CommandLine&) { say("force"); }},
            {"--help", [&](CommandLine&) { say("help"); }},
            {"--show-fps", [&](CommandLine&) { say("show-fps"); }},
        });
    } catch (const UsageError& refusal) {
        // What was read before the refusal is dropped: "-frames 3 --frames=4" gives just "--frames
        // is given twice".
        return refusal.what();
    }
    return read;
}

TEST(CommandLineTest, ReadsEveryFormOfAnOption) {
    const struct {
        std::vector<std::string> arguments;
        std::string read;
    } cases[] = {
        {{"--frames", "3", "--gif", "out.gif", "--force"}, "frames=3 gif=out.gif force"},
        {{"--frames=3", "--gif=out.gif"}, "frames=3 gif=out.gif"},
        {{"-frames", "3", "-gif", "out.gif", "-force"}, "frames=3 gif=out.gif force"},
        {{"-frames=3"}, "frames=3"},
        {{"-h"}, "help"},
        {{"-help"}, "help"},
        {{"-fps"}, "show-fps"},
        {{"--keys=enter@1=2"}, "keys=enter@1=2"},
        // a file named like an option, written so that it is one
        {{"--gif=--force"}, "gif=--force"},
        {{"--gif", "./--force"}, "gif=./--force"},
        {{"--gif", "-"}, "gif=-"},
        {{"--keys", "--force"}, "keys=--force"},
    };
    // Only the first '=' splits an argument, so --keys=enter@1=2 has the value enter@1=2. A
    // following argument that looks like an option is taken by Value but not by Path, which still
    // takes a lone -, so --keys --force reads while --gif --force is among the refusals below.
    for (const auto& c : cases) EXPECT_EQ(Read(c.arguments), c.read) << c.read;
}

TEST(CommandLineTest, RefusesWhatItCannotReadAndSaysWhy) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--gif", "--force"},
         "--gif needs a file name, not the option --force (for a file of that name write "
         "--gif=--force or ./--force)"},
        {{"--gif", "-frames"}, "--gif needs a file name, not the option -frames"},
        {{"--force=yes"}, "--force takes no value, not \"yes\""},
        {{"-h="}, "--help takes no value, not \"\""},
        {{"--frames="}, "--frames needs a value, not an empty one"},
        {{"--frames"}, "--frames needs a value"},
        {{"--gif"}, "--gif needs a value"},
        {{"--frames=x"}, "--frames takes a whole number from 1 to 100, not \"x\""},
        {{"-frames", "3", "--frames=4"}, "--frames is given twice"},
        {{"-h", "--help"}, "--help is given twice"},
        {{"--speed=2"}, "unknown option --speed"},
        {{"-speed"}, "unknown option -speed"},
        {{"frames"}, "unknown option frames"},
        {{"-"}, "unknown option -"},
        {{""}, "an empty argument where an option belongs"},
        // what an argument holds cannot break the message's line
        {{"--fr\names"}, "unknown option --fr\\names"},
        {{"--gif", "--" + std::string(100000, 'x')},
         "--gif needs a file name, not the option --" + std::string(62, 'x') + "... (for"},
        {{"--frames", "1\x1b[2J"},
         "--frames takes a whole number from 1 to 100, not \"1\\x1b[2J\""},
    };
    // rfind from position 0 can match only at the start, so a row may leave off the message's end.
    // The long name shows the cut: of "--" and 100000 x's, 64 characters are kept, then "...". A
    // newline or an escape character comes back as visible text, \n or \x1b.
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.arguments).rfind(c.message, 0), 0u) << Read(c.arguments);
}

}  // namespace
}  // namespace kalto
