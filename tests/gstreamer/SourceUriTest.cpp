// The ostrel:// address as people type it into playbin, gst-play-1.0 and
// applications, and as hostile input.
#include "SourceUri.h"

#include <gtest/gtest.h>

namespace kalto::gst {
namespace {

// EXPECT_TRUE does not end the test, so after a refusal the caller still gets settings to compare,
// and the message shows the address with the reason.
SourceSettings Read(const std::string& uri) {
    SourceSettings settings;
    std::string refusal;
    EXPECT_TRUE(ReadSourceUri(uri, settings, refusal)) << uri << ": " << refusal;
    return settings;
}

// keys starts with a value no address here gives, so a reader that stored its keys before finding
// the fault would show up.
std::string Refusal(const std::string& uri) {
    SourceSettings settings;
    settings.keys = "untouched";
    std::string refusal;
    EXPECT_FALSE(ReadSourceUri(uri, settings, refusal)) << uri;
    EXPECT_EQ(settings.keys, "untouched") << "a refused address changes nothing";
    return refusal;
}

// The expected script, parsed straight from `text` without going through an address; Endless is
// also what frames holds when an address does not give it.
KeyScript ScriptOf(const std::string& text) { return KeyScript::Parse(text, KeyScript::Endless); }

TEST(SourceUriTest, ReadsEverySettingAsTyped) {
    const SourceSettings none = Read("ostrel://");
    EXPECT_EQ(none.keys, "");
    EXPECT_EQ(none.frames, KeyScript::Endless);
    EXPECT_FALSE(none.reseed);
    EXPECT_EQ(none.pan, 0u);
    EXPECT_FALSE(none.isLive);
    EXPECT_EQ(Read("ostrel://?").keys, "");

    const SourceSettings all = Read(
        "ostrel://?keys=enter@140,up+right@100-220&frames=700&reseed=true&pan=up+left&is-live=1");
    EXPECT_EQ(all.keys, "enter@140,up+right@100-220");
    // The settings hold the keys twice, as typed and parsed, so both are checked: the text alone
    // would not show a script that was left out or parsed wrongly.
    EXPECT_EQ(all.script.FirstDifference(ScriptOf("enter@140,up+right@100-220")),
              KeyScript::NoDifference);
    EXPECT_EQ(all.frames, 700);
    EXPECT_TRUE(all.reseed);
    EXPECT_EQ(all.pan, static_cast<KeySet>(KeyUp | KeyLeft));
    EXPECT_TRUE(all.isLive);

    // Percent-encoding decoded, in names too; a '+' and a %2B are both '+';
    // the scheme in any case; empty parts skipped.
    const SourceSettings encoded =
        Read("OSTREL://?%6Beys=enter%40140%2Cup%2Bright@100-220&&pan=down%2bright&reseed=false&");
    // %6B is k, so %6Beys names keys, and %40, %2C and %2B become @, a comma and +. The text kept
    // is the decoded one, the same as from the address typed plainly above.
    EXPECT_EQ(encoded.keys, "enter@140,up+right@100-220");
    EXPECT_EQ(encoded.pan, static_cast<KeySet>(KeyDown | KeyRight));
    EXPECT_FALSE(encoded.reseed);
    // Both ends of the range are taken; the next test has 0 and 1000000001, one step beyond each,
    // refused.
    EXPECT_EQ(Read("ostrel://?frames=1").frames, 1);
    EXPECT_EQ(Read("ostrel://?frames=1000000000").frames, 1000000000);
}

TEST(SourceUriTest, RefusesWhatItDoesNotTakeNamingIt) {
    const struct {
        const char* uri;
        const char* says;
    } cases[] = {
        {"file:///tmp/a.mkv", "\"file:///tmp/a.mkv\": not an ostrel:// address"},
        {"ostrel:", "not an ostrel:// address"},
        {"ostrel:?keys=enter@5", "not an ostrel:// address"},
        {"ostrel://localhost?keys=enter@5", "\"localhost?keys=enter@5\": ostrel:// takes a query"},
        {"ostrel:///?keys=enter@5", "ostrel:// takes a query and nothing else"},
        {"ostrel://?lft=3",
         "\"lft\": unknown parameter (ostrel:// takes keys, frames, reseed, "
         "pan, is-live)"},
        {"ostrel://?Keys=enter@5", "\"Keys\": unknown parameter"},
        {"ostrel://?keys=enter@3,lft@5", "keys refused at \"lft\": unknown key"},
        {"ostrel://?keys=enter@3&keys=up@4", "keys: given more than once"},
        {"ostrel://?keys=enter%403%00up@4", "keys refused at"},
        {"ostrel://?keys=enter@3%zz", "\"keys=enter@3%zz\": a % not followed by two hex digits"},
        {"ostrel://?keys=enter@3%4", "a % not followed by two hex digits"},
        {"ostrel://?keys=enter@3%", "a % not followed by two hex digits"},
        {"ostrel://?%zz=1", "a % not followed by two hex digits"},
        {"ostrel://?reseed=yes", "reseed=\"yes\": expected true or false"},
        {"ostrel://?reseed", "reseed=\"\": expected true or false"},
        {"ostrel://?is-live=TRUE", "is-live=\"TRUE\": expected true or false"},
        {"ostrel://?pan=enter", "pan=\"enter\": arrows joined by + (up+right)"},
        {"ostrel://?pan=up+enter", "pan=\"up+enter\": arrows joined by +"},
        {"ostrel://?pan=", "pan=\"\": arrows joined by +"},
        {"ostrel://?pan=up+", "pan=\"up+\": arrows joined by +"},
        {"ostrel://?frames=0", "frames=\"0\": expected 1 to 1000000000"},
        {"ostrel://?frames=1000000001", "expected 1 to 1000000000"},
        {"ostrel://?frames=99999999999999999999999", "expected 1 to 1000000000"},
        {"ostrel://?frames=-5", "expected 1 to 1000000000"},
        {"ostrel://?frames=7e2", "expected 1 to 1000000000"},
        {"ostrel://?frames=", "expected 1 to 1000000000"},
    };
    // `says` need only be part of the message, so some rows give just the piece that matters. The
    // NUL in one script is written %00 because `uri` is a C string, which a plain NUL would cut
    // short.
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.uri);
        const std::string refusal = Refusal(refused.uri);
        EXPECT_NE(refusal.find(refused.says), std::string::npos) << refusal;
    }
}

// A megabyte of address, bad at its end or through and through: refused
// with a message quoting a short piece of it (and read in linear time:
// the test takes milliseconds).
TEST(SourceUriTest, HugeAddressesCostLittleAndAreQuotedShort) {
    const std::string longScript = std::string(1 << 20, 'x');
    const std::string cases[] = {
        "ostrel://?keys=" + longScript,
        "ostrel://?" + longScript + "=1",
        "ostrel://?pan=" + longScript,
        "ostrel://?frames=" + std::string(1 << 20, '9'),
        "ostrel://?" + std::string(1 << 20, '&') + "lft",
        "ostrel://" + longScript,
    };
    for (const std::string& uri : cases) {
        const std::string refusal = Refusal(uri);
        // The bound is on the whole message, so long input has to be shortened wherever it stands:
        // in a name, a value, or right after the slashes.
        EXPECT_LT(refusal.size(), 200u) << refusal.substr(0, 200);
    }
    std::string good;
    // Entries enter@1, enter@4, enter@7 and so on, until the text has at least a megabyte: length
    // alone is no reason to refuse.
    for (long frame = 1; good.size() < (1 << 20); frame += 3)
        good += "enter@" + std::to_string(frame) + ",";
    // The loop leaves a comma at the end, so one more entry closes the list; its frame is lower
    // than most before it, which is accepted too.
    good += "up@1";
    EXPECT_EQ(Read("ostrel://?keys=" + good).keys, good);
}

// What an application reads back names the same settings, and only those
// that are not the defaults.
TEST(SourceUriTest, WritesWhatItReadsBack) {
    SourceSettings settings;
    EXPECT_EQ(WriteSourceUri(settings), "ostrel://");
    settings.keys = "enter@140,up+right@100-220";
    settings.frames = 700;
    settings.reseed = true;
    settings.pan = KeyDown | KeyLeft;
    settings.isLive = true;
    const std::string written = WriteSourceUri(settings);
    // Comparing the whole text also fixes the order of the parameters, and that a flag is written
    // as true although reading takes 1 as well.
    EXPECT_EQ(written,
              "ostrel://?keys=enter@140,up+right@100-220&frames=700&reseed=true&pan=down+left"
              "&is-live=true");
    const SourceSettings read = Read(written);
    EXPECT_EQ(read.keys, settings.keys);
    EXPECT_EQ(read.frames, 700);
    EXPECT_TRUE(read.reseed);
    EXPECT_EQ(read.pan, settings.pan);
    EXPECT_TRUE(read.isLive);
    // Characters an address gives a meaning to are encoded.
    settings = SourceSettings();
    // Each of & = % # space and ? turns into its hex code. The space has to be %20, since reading
    // keeps a '+' as a plus, and an unencoded & would end the value after the a.
    settings.keys = "a&b=c%d#e f?";
    EXPECT_EQ(WriteSourceUri(settings), "ostrel://?keys=a%26b%3Dc%25d%23e%20f%3F");
}

}  // namespace
}  // namespace kalto::gst
