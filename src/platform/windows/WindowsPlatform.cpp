// The Windows platform: the 32-bit DLL Ostrel.Kalto, inside the host's
// process and on its thread.
//
// What it is: the keyboard and the host window through USER32, the
// display's palette through GDI32, memory from the process heap through
// KERNEL32. Nothing else is imported, so the DLL loads with no C or C++
// run-time installed (Runtime.cpp supplies the pieces a compiler expects).
//
// Limits: GetAsyncKeyState reports the whole desktop's keyboard, so a key
// held while another window has the focus counts too. A true-colour display
// has no system palette: GetSystemPaletteEntries then delivers only the
// static colours, or nothing. The repaint request runs the host's window
// procedure before it returns, so it must come from the host's own thread.
//
// Depends on: KERNEL32, USER32 and GDI32 (the .def files beside this one
// name every function), declared by hand in Win32Api.h; no system headers.
#include "../Platform.h"
#include "Win32Api.h"

namespace ostrel::platform {

static_assert(sizeof(PaletteEntry) == 4, "GetSystemPaletteEntries writes PALETTEENTRY records");

// Only the high bit counts: the low bit says the key was pressed since the
// last query, which is not the same as held.
bool IsKeyDown(void*, VirtualKey key) {
    return (static_cast<uint16_t>(GetAsyncKeyState(key)) & win32::KeyDownBit) != 0;
}

// SendMessageA runs the host's window procedure before it returns.
void RequestRepaint(void* window) { SendMessageA(window, win32::MessagePaint, 0, 0); }

// A display without a palette delivers nothing; the caller's table is left
// as it was.
void ReadSystemPalette(void*, PaletteEntry (&table)[SystemPaletteSize]) {
    const win32::DeviceContext dc = GetWindowDC(GetDesktopWindow());
    GetSystemPaletteEntries(dc, 0, SystemPaletteSize, table);
    ReleaseDC(GetDesktopWindow(), dc);
}

void* AllocateBytes(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void FreeBytes(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace ostrel::platform
