// The Windows platform: the scene in a 32-bit Windows process, on the
// thread of the window that shows it. Two builds use it: the DLL
// Ostrel.Kalto, inside its host's process, and the screen saver Ostrel.scr,
// which carries the scene inside itself. They differ only in who says which
// keys are down (SystemKeyboard.cpp for the DLL, ProgramKeys.cpp for the
// saver); this file is the rest.
//
// What it is: the repaint request to the window through USER32, the
// display's palette through GDI32, memory from the process heap through
// KERNEL32. Nothing else is imported, so the scene runs with no C or C++
// run-time installed (Runtime.cpp supplies the pieces a compiler expects).
//
// Limits: a true-colour display has no system palette:
// GetSystemPaletteEntries then delivers only the static colours, or
// nothing. The repaint request runs the window procedure before it returns,
// so it must come from the window's own thread.
//
// Depends on: KERNEL32, USER32 and GDI32 (the .def files beside this one
// name every function), declared by hand in Win32Api.h; no system headers.
#include "../Platform.h"
#include "Win32Api.h"

namespace ostrel::platform {

static_assert(sizeof(PaletteEntry) == 4, "GetSystemPaletteEntries writes PALETTEENTRY records");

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
