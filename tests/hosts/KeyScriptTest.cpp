/*
 * Checks how key scripts are read, refused, shown and compared. Cases from a shared table are read
 * with KeyScript::Read; an accepted script is turned back into the table's notation by Runs, while
 * a refused one has its fault's position, token and reason compared. Read reports a refusal
 * through a KeyScriptFault and Parse throws a UsageError, so refusals are tested both ways, down
 * to the carets under the bad token. Later tests cover long scripts, bytes that are not UTF-8, and
 * the first frame on which two scripts differ.
 */
#include "KeyScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"

namespace kalto {
namespace {

// A line of tests/data/key-scripts.tsv, the cases every reader of key
// scripts shares (the file says what its fields mean).
struct SharedCase {
    std::string script;
    long frames;
    std::string result;  // runs, "none" or "refused"
    // Counted in characters, not bytes, and set only from lines with six fields.
    size_t column = 0;
    std::string token, reason;
};

// A file that cannot be opened gives an empty list, which the caller's check on the number of
// cases turns into a failure.
std::vector<SharedCase> ReadSharedCases() {
    std::ifstream file(KALTO_KEY_SCRIPT_CASES);
    std::vector<SharedCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (size_t from = 0;;) {
            const size_t tab = line.find('\t', from);
            // Empty fields are kept, so two tabs in a row give an empty field between them.
            // Without a further tab the count is huge and substr stops at the end of the line.
            fields.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        EXPECT_TRUE(fields.size() == 3 || fields.size() == 6) << line;
        // The expectation above reports a malformed line but does not stop the loop; skipping it
        // here keeps fields[2] within range.
        if (fields.size() < 3) continue;
        SharedCase read{
            fields[0], fields[1] == "endless" ? KeyScript::Endless : std::stol(fields[1]),
            fields[2], 0,
            "",        ""};
        if (fields.size() == 6) {
            read.column = std::stoul(fields[3]);
            read.token = fields[4];
            read.reason = fields[5];
        }
        cases.push_back(read);
    }
    return cases;
}

// The held keys of a script in the file's form.
std::string Runs(const KeyScript& script) {
    // The order here decides how keys held together are written: enter and up give "enter+up",
    // whichever was named first in the script.
    static const std::pair<KeySet, const char*> names[] = {{KeyEnter, "enter"},
                                                           {KeyUp, "up"},
                                                           {KeyDown, "down"},
                                                           {KeyLeft, "left"},
                                                           {KeyRight, "right"}};
    std::string runs;
    const auto& changes = script.Changes();
    for (size_t i = 0; i < changes.size(); ++i) {
        // No keys held: a gap between runs, which the notation leaves out.
        if (changes[i].second == 0) continue;
        std::string keys;
        for (const auto& [key, name] : names)
            if (changes[i].second & key) keys += (keys.empty() ? "" : "+") + std::string(name);
        // A change holds until the next one, so changes at 10 (up) and 21 (nothing) give
        // "10-20=up". The last change has no successor and runs to the last frame an endless
        // script can have.
        const long last =
            i + 1 < changes.size() ? changes[i + 1].first - 1 : KeyScript::Endless - 1;
        runs += (runs.empty() ? "" : " ") + std::to_string(changes[i].first) + "-" +
                std::to_string(last) + "=" + keys;
    }
    return runs.empty() ? "none" : runs;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so the two bytes C3 A9
// count as one character.
size_t Characters(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TEST(KeyScriptTest, ReadsTheSharedCasesAsEveryReaderMust) {
    const std::vector<SharedCase> cases = ReadSharedCases();
    // Without this a missing or emptied table would pass with nothing tested.
    ASSERT_GT(cases.size(), 20u) << "read from " << KALTO_KEY_SCRIPT_CASES;
    for (const SharedCase& shared : cases) {
        SCOPED_TRACE("\"" + shared.script + "\" in " + std::to_string(shared.frames) + " frames");
        KeyScript script;
        KeyScriptFault fault;
        const bool read = KeyScript::Read(shared.script, shared.frames, script, fault);
        if (shared.result != "refused") {
            ASSERT_TRUE(read) << fault.reason;
            EXPECT_EQ(Runs(script), shared.result);
            // The runs and KeysAt agree, at both ends of each run.
            for (const auto& [frame, keys] : script.Changes()) {
                EXPECT_EQ(script.KeysAt(frame), keys) << "frame " << frame;
                if (frame > 0) {
                    // Keys must differ just before each change, so a change that alters nothing
                    // fails here.
                    EXPECT_NE(script.KeysAt(frame - 1), keys) << "frame " << frame - 1;
                }
            }
            continue;
        }
        ASSERT_FALSE(read);
        // The fault counts in bytes, which substr needs; the table's column counts characters,
        // hence the conversion on the next line.
        EXPECT_EQ(shared.script.substr(fault.at, fault.length), shared.token);
        EXPECT_EQ(Characters(shared.script.substr(0, fault.at)), shared.column);
        EXPECT_NE(fault.reason.find(shared.reason), std::string::npos) << fault.reason;
        try {
            KeyScript::Parse(shared.script, shared.frames);
            ADD_FAILURE() << "Parse accepted what Read refused";
        } catch (const UsageError& error) {
            // The script, and under it one caret a character of the token.
            const std::string shown =
                "\n  " + shared.script + "\n  " + std::string(shared.column, ' ') +
                std::string(std::max<size_t>(1, Characters(shared.token)), '^');
            // Only the end of the message is compared, as wording comes before the excerpt. The
            // min keeps the start from wrapping below zero when the message is shorter than what
            // is expected, and an empty token still gets one caret.
            const std::string message = error.what();
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), shown.size())),
                      shown)
                << message;
        }
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A long script is shown as a window around its bad token, once, with the
// carets still under the token.
TEST(KeyScriptTest, ALongScriptIsShownAsAWindowAroundTheBadToken) {
    const std::string many = "up@1," + std::string(100000, 'x') + "@3";
    const std::string longToken = "up@1," + std::string(45, 'x') + "@3,down@4";
    // The token has 45 characters and is shown whole, yet its carets stop at 40: the line and the
    // carets are cut by separate limits.
    const struct {
        std::string script;
        std::string line;    // the script as shown
        std::string carets;  // the line under it
    } cases[] = {
        {many, "up@1," + std::string(70, 'x') + "...", std::string(5, ' ') + std::string(40, '^')},
        {Repeated("up@1,", 10) + "lft@2", "..." + Repeated("up@1,", 6) + "lft@2",
         std::string(33, ' ') + "^^^"},
        {longToken, "up@1," + std::string(45, 'x') + "@3,down@4",
         std::string(5, ' ') + std::string(40, '^')},
    };
    // In the second case 50 characters precede the bad token and the last 30 are kept. With the
    // three dots that makes 33 columns, the number of spaces before the carets.
    for (const auto& shown : cases) {
        try {
            KeyScript::Parse(shown.script, 100);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            const std::string message = error.what();
            // Bounds the whole message, wording included, even for the script of over 100000
            // characters.
            EXPECT_LT(message.size(), 300u) << shown.script;
            EXPECT_EQ(message.substr(message.find('\n')),
                      "\n  " + shown.line + "\n  " + shown.carets)
                << shown.script;
        }
    }
}

// Whatever bytes a script holds, its refusal is valid UTF-8 of a bounded
// size: a byte that starts no character shows as U+FFFD, one column with
// its caret, and a whole character as itself.
TEST(KeyScriptTest, ARefusalShowsBytesOfNoCharacterAsReplacements) {
    const std::string replacement = "\xEF\xBF\xBD";
    // The first script's literal is split after \xFF because the f of "ft" would otherwise be
    // taken as another hex digit of the escape. In the surrogate case each of the three bytes is
    // replaced on its own, giving three columns and three carets.
    const struct {
        std::string script;
        std::string token;   // as the refusal quotes it
        std::string line;    // the script as shown
        std::string carets;  // the line under it
    } cases[] = {
        {"up@1,l\xFF"
         "ft@2",
         "\"l" + replacement + "ft\"", "up@1,l" + replacement + "ft@2", "     ^^^^"},
        {"up@1,l\xC3\xA9@2", "\"l\xC3\xA9\"", "up@1,l\xC3\xA9@2", "     ^^"},
        // A surrogate, an overlong slash and a sequence cut by the end.
        {"up@1,\xED\xA0\x80@2", "\"" + replacement + replacement + replacement + "\"",
         "up@1," + replacement + replacement + replacement + "@2", "     ^^^"},
        {"up@1,\xC0\xAF@2", "\"" + replacement + replacement + "\"",
         "up@1," + replacement + replacement + "@2", "     ^^"},
        {"up@1,\xE2\x82", "\"" + replacement + replacement + "\"",
         "up@1," + replacement + replacement, "     ^^"},
    };
    for (const auto& shown : cases) {
        KeyScript script;
        KeyScriptFault fault;
        ASSERT_FALSE(KeyScript::Read(shown.script, 100, script, fault)) << shown.line;
        // Token includes the quotation marks.
        EXPECT_EQ(fault.Token(shown.script), shown.token) << shown.line;
        EXPECT_EQ(fault.Excerpt(shown.script), "  " + shown.line + "\n  " + shown.carets)
            << shown.line;
    }
    // A hundred thousand stray continuation bytes are as many characters,
    // cut as any long token is.
    const std::string stray = "up@1," + std::string(100000, '\x80') + "@3";
    try {
        KeyScript::Parse(stray, 100);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        const std::string message = error.what();
        // Looser than the bound for plain letters: U+FFFD takes three bytes, so the 70 shown need
        // 210 in the excerpt line alone.
        EXPECT_LT(message.size(), 1000u);
        std::string cut;
        for (int i = 0; i < 70; ++i) cut += replacement;
        EXPECT_NE(message.find("\n  up@1," + cut + "...\n"), std::string::npos) << message;
    }
}

TEST(KeyScriptTest, ReadRefusesWithoutThrowingAndKeepsTheScript) {
    KeyScript script = KeyScript::Parse("up@5", 100);
    KeyScriptFault fault;
    EXPECT_FALSE(KeyScript::Read("up@5,lft@7", 100, script, fault));
    // The first entry is valid, so a reader that stored entries as it went would have changed the
    // script before reaching the bad one. The fault starts at byte 5, just after "up@5,", and
    // covers the three letters of "lft".
    EXPECT_EQ(fault.at, 5u);
    EXPECT_EQ(fault.length, 3u);
    EXPECT_NE(fault.reason.find("unknown key \"lft\""), std::string::npos) << fault.reason;
    EXPECT_EQ(script.KeysAt(5), KeyUp) << "a refused script leaves the one read before";
    EXPECT_TRUE(KeyScript::Read("down@7", 100, script, fault));
    // A successful read replaces the script instead of adding to it: the earlier up is gone.
    EXPECT_EQ(script.KeysAt(5), 0u);
    EXPECT_EQ(script.KeysAt(7), KeyDown);
}

// The first frame on which two scripts hold different keys.
TEST(KeyScriptTest, FindsTheFirstFrameTwoScriptsDifferOn) {
    // What counts is the keys held, not the spelling: enter@40 followed by enter@41-45 equals
    // enter@40-45. Against enter@40-46 the first difference is 46, where only one script still
    // holds the key.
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
        // Asked the other way round, the answer must be the same.
        EXPECT_EQ(second.FirstDifference(first), pair.frame) << pair.second << " / " << pair.first;
    }
    // A script made without parsing holds no keys, so the first press of the other one is the
    // difference.
    EXPECT_EQ(KeyScript().FirstDifference(KeyScript::Parse("right@7-8", KeyScript::Endless)), 7);
}

}  // namespace
}  // namespace kalto
