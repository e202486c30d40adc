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

}  // namespace
}  // namespace kalto
