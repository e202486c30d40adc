// Text on the console for the freestanding Windows console programs (the
// filter's benchmark and the tests compiled as the DLL is), which have no C
// library.
#pragma once

#include <stdint.h>

#define OSTREL_CONSOLE_WINAPI extern "C" __declspec(dllimport)
OSTREL_CONSOLE_WINAPI void __stdcall ExitProcess(uint32_t code);

namespace ostrel::console {

void Write(const char* text);
void WriteNumber(uint32_t value);

}  // namespace ostrel::console
