// kalto-view's options for running unattended: window ids as screensaver
// daemons write them, and the key names of --pan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "ViewOptions.h"

namespace kalto {
namespace {

ViewOptions Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "kalto-view");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return ParseViewOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(UnattendedOptionsTest, ReadsWindowIdsInDecimalAndHex) {
    const struct {
        const char* text;
        unsigned long id;
    } cases[] = {
        {"0x1e00007", 0x1e00007},
        {"0X1E00007", 0x1e00007},
        {"31457287", 31457287},
        {"0x1fffffff", 0x1fffffff},
        // no window id: empty, signed, spaced, hex without 0x, beyond 29 bits, zero
        {"", 0},
        {"0x", 0},
        {"-5", 0},
        {"+5", 0},
        {" 5", 0},
        {"5 ", 0},
        {"0x-5", 0},
        {"1e00007", 0},
        {"0x20000000", 0},
        {"99999999999999999999999", 0},
        {"0", 0},
        {"0x0", 0},
    };
    for (const auto& entry : cases) EXPECT_EQ(ParseWindowId(entry.text), entry.id) << entry.text;
    EXPECT_EQ(ParseWindowId("010"), 10u) << "decimal, not octal";
}

TEST(UnattendedOptionsTest, TakesArrowsForPanAndRefusesTheRest) {
    EXPECT_EQ(Parse({"--pan", "up+right"}).pan, KeyUp | KeyRight);
    EXPECT_EQ(Parse({"--pan", "left"}).pan, KeyLeft);
    EXPECT_EQ(Parse({"--reseed", "20"}).reseedSeconds, 20);
    const ViewOptions both = Parse({"--root", "--window-id", "0x400008"});
    EXPECT_TRUE(both.root);
    EXPECT_EQ(both.windowId, 0x400008u);
    const std::vector<std::vector<std::string>> refused = {
        {"--pan", "enter"},      {"--pan", "up+"},     {"--pan", "sideways"}, {"--pan", ""},
        {"--window-id", "root"}, {"--window-id", "0"}, {"--reseed", "-1"},    {"--reseed", "1.5"},
    };
    for (const auto& line : refused)
        EXPECT_THROW(Parse(line), UsageError) << line[0] << " " << line[1];
}

}  // namespace
}  // namespace kalto
