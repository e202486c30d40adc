/*
 * Reads the saver's command line in one pass over the text, without copying it: past the program's
 * name, then the letter, then a window handle if one follows.
 */
#include "SaverCommand.h"

namespace kalto::saver {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

const char* SkipSpaces(const char* text) {
    while (IsSpace(*text)) ++text;
    return text;
}

// Past the program's name: up to the closing quote, or the first space.
const char* SkipProgramName(const char* text) {
    if (*text == '"') {
        ++text;
        while (*text != '\0' && *text != '"') ++text;
        // An unclosed quote ends at the terminating zero, which must not be stepped over.
        if (*text == '"') ++text;
    } else {
        while (*text != '\0' && !IsSpace(*text)) ++text;
    }
    return text;
}

// A window handle: decimal digits up to the end or a space, within 32 bits;
// otherwise 0.
uintptr_t ReadWindow(const char* text) {
    uint32_t value = 0;
    if (*text < '0' || *text > '9') return 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const uint32_t digit = static_cast<uint32_t>(*text - '0');
        // Tested before multiplying, so the value cannot wrap: 4294967295 is accepted and
        // 4294967296 gives 0.
        if (value > (0xFFFFFFFFu - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    // Spaces may follow the digits, but "12x" or "12 34" gives 0.
    return *SkipSpaces(text) == '\0' ? value : 0;
}

}  // namespace

SaverCommand ReadSaverCommand(const char* commandLine) {
    const char* argument = SkipSpaces(SkipProgramName(commandLine));
    if (*argument == '\0') return {SaverMode::FullScreen, 0};
    const SaverCommand otherwise = {SaverMode::Settings, 0};
    if (*argument != '/' && *argument != '-') return otherwise;
    SaverMode mode;
    // A lone "/" has the terminating zero here, which matches no letter, so the code below does
    // not read past the end.
    switch (argument[1] | 0x20) {  // the letter in lower case
        case 's':
            mode = SaverMode::FullScreen;
            break;
        case 'p':
            mode = SaverMode::Preview;
            break;
        case 'c':
            mode = SaverMode::Settings;
            break;
        case 'a':
            mode = SaverMode::Password;
            break;
        default:
            return otherwise;
    }
    const char* rest = argument + 2;
    if (*rest == ':') return {mode, ReadWindow(rest + 1)};
    // A longer word such as "/preview" is not taken for its first letter.
    if (*rest != '\0' && !IsSpace(*rest)) return otherwise;
    rest = SkipSpaces(rest);
    if (*rest == '\0') return {mode, 0};
    // Full screen takes no argument after a space, so "/s 5" opens the settings.
    if (mode == SaverMode::FullScreen) return otherwise;
    return {mode, ReadWindow(rest)};
}

}  // namespace kalto::saver
