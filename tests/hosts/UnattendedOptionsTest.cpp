// kalto-view's options for running unattended: window ids as screensaver
// daemons write them, the key names of --pan, the spellings screensaver
// hacks' options have, and the choice of renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "ViewOptions.h"

namespace kalto {
namespace {

ViewOptions Parse(std::vector<std::string> arguments) {
    // Index 0 is the program's name, as in main, and the options follow from index 1.
    arguments.insert(arguments.begin(), "kalto-view");
    std::vector<char*> argv;
    // The pointers lead into the strings themselves, so they are taken only after the insertion,
    // which may move the strings. No null pointer follows the last one, so the parser has to go by
    // the count.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return ParseViewOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(UnattendedOptionsTest, ReadsWindowIdsInDecimalAndHex) {
    // A result of 0 means "no window id", which is why window 0 can't be named either. The limit
    // lies between 0x1fffffff, the largest value of 29 bits, and 0x20000000. The long row of nines
    // doesn't fit 64 bits and has to be refused, not wrapped or cut to some valid id.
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
    // A parser that guesses the base from a leading zero, as strtoul does with base 0, would give
    // 8.
    EXPECT_EQ(ParseWindowId("010"), 10u) << "decimal, not octal";
}

TEST(UnattendedOptionsTest, TakesArrowsForPanAndRefusesTheRest) {
    // Names joined by a plus are combined into one set of key bits.
    EXPECT_EQ(Parse({"--pan", "up+right"}).pan, KeyUp | KeyRight);
    EXPECT_EQ(Parse({"--pan", "left"}).pan, KeyLeft);
    EXPECT_EQ(Parse({"--reseed", "20"}).reseedSeconds, 20);
    // The parser keeps both choices as given and lets neither cancel the other.
    const ViewOptions both = Parse({"--root", "--window-id", "0x400008"});
    EXPECT_TRUE(both.root);
    EXPECT_EQ(both.windowId, 0x400008u);
    // "enter" is a key the scene knows but not an arrow, and "up+" leaves an empty name after the
    // plus. A window id of 0 is refused because it can't be told from a failed parse.
    const std::vector<std::vector<std::string>> refused = {
        {"--pan", "enter"},      {"--pan", "up+"},     {"--pan", "sideways"}, {"--pan", ""},
        {"--window-id", "root"}, {"--window-id", "0"}, {"--reseed", "-1"},    {"--reseed", "1.5"},
    };
    for (const auto& line : refused)
        EXPECT_THROW(Parse(line), UsageError) << line[0] << " " << line[1];
}

// As the settings program and people who know the hacks write them.
TEST(UnattendedOptionsTest, TakesTheHacksSpellings) {
    // What follows fps decides its meaning. With a number after it, it sets the rate and leaves
    // the overlay off; at the end of the line or before another option it turns the overlay on and
    // leaves the rate alone. So "--rate 140 --fps" gives 140 with the overlay, and "--fps 30"
    // gives 30 without it. A later -no-fps takes the overlay back.
    const struct {
        std::vector<std::string> line;
        unsigned long windowId;
        bool root;
        bool showFrameRate;
        long rate;
    } cases[] = {
        {{"-root"}, 0, true, false, 70},
        {{"-window-id", "0x400008"}, 0x400008, false, false, 70},
        {{"--root", "--window-id", "0x400008"}, 0x400008, true, false, 70},
        {{"-root", "-fps"}, 0, true, true, 70},
        {{"--root", "--fps"}, 0, true, true, 70},
        {{"-fps", "-root"}, 0, true, true, 70},
        {{"--fps", "-no-fps"}, 0, false, false, 70},
        {{"-window"}, 0, false, false, 70},
        // a rate, as --fps F always was
        {{"--fps", "30"}, 0, false, false, 30},
        {{"-fps", "30", "-root"}, 0, true, false, 30},
        {{"--rate", "140", "--fps"}, 0, false, true, 140},
        {{"-rate", "140", "-root", "-fps"}, 0, true, true, 140},
        // an option's value stays as written
        {{"--display", "-fps", "--root"}, 0, true, false, 70},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.line) line += word + " ";
        // The whole line is parsed afresh for each case, so fields an option doesn't name are
        // checked against their defaults, such as a rate of 70.
        const ViewOptions options = Parse(c.line);
        EXPECT_EQ(options.windowId, c.windowId) << line;
        EXPECT_EQ(options.root, c.root) << line;
        EXPECT_EQ(options.showFrameRate, c.showFrameRate) << line;
        EXPECT_EQ(options.rate, c.rate) << line;
    }
    // A word that looks like an option is still the value when the option before it needs one.
    // Turning single dashes into double ones before values are assigned would change this name.
    EXPECT_EQ(Parse({"--display", "-fps"}).display, "-fps");
    EXPECT_EQ(Parse({"-display", ":7"}).display, ":7");
    // "+70" is neither a plain number nor an option, so it isn't skipped as a bare -fps would
    // allow. "-rate" lacks its value, and "-window-id" takes "-root" as its value, which is no
    // window id.
    for (const auto& refused : std::vector<std::vector<std::string>>{
             {"-fps", "+70"}, {"-rate"}, {"-nonsense"}, {"-window-id", "-root"}})
        EXPECT_THROW(Parse(refused), UsageError) << refused[0];
}

TEST(UnattendedOptionsTest, ChoosesTheRenderer) {
    EXPECT_EQ(Parse({}).renderer, Renderer::Auto);
    EXPECT_EQ(Parse({"--renderer", "software"}).renderer, Renderer::Software);
    EXPECT_EQ(Parse({"--renderer", "gpu"}).renderer, Renderer::Gpu);
    EXPECT_EQ(Parse({"--renderer", "auto"}).renderer, Renderer::Auto);
    EXPECT_THROW(Parse({"--renderer", "opengl"}), UsageError);
    // auto: the GPU only when OpenGL's renderer is one
    const struct {
        const char* name;
        bool hardware;
    } renderers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"softpipe", false},
        {"Mesa X11 swrast", false},
        {"Software Rasterizer", false},
        {"", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", true},
        {"virgl (AMD Radeon RX 6600)", true},
    };
    // One of the hardware names contains "LLVM" as well, because its driver compiles shaders with
    // it, so that word alone must not count as a sign of software rendering.
    for (const auto& renderer : renderers)
        EXPECT_EQ(IsHardwareRenderer(renderer.name), renderer.hardware) << renderer.name;
}

}  // namespace
}  // namespace kalto
