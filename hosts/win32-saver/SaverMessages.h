// What the saver has to say, in a message box: a screen saver has no
// console.
#pragma once

#include <stdint.h>

namespace kalto::saver {

enum class MessageKind { Notice, Problem };

void Tell(void* owner, MessageKind kind, const char* text);

// "`what` (error `code`)." as a problem.
void TellError(void* owner, const char* what, uint32_t code);

// Room for any 32-bit number in decimal, and its end.
using DecimalText = char[11];
// `value` in decimal, into `text`, which it returns.
const char* WriteDecimal(uint32_t value, DecimalText& text);

}  // namespace kalto::saver
