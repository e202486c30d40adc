// This folder is built by the msvc sub-build (cmake/windows-msvc/CMakeLists.txt).
#include "Win32Console.h"

OSTREL_CONSOLE_WINAPI void* __stdcall GetStdHandle(uint32_t which);
OSTREL_CONSOLE_WINAPI int __stdcall WriteFile(void* file, const void* data, uint32_t size,
                                              uint32_t* written, void* overlapped);

namespace ostrel::console {

void Write(const char* text) {
    constexpr uint32_t StandardOutput = static_cast<uint32_t>(-11);
    // The length is counted up to the terminating null, which is not written.
    uint32_t size = 0, written = 0;
    while (text[size] != 0) ++size;
    WriteFile(GetStdHandle(StandardOutput), text, size, &written, nullptr);
}

void WriteNumber(uint32_t value) {
    // A 32-bit value has at most 10 digits, so both buffers have room, the null included.
    char digits[12];
    int n = 0;
    // Runs at least once, so 0 prints as "0".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[12];
    // Digits were stored lowest first: 305 is held as 5, 0, 3.
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    Write(text);
}

}  // namespace ostrel::console
