#include "KeyScript.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandLine.h"

namespace kalto {
namespace {

TEST(KeyScriptTest, HoldsEachEntrysKeysOnItsFramesInclusive) {
    const KeyScript script = KeyScript::Parse("enter@40-45,up+right@100-220,left@300,down@44", 301);
    const struct {
        long frame;
        KeySet keys;
    } cases[] = {
        {39, 0},
        {40, KeyEnter},
        {44, KeyEnter | KeyDown},
        {45, KeyEnter},
        {46, 0},
        {100, KeyUp | KeyRight},
        {220, KeyUp | KeyRight},
        {221, 0},
        {299, 0},
        {300, KeyLeft},
        {301, 0},
    };
    for (const auto& expected : cases)
        EXPECT_EQ(script.KeysAt(expected.frame), expected.keys) << "frame " << expected.frame;
    EXPECT_EQ(KeyScript().KeysAt(0), 0u);
}

// Each refusal underlines the bad token under the script as written; the
// run has 100 frames, so keys can act on frames 1 to 99.
TEST(KeyScriptTest, RefusesABadTokenAndPointsAtIt) {
    const struct {
        std::string script;
        std::string reason;
        std::string underline;
    } cases[] = {
        {"enter@40-45,uup@3", "unknown key \"uup\"", "            ^^^"},
        {"enter+@3", "unknown key \"\"", "      ^"},
        {"enter40", "expected keys@frames", "^^^^^^^"},
        {"enter@4,", "expected keys@frames", "        ^"},
        {"left@x", "expected a frame", "     ^"},
        {"left@5-", "expected a frame", "     ^^"},
        {"left@-5", "expected a frame", "     ^^"},
        {"left@9-3", "ends before it starts", "     ^^^"},
        {"", "empty", "^"},
        {"up@1,enter@0", "frame 0 is the start-up picture", "           ^"},
        {"enter@0-5", "frame 0 is the start-up picture", "      ^"},
        {"up@99,down@100", "past the last frame, 99", "           ^^^"},
        {"up@90-100", "past the last frame, 99", "      ^^^"},
        {"up@1000000000", "expected a frame", "   ^^^^^^^^^^"},
    };
    for (const auto& refused : cases) {
        try {
            KeyScript::Parse(refused.script, 100);
            ADD_FAILURE() << "accepted " << refused.script;
        } catch (const UsageError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(refused.reason), std::string::npos) << message;
            const std::string shown = "\n  " + refused.script + "\n  " + refused.underline;
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), shown.size())),
                      shown)
                << message;
        }
    }
}

TEST(KeyScriptTest, ReadRefusesWithoutThrowingAndKeepsTheScript) {
    KeyScript script = KeyScript::Parse("up@5", 100);
    KeyScriptFault fault;
    EXPECT_FALSE(KeyScript::Read("up@5,lft@7", 100, script, fault));
    EXPECT_EQ(fault.at, 5u);
    EXPECT_EQ(fault.length, 3u);
    EXPECT_NE(fault.reason.find("unknown key \"lft\""), std::string::npos) << fault.reason;
    EXPECT_EQ(script.KeysAt(5), KeyUp) << "a refused script leaves the one read before";
    EXPECT_TRUE(KeyScript::Read("down@7", 100, script, fault));
    EXPECT_EQ(script.KeysAt(5), 0u);
    EXPECT_EQ(script.KeysAt(7), KeyDown);
}

// The first frame on which two scripts hold different keys.
TEST(KeyScriptTest, FindsTheFirstFrameTwoScriptsDifferOn) {
    const struct {
        const char* first;
        const char* second;
        long frame;
    } cases[] = {
        {"enter@40-45", "enter@40-45", KeyScript::NoDifference},
        {"enter@40-45", "enter@40,enter@41-45", KeyScript::NoDifference},
        {"enter@40-45", "enter@40-46", 46},
        {"enter@40-45", "enter@39-45", 39},
        {"up@10-20,enter@200", "up@10-20,left@150-160,enter@210", 150},
        {"up@10-20", "down@10-20", 10},
        {"up@1", "left@1", 1},
        {"up@999999999", "up@999999998-999999999", 999999998},
    };
    for (const auto& pair : cases) {
        const KeyScript first = KeyScript::Parse(pair.first, KeyScript::Endless);
        const KeyScript second = KeyScript::Parse(pair.second, KeyScript::Endless);
        EXPECT_EQ(first.FirstDifference(second), pair.frame) << pair.first << " / " << pair.second;
        EXPECT_EQ(second.FirstDifference(first), pair.frame) << pair.second << " / " << pair.first;
    }
    EXPECT_EQ(KeyScript().FirstDifference(KeyScript::Parse("right@7-8", KeyScript::Endless)), 7);
}

}  // namespace
}  // namespace kalto
