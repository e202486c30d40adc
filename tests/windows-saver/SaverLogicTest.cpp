// The screen saver's decisions that need no Windows: what its command line
// asks for, what stored settings mean, which keys the scene sees on which
// frame, and where the picture goes (how it is drawn: PictureRowsTest.cpp).
#include <gtest/gtest.h>
#include <ostrel/HostServices.h>

#include <cstring>
#include <string>
#include <vector>

#include "PictureLayout.h"
#include "SaverCommand.h"
#include "SaverSettings.h"

namespace kalto::saver {
namespace {

// One row per command line: `mode` and `window` are what reading `line` must give. `name` becomes
// the end of the test's name, so googletest needs it unique and made of letters, digits and
// underscores only.
struct CommandCase {
    const char* name;
    const char* line;
    SaverMode mode;
    uintptr_t window;
};

class CommandLine : public testing::TestWithParam<CommandCase> {};

// Mode and window are checked apart because a bad number must not change the mode: "/p 12ab" is
// still Preview, but with window 0, the same as when no number is given.
TEST_P(CommandLine, Reads) {
    const SaverCommand command = ReadSaverCommand(GetParam().line);
    EXPECT_EQ(command.mode, GetParam().mode);
    EXPECT_EQ(command.window, GetParam().window);
}

// As Windows starts a screen saver (the program's path quoted or not, with
// spaces), and what it must not mistake.
const CommandCase commandCases[] = {
    {"no_argument", "C:\\WINDOWS\\system32\\Ostrel.scr", SaverMode::FullScreen, 0},
    {"quoted_path_spaces", "\"C:\\Program Files\\Ostrel\\Ostrel.scr\"  ", SaverMode::FullScreen, 0},
    {"quoted_path_s", "\"C:\\Program Files\\Ostrel\\Ostrel.scr\" /s", SaverMode::FullScreen, 0},
    {"s_upper", "Ostrel.scr /S", SaverMode::FullScreen, 0},
    {"s_dash", "Ostrel.scr -s", SaverMode::FullScreen, 0},
    {"p_space", "\"C:\\Program Files\\Ostrel\\Ostrel.scr\" /p 1835362", SaverMode::Preview,
     1835362},
    {"p_colon_upper", "Ostrel.scr /P:655380", SaverMode::Preview, 655380},
    {"p_tabs_largest", "Ostrel.scr\t/p\t4294967295", SaverMode::Preview, 4294967295u},
    {"p_too_large", "Ostrel.scr /p 4294967296", SaverMode::Preview, 0},
    {"p_no_window", "Ostrel.scr /p", SaverMode::Preview, 0},
    {"p_not_decimal", "Ostrel.scr /p 12ab", SaverMode::Preview, 0},
    {"p_negative", "Ostrel.scr /p -12", SaverMode::Preview, 0},
    {"p_colon_empty", "Ostrel.scr /p:", SaverMode::Preview, 0},
    {"c", "Ostrel.scr /c", SaverMode::Settings, 0},
    {"c_colon", "Ostrel.scr /c:3211428", SaverMode::Settings, 3211428},
    {"c_upper_space", "Ostrel.scr /C 3211428", SaverMode::Settings, 3211428},
    {"a", "Ostrel.scr /a", SaverMode::Password, 0},
    {"a_colon", "Ostrel.scr /a:4567", SaverMode::Password, 4567},
    {"unknown_letter", "Ostrel.scr /x", SaverMode::Settings, 0},
    {"unknown_word", "Ostrel.scr /save", SaverMode::Settings, 0},
    {"s_with_number", "Ostrel.scr /s 1234", SaverMode::Settings, 0},
    {"no_slash", "Ostrel.scr s", SaverMode::Settings, 0},
    {"slash_alone", "Ostrel.scr /", SaverMode::Settings, 0},
    {"unterminated_quote", "\"unterminated quote /s", SaverMode::FullScreen, 0},
};

// Without this the cases would be reported by index; with it a failure reads like
// Saver/CommandLine.Reads/p_space.
std::string CaseName(const testing::TestParamInfo<CommandCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Saver, CommandLine, testing::ValuesIn(commandCases), CaseName);

// Builds a stored number as four bytes, low byte first: 86400 (0x15180) becomes 80 51 01 00. The
// type can be overridden to make a value that has the right size but must be refused.
StoredValue Dword(uint32_t value, uint32_t type = 4) {
    // The result only points at its bytes, so they are kept here until the program ends. When the
    // outer vector grows it moves the inner ones, whose buffers stay where they are, so pointers
    // handed out earlier remain good.
    static std::vector<std::vector<uint8_t>> keep;
    keep.push_back({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    return {true, type, keep.back().data(), 4};
}

// Points at the caller's characters without copying, so `text` must outlive the result; the string
// literals used here do.
StoredValue Text(const char* text, bool withEnd = true, uint32_t type = 1) {
    // The length counts the terminating zero only if it is stored: "left" is 5 bytes with it and 4
    // without, and both forms must be read.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + (withEnd ? 1 : 0);
    return {true, type, reinterpret_cast<const uint8_t*>(text), length};
}

const StoredValue Missing = {false, 0, nullptr, 0};

// Turns a name into its index in DriftDirections, the form in which the settings hold a direction.
// A name that is not in the table gives -1.
int DriftNamed(const char* name) {
    for (int i = 0; i < DriftDirectionCount; ++i)
        if (std::strcmp(DriftDirections[i].name, name) == 0) return i;
    return -1;
}

// The two values are judged separately: a bad one falls back to its own default and leaves the
// other alone, as in the last case, where 5 seconds stay although the direction is refused. Names
// must match exactly, so "UP" and "right+up" count as unknown.
TEST(StoredSettings, ReadAsWrittenOrAsTheDefaults) {
    struct {
        StoredValue reseed;
        StoredValue drift;
        uint32_t seconds;
        const char* direction;
    } cases[] = {
        {Missing, Missing, 0, ""},
        {Dword(30), Text("up+right"), 30, "up+right"},
        {Dword(86400), Text("left", false), 86400, "left"},
        {Dword(0), Text(""), 0, ""},
        // Out of range, of another type, of another size: the defaults.
        {Dword(86401), Text("sideways"), 0, ""},
        {Dword(0xFFFFFFFF), Text("UP"), 0, ""},
        {Dword(30, 1), Text("down", true, 4), 0, ""},
        {{true, 4, reinterpret_cast<const uint8_t*>("\x1e\0\0\0\0\0\0\0"), 8},
         Text("right+up"),
         0,
         ""},
        {{true, 4, reinterpret_cast<const uint8_t*>("\x1e"), 1}, Text("up+"), 0, ""},
        // A string stored with junk after its end.
        {Dword(5), {true, 1, reinterpret_cast<const uint8_t*>("up\0x"), 4}, 5, ""},
    };
    for (const auto& c : cases) {
        const SaverSettings settings = SettingsFromStored(c.reseed, c.drift);
        EXPECT_EQ(settings.reseedSeconds, c.seconds) << "expected " << c.seconds;
        EXPECT_EQ(settings.drift, DriftNamed(c.direction)) << "expected \"" << c.direction << "\"";
    }
}

TEST(StoredSettings, DirectionsAreNamedAsThePanOption) {
    // Every direction but none holds arrows only, and each is one of the
    // eight directions, named as kalto-view --pan names its arrows.
    EXPECT_EQ(DriftDirections[0].keys, 0u);
    // Starts at 1 because entry 0 is the one that holds no keys.
    for (int i = 1; i < DriftDirectionCount; ++i) {
        const DriftDirection& d = DriftDirections[i];
        std::string expected;
        // Rebuilds the name from the key bits, vertical arrow first. The first element spells out
        // std::pair so that the list's type can be deduced; the second is converted to it.
        for (auto [bit, name] : {std::pair{HeldUp, "up"}, {HeldDown, "down"}})
            if (d.keys & bit) expected = name;
        // The plus sign goes in only after a vertical part: up and right give "up+right", right
        // alone gives "right".
        for (auto [bit, name] : {std::pair{HeldRight, "right"}, {HeldLeft, "left"}})
            if (d.keys & bit) expected += (expected.empty() ? "" : "+") + std::string(name);
        EXPECT_EQ(d.name, expected) << "direction " << i;
        EXPECT_EQ(d.keys & HeldEnter, 0u) << d.name;
        // Counting from entry 0 also proves that no later direction is without keys.
        for (int j = 0; j < i; ++j) EXPECT_NE(DriftDirections[j].keys, d.keys) << d.name;
    }
}

// Digits alone are accepted, leading zeros included, from 0 to 86400. The longest text would not
// fit in 32 bits and must be refused, not wrapped into range.
TEST(ReseedField, TakesWholeSecondsOnly) {
    struct {
        const char* text;
        bool taken;
        uint32_t seconds;
    } cases[] = {
        {"0", true, 0},      {"30", true, 30},  {"0030", true, 30},        {"86400", true, 86400},
        {"86401", false, 0}, {"", false, 0},    {"-1", false, 0},          {"1.5", false, 0},
        {" 30", false, 0},   {"30s", false, 0}, {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        // A value that no case expects, so that the check below shows a refused text leaves the
        // caller's number untouched.
        uint32_t seconds = 12345;
        EXPECT_EQ(ReadReseedSeconds(c.text, seconds), c.taken) << "\"" << c.text << "\"";
        EXPECT_EQ(seconds, c.taken ? c.seconds : 12345u) << "\"" << c.text << "\"";
    }
}

// Frames count from 1 at 70 to the second, so 2 seconds make 140 frames, and 500 frames take in
// three re-seeds and the gaps between them.
TEST(HeldKeys, ReseedOnceEveryIntervalDriftOnEveryFrame) {
    SaverSettings settings;
    settings.reseedSeconds = 2;
    settings.drift = DriftNamed("down+left");
    for (uint32_t frame = 1; frame <= 500; ++frame) {
        const unsigned keys = KeysForFrame(settings, frame);
        // The arrows must stay held on the re-seeding frames too: frame 140 gives down, left and
        // Enter together.
        EXPECT_EQ(keys & ~HeldEnter, HeldDown | HeldLeft) << frame;
        EXPECT_EQ((keys & HeldEnter) != 0, frame == 140 || frame == 280 || frame == 420) << frame;
    }
    // With default settings an interval of 0 means no re-seeding, and no arrow is held either.
    EXPECT_EQ(KeysForFrame(SaverSettings(), 140), 0u);
}

// A key the scene does not use must give no bits at all, as space does.
TEST(HeldKeys, TheScenesKeysByVirtualKey) {
    EXPECT_EQ(HeldKeyFor(KALTO_VK_RETURN), HeldEnter);
    EXPECT_EQ(HeldKeyFor(KALTO_VK_UP), HeldUp);
    EXPECT_EQ(HeldKeyFor(KALTO_VK_DOWN), HeldDown);
    EXPECT_EQ(HeldKeyFor(KALTO_VK_LEFT), HeldLeft);
    EXPECT_EQ(HeldKeyFor(KALTO_VK_RIGHT), HeldRight);
    EXPECT_EQ(HeldKeyFor(0x20), 0u);  // space
}

// The picture is 320 x 200. The largest whole scale that fits both ways is taken and centred: 1024
// x 768 allows 3 and 3, so 960 x 600 at (32, 84). Below full size it shrinks in proportion,
// rounding down: 152 wide gives 152 * 200 / 320 = 95 high, with (112 - 95) / 2 = 8 above. A side
// stays at least 1 pixel, as 1 x 1 shows, but an area without width gives an empty rectangle.
TEST(Layout, WholeNumberScaleWithBarsOrShrunk) {
    struct {
        int width, height;
        PictureRect expected;
    } cases[] = {
        {1024, 768, {32, 84, 960, 600}},
        {1920, 1080, {160, 40, 1600, 1000}},
        {1280, 1024, {0, 112, 1280, 800}},
        {320, 200, {0, 0, 320, 200}},
        {700, 460, {30, 30, 640, 400}},
        {152, 112, {0, 8, 152, 95}},
        {319, 200, {0, 0, 319, 199}},
        {100, 300, {0, 119, 100, 62}},
        {1, 1, {0, 0, 1, 1}},
        {0, 50, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PictureRect r = FitPicture(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.width << " x " << c.height;
        EXPECT_EQ(r.y, c.expected.y) << c.width << " x " << c.height;
        EXPECT_EQ(r.width, c.expected.width) << c.width << " x " << c.height;
        EXPECT_EQ(r.height, c.expected.height) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace kalto::saver
