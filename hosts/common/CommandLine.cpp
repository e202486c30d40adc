#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace kalto {

bool CommandLine::Next() {
    if (next_ >= argc_) return false;
    option_ = argv_[next_++];
    return true;
}

std::string CommandLine::Value() {
    if (next_ >= argc_) throw UsageError(option_ + " needs a value");
    return argv_[next_++];
}

long CommandLine::Number(long lowest, long highest) {
    const std::string text = Value();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < lowest || number > highest)
        throw UsageError(option_ + " takes a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", not \"" + text + "\"");
    return number;
}

void CommandLine::Unknown() const { throw UsageError("unknown option " + option_); }

}  // namespace kalto
