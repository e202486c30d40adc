// The key-script cases every reader of key scripts shares
// (tests/data/key-scripts.tsv; the web page's reader is tested with the
// same file), read by the C++ one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KeyScript.h"

namespace kalto {
namespace {

// A result of 0 is taken to mean an unknown name, so "none", whose answer really is 0, has to be
// settled before ReadKeyNames is asked.
KeySet KeysNamed(const std::string& names) {
    if (names == "none") return 0;
    const KeyNames read = ReadKeyNames(names, 0, names.size());
    EXPECT_NE(read.keys, 0u) << "the table names a key no reader knows: " << names;
    return read.keys;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    // getline gives nothing after a final separator: "a,b," split at commas would end with "b", so
    // the empty last field is added here.
    if (!line.empty() && line.back() == separator) fields.push_back("");
    return fields;
}

TEST(KeyScriptTableTest, EveryReaderAgreesOnTheSharedCases) {
    std::ifstream table(KEY_SCRIPT_TABLE);
    ASSERT_TRUE(table) << KEY_SCRIPT_TABLE;
    int cases = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = Split(line, '\t');
        ASSERT_EQ(fields.size(), 3u) << line;
        const std::string& text = fields[0];
        const long frames = fields[1] == "endless" ? KeyScript::Endless : std::stol(fields[1]);
        // The third field starts with a word that says how to read the rest: "keys 5=up 6=none"
        // lists what is held on chosen frames, "refused 5 3 unknown" gives the fault's offset, its
        // length and the start of its reason.
        std::istringstream result(fields[2]);
        std::string kind;
        result >> kind;
        SCOPED_TRACE(line);
        ++cases;
        KeyScript script;
        KeyScriptFault fault;
        const bool read = KeyScript::Read(text, frames, script, fault);
        if (kind == "keys") {
            ASSERT_TRUE(read) << fault.reason;
            for (std::string pair; result >> pair;) {
                const size_t equals = pair.find('=');
                const long frame = std::stol(pair.substr(0, equals));
                EXPECT_EQ(script.KeysAt(frame), KeysNamed(pair.substr(equals + 1)))
                    << "frame " << frame;
            }
            continue;
        }
        ASSERT_EQ(kind, "refused");
        size_t at = 0;
        size_t length = 0;
        std::string reason;
        result >> at >> length;
        // The blank after the length is skipped first, since the reason must match from the first
        // character of fault.reason; that text may go on beyond what the table gives.
        std::getline(result >> std::ws, reason);
        ASSERT_FALSE(read);
        EXPECT_EQ(fault.at, at);
        EXPECT_EQ(fault.length, length);
        EXPECT_EQ(fault.reason.rfind(reason, 0), 0u) << fault.reason;
    }
    EXPECT_GT(cases, 20);
}

}  // namespace
}  // namespace kalto
