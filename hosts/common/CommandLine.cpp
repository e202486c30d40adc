#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kalto {
namespace {

// Optional minus, then digits only: no spaces, no plus, nothing after.
bool IsWholeNumber(const std::string& text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first == text.size()) return false;
    for (size_t i = first; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

bool CommandLine::Next() {
    if (next_ >= argc_) return false;
    option_ = argv_[next_++];
    // A second value would silently win over the first.
    if (!seen_.insert(option_).second) throw UsageError(option_ + " is given twice");
    return true;
}

std::string CommandLine::Value() {
    if (next_ >= argc_) throw UsageError(option_ + " needs a value");
    std::string value = argv_[next_++];
    if (value.empty()) throw UsageError(option_ + " needs a value, not an empty one");
    return value;
}

long CommandLine::Number(long lowest, long highest) {
    const std::string text = Value();
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (!IsWholeNumber(text) || errno != 0 || number < lowest || number > highest)
        throw UsageError(option_ + " takes a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", not \"" + text + "\"");
    return number;
}

void CommandLine::Unknown() const { throw UsageError("unknown option " + option_); }

}  // namespace kalto
