/*
 * Walks the arguments once from left to right and hands each option to the reader registered for
 * it. Next isolates an option and puts it in long form; its reader then calls back into Value,
 * Path or Number, which move the same index on past a separate value. hasJoined_ links the two
 * sides: Value clears it, and the following Next refuses a value still waiting. Each refusal is
 * thrown as a UsageError.
 */
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kalto {
namespace {

// Optional minus, then digits only: no spaces, no plus, nothing after.
bool IsWholeNumber(const std::string& text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // Refuses both an empty text and a lone "-".
    if (first == text.size()) return false;
    for (size_t i = first; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool LooksLikeOption(const std::string& text) { return text.size() > 1 && text[0] == '-'; }

}  // namespace

std::string Printable(const std::string& text) {
    // Enough to recognise an argument by; a whole long one would flood the
    // message.
    constexpr size_t Longest = 64;
    std::string shown;
    for (const char c : text) {
        // Tested before each character on the length with escapes, so an escape begun at 63 still
        // goes in whole and gives 67.
        if (shown.size() >= Longest) return shown + "...";
        // Where char is signed, bytes from 0x80 up would otherwise compare as below 0x20 and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        }
    }
    return shown;
}

CommandLine::CommandLine(int argc, char** argv, std::map<std::string, std::string> singleDash)
    : argc_(argc), argv_(argv), singleDash_(std::move(singleDash)) {
    // emplace keeps an entry the caller gave for "-h"; with none at all, "-h" would become "--h".
    singleDash_.emplace("-h", "--help");
}

void CommandLine::Read(const std::map<std::string, OptionReader>& options) {
    while (Next()) {
        const auto reader = options.find(option_);
        // Unknown never returns, so the reader called below exists.
        if (reader == options.end()) Unknown();
        reader->second(*this);
    }
}

bool CommandLine::Next() {
    // Must come before option_ changes, since the message names the previous option; coming before
    // the end test, it covers the last option too.
    RefuseUnusedValue();
    if (next_ >= argc_) return false;
    std::string written = argv_[next_++];
    const size_t equals = written.find('=');
    // Split at the first "=": "--out=a=b" gives "--out" and "a=b".
    hasJoined_ = LooksLikeOption(written) && equals != std::string::npos;
    joined_ = hasJoined_ ? written.substr(equals + 1) : std::string();
    if (hasJoined_) written.resize(equals);
    written_ = written;
    option_ = written;
    // Tested again after the cut, because "-=5" leaves only "-", with no second character.
    if (LooksLikeOption(written) && written[1] != '-') {
        const auto spelling = singleDash_.find(written);
        option_ = spelling != singleDash_.end() ? spelling->second : "-" + written;
    }
    // A second value would silently win over the first.
    if (!seen_.insert(option_).second) throw UsageError(Printable(option_) + " is given twice");
    return true;
}

void CommandLine::RefuseUnusedValue() const {
    if (hasJoined_)
        throw UsageError(Printable(option_) + " takes no value, not \"" + Printable(joined_) +
                         "\"");
}

std::string CommandLine::Value() {
    std::string value;
    if (hasJoined_) {
        value = joined_;
        // Marks the value as taken, or the following Next would refuse it.
        hasJoined_ = false;
    } else {
        if (next_ >= argc_) throw UsageError(Printable(option_) + " needs a value");
        // Taken even with a leading minus, so that a negative number can follow its option.
        value = argv_[next_++];
    }
    if (value.empty()) throw UsageError(Printable(option_) + " needs a value, not an empty one");
    return value;
}

std::string CommandLine::Path() {
    if (!hasJoined_ && next_ < argc_ && LooksLikeOption(argv_[next_])) {
        const std::string name = Printable(argv_[next_]), option = Printable(option_);
        throw UsageError(option + " needs a file name, not the option " + name +
                         " (for a file of that name write " + option + "=" + name + " or ./" +
                         name + ")");
    }
    return Value();
}

long CommandLine::Number(long lowest, long highest) {
    const std::string text = Value();
    // strtol reports overflow only through errno and never clears it.
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (!IsWholeNumber(text) || errno != 0 || number < lowest || number > highest)
        throw UsageError(Printable(option_) + " takes a whole number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest) + ", not \"" +
                         Printable(text) + "\"");
    return number;
}

void CommandLine::Unknown() const {
    throw UsageError(written_.empty() ? "an empty argument where an option belongs"
                                      : "unknown option " + Printable(written_));
}

}  // namespace kalto
