// The few Windows services the module calls, declared by hand: the DLL is
// built freestanding, without the system's headers. The names are those the
// system DLLs export; the import libraries come from the .def files beside
// this one. Only this folder includes this header.
#pragma once

#include <stdint.h>

#include "../Platform.h"

namespace ostrel::win32 {

using Handle = void*;
using WindowHandle = void*;
using DeviceContext = void*;

constexpr unsigned MessagePaint = 0x000F;  // WM_PAINT
constexpr uint16_t KeyDownBit = 0x8000;    // GetAsyncKeyState: held now

}  // namespace ostrel::win32

#define OSTREL_WINAPI extern "C" __declspec(dllimport)

// KERNEL32
OSTREL_WINAPI ostrel::win32::Handle __stdcall GetProcessHeap();
OSTREL_WINAPI void* __stdcall HeapAlloc(ostrel::win32::Handle heap, uint32_t flags, size_t size);
OSTREL_WINAPI int __stdcall HeapFree(ostrel::win32::Handle heap, uint32_t flags, void* block);

// USER32
OSTREL_WINAPI int16_t __stdcall GetAsyncKeyState(int virtualKey);
OSTREL_WINAPI intptr_t __stdcall SendMessageA(ostrel::win32::WindowHandle window, unsigned message,
                                              uintptr_t wParam, intptr_t lParam);
OSTREL_WINAPI ostrel::win32::WindowHandle __stdcall GetDesktopWindow();
OSTREL_WINAPI ostrel::win32::DeviceContext __stdcall GetWindowDC(
    ostrel::win32::WindowHandle window);
OSTREL_WINAPI int __stdcall ReleaseDC(ostrel::win32::WindowHandle window,
                                      ostrel::win32::DeviceContext dc);

// GDI32. PaletteEntry has PALETTEENTRY's layout.
OSTREL_WINAPI unsigned __stdcall GetSystemPaletteEntries(ostrel::win32::DeviceContext dc,
                                                         unsigned start, unsigned count,
                                                         ostrel::platform::PaletteEntry* entries);

#undef OSTREL_WINAPI
