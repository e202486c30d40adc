/*
 * Shows the saver's messages and builds their text in fixed buffers on the stack, with its own
 * decimal conversion.
 */
#include "SaverMessages.h"

#include "Win32.h"

namespace kalto::saver {

namespace {

const char Title[] = "Ostrel";

// Appends `text` to `out` at `length`, within `room` bytes with the end.
void Append(char* out, uint32_t room, uint32_t& length, const char* text) {
    while (*text != '\0' && length + 1 < room) out[length++] = *text++;
    // Written on every call, so `text` is a valid string even after an empty piece or one cut off
    // for lack of room.
    out[length] = '\0';
}

}  // namespace

void Tell(void* owner, MessageKind kind, const char* text) {
    MessageBoxA(owner, text, Title,
                kind == MessageKind::Problem ? win32::BoxIconError : win32::BoxIconInformation);
}

void TellError(void* owner, const char* what, uint32_t code) {
    char text[256];
    uint32_t length = 0;
    DecimalText digits;
    Append(text, sizeof text, length, what);
    Append(text, sizeof text, length, " (error ");
    Append(text, sizeof text, length, WriteDecimal(code, digits));
    Append(text, sizeof text, length, ").");
    Tell(owner, MessageKind::Problem, text);
}

const char* WriteDecimal(uint32_t value, DecimalText& text) {
    char reversed[sizeof(DecimalText)];
    int n = 0;
    // Digits come out last first, so 305 is gathered as "503" and turned round below. The test is
    // at the end so that 0 still yields one digit.
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) text[i] = reversed[n - 1 - i];
    text[n] = '\0';
    return text;
}

}  // namespace kalto::saver
