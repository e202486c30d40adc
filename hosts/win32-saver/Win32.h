// The Windows services the screen saver calls, declared by hand: it is
// built freestanding, as the DLL is, without the system's headers. The
// names, records and numbers are the system's own (the names in the
// comments are those of the Windows headers); the import libraries come
// from the .def files beside this one, which name every function here.
#pragma once

#include <ostrel/WindowsTypes.h>
#include <stddef.h>
#include <stdint.h>

namespace win32 {

using Handle = void*;
using Window = void*;
using DeviceContext = void*;
using Instance = void*;
using Brush = void*;
using Icon = void*;
using Cursor = void*;
using Monitor = void*;
using RegistryKey = void*;
using Bool = int;
using Dword = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

using WindowProcedure = LResult(__stdcall*)(Window, unsigned, WParam, LParam);
using DialogProcedure = intptr_t(__stdcall*)(Window, unsigned, WParam, LParam);

// Screen positions can be negative: the virtual screen's origin is the primary monitor's top left
// corner, so a monitor to its left has x below 0.
struct Point {
    int32_t x;
    int32_t y;
};

// Right and bottom lie just outside the area, so the width is right - left with nothing added.
// GetClientRect sets left and top to 0, which is why its right and bottom can be used directly as
// a size.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// PeekMessageA fills the whole record in the caller's memory, so the order and size of the fields
// must match the system's: five fields of 4 bytes and a Point of 8 make 28.
struct Message {  // MSG
    Window window;
    unsigned message;
    WParam wParam;
    LParam lParam;
    Dword time;
    Point point;
};

// Ten fields of 4 bytes. MakeWindow zeroes the record first, so the fields it leaves out are null;
// with no background brush the system paints none, and the window procedure answers
// MessageEraseBackground itself.
struct WindowClass {  // WNDCLASSA
    unsigned style;
    WindowProcedure procedure;
    int classExtra;
    int windowExtra;
    Instance instance;
    Icon icon;
    Cursor cursor;
    Brush background;
    const char* menuName;
    const char* className;
};

using MonitorProcedure = Bool(__stdcall*)(Monitor, DeviceContext, Rect*, LParam);

// Holds only where pointers have 4 bytes, so a 64-bit build stops here. It checks the total size,
// not the order: two fields of the same size that changed places would still pass.
static_assert(sizeof(Message) == 28 && sizeof(WindowClass) == 40, "the 32-bit layouts");

// Window messages.
constexpr unsigned MessageDestroy = 0x0002;           // WM_DESTROY
// Windows keeps producing this while any part of the window is invalid. A handler that neither
// validates the window nor passes the message on would get it without end, so WindowProcedure
// calls ValidateRect first.
constexpr unsigned MessagePaint = 0x000F;             // WM_PAINT
// WindowProcedure has no case for this: DefWindowProcA answers it by destroying the window, which
// brings MessageDestroy and so the end of the frame loop.
constexpr unsigned MessageClose = 0x0010;             // WM_CLOSE
// Belongs to the thread, not to a window, so no window procedure receives it. PeekMessageA returns
// it like any other message, and PumpMessages has to compare for it.
constexpr unsigned MessageQuit = 0x0012;              // WM_QUIT
constexpr unsigned MessageEraseBackground = 0x0014;   // WM_ERASEBKGND
// Returning nonzero ends the handling; otherwise DefWindowProcA could set a cursor again after
// SetCursor(nullptr).
constexpr unsigned MessageSetCursor = 0x0020;         // WM_SETCURSOR
constexpr unsigned MessageKeyDown = 0x0100;           // WM_KEYDOWN
// Keys pressed together with Alt, and F10, arrive as this and not as MessageKeyDown, so both are
// needed for those keys to end the saver.
constexpr unsigned MessageSystemKeyDown = 0x0104;     // WM_SYSKEYDOWN
constexpr unsigned MessageInitDialog = 0x0110;        // WM_INITDIALOG
constexpr unsigned MessageCommand = 0x0111;           // WM_COMMAND
// lParam packs the position as two signed 16-bit halves, x in the low one: 0x0064FFF6 is x = -10,
// y = 100. MovedTooFar casts through int16_t to keep the sign.
constexpr unsigned MessageMouseMove = 0x0200;         // WM_MOUSEMOVE
constexpr unsigned MessageLeftButtonDown = 0x0201;    // WM_LBUTTONDOWN
constexpr unsigned MessageRightButtonDown = 0x0204;   // WM_RBUTTONDOWN
constexpr unsigned MessageMiddleButtonDown = 0x0207;  // WM_MBUTTONDOWN
constexpr unsigned MessageExtraButtonDown = 0x020B;   // WM_XBUTTONDOWN

// Window and class styles.
constexpr Dword StylePopup = 0x80000000;         // WS_POPUP
// Positions are relative to the parent's client area, and the window is destroyed along with its
// parent; that is how a preview ends.
constexpr Dword StyleChild = 0x40000000;         // WS_CHILD
constexpr Dword StyleVisible = 0x10000000;       // WS_VISIBLE
constexpr Dword StyleDisabled = 0x08000000;      // WS_DISABLED
constexpr Dword ExStyleTopmost = 0x00000008;     // WS_EX_TOPMOST
constexpr Dword ExStyleToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW
// Gives the window one device context for its whole life, so RunSaver can call GetDC once and keep
// the result for every frame.
constexpr unsigned ClassOwnDc = 0x0020;          // CS_OWNDC

// Metrics: the virtual screen, the rectangle around every monitor.
constexpr int MetricVirtualX = 76;       // SM_XVIRTUALSCREEN
// With a 1280-pixel-wide monitor left of the primary one, the virtual x is -1280. Fit subtracts
// this corner, which puts that monitor's picture area at 0 in the window and the primary's at
// 1280.
constexpr int MetricVirtualY = 77;       // SM_YVIRTUALSCREEN
constexpr int MetricVirtualWidth = 78;   // SM_CXVIRTUALSCREEN
constexpr int MetricVirtualHeight = 79;  // SM_CYVIRTUALSCREEN

// Without this flag the message stays in the queue, and the loop in PumpMessages would meet it
// again.
constexpr unsigned PeekRemove = 0x0001;  // PM_REMOVE
// QS_ALLINPUT as Windows XP defines it (with raw input).
constexpr Dword WakeOnAllInput = 0x04FF;

constexpr unsigned AncestorParent = 1;  // GA_PARENT
constexpr unsigned AncestorRoot = 2;    // GA_ROOT
// CreateMutexA still succeeds and returns a handle in this case; only GetLastError, read before
// another call can change it, tells the two apart.
constexpr Dword AlreadyExists = 183;    // ERROR_ALREADY_EXISTS

constexpr unsigned DibRgbColours = 0;     // DIB_RGB_COLORS
constexpr Dword RasterCopy = 0x00CC0020;  // SRCCOPY

// Message boxes and dialogs.
constexpr unsigned BoxIconError = 0x10;         // MB_ICONERROR
constexpr unsigned BoxIconInformation = 0x40;   // MB_ICONINFORMATION
constexpr int CommandOk = 1;                    // IDOK
constexpr int CommandCancel = 2;                // IDCANCEL
constexpr unsigned ComboAddString = 0x0143;     // CB_ADDSTRING
// Answers with the index of the selected entry, counted from 0, or -1 when none is selected.
constexpr unsigned ComboGetSelection = 0x0147;  // CB_GETCURSEL
constexpr unsigned ComboSetSelection = 0x014E;  // CB_SETCURSEL
constexpr unsigned EditLimitText = 0x00C5;      // EM_LIMITTEXT

// The registry.
inline RegistryKey CurrentUser() { return reinterpret_cast<RegistryKey>(0x80000001u); }
constexpr Dword KeyRead = 0x20019;   // KEY_READ
// Does not include the right to read values; a key opened with this alone cannot be queried.
constexpr Dword KeyWrite = 0x20006;  // KEY_WRITE
constexpr Dword RegistryString = 1;  // REG_SZ
constexpr Dword RegistryDword = 4;   // REG_DWORD
constexpr long Success = 0;          // ERROR_SUCCESS

// A resource named by number (MAKEINTRESOURCE).
inline const char* ResourceNumber(unsigned number) {
    // Windows takes a pointer whose value fits in 16 bits as a number, so `number` must be below
    // 65536. The result points at no text and must not be read as a string.
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(number));
}

}  // namespace win32

// On 32-bit x86 the link name of a __stdcall function carries the byte count of its parameters, so
// a wrong parameter list here can fail at link time: RegisterClassA, with one pointer, ends in @4.
#define SAVER_WINAPI extern "C" __declspec(dllimport)

// KERNEL32
SAVER_WINAPI const char* __stdcall GetCommandLineA();
SAVER_WINAPI win32::Instance __stdcall GetModuleHandleA(const char* name);
SAVER_WINAPI win32::Bool __stdcall QueryPerformanceCounter(int64_t* count);
SAVER_WINAPI win32::Bool __stdcall QueryPerformanceFrequency(int64_t* frequency);
SAVER_WINAPI win32::Dword __stdcall GetLastError();
SAVER_WINAPI __declspec(noreturn) void __stdcall ExitProcess(unsigned code);
SAVER_WINAPI win32::Dword __stdcall GetCurrentProcessId();
SAVER_WINAPI win32::Handle __stdcall CreateMutexA(void* security, win32::Bool owned,
                                                  const char* name);

// USER32: windows and their messages
SAVER_WINAPI uint16_t __stdcall RegisterClassA(const win32::WindowClass* windowClass);
// Sends messages to the window procedure before it returns, while state.window and state.dc are
// still null; PaintAll returns early on the null device context for that reason.
SAVER_WINAPI win32::Window __stdcall CreateWindowExA(win32::Dword exStyle, const char* className,
                                                     const char* title, win32::Dword style, int x,
                                                     int y, int width, int height,
                                                     win32::Window parent, void* menu,
                                                     win32::Instance instance, void* parameter);
SAVER_WINAPI win32::LResult __stdcall DefWindowProcA(win32::Window window, unsigned message,
                                                     win32::WParam wParam, win32::LParam lParam);
SAVER_WINAPI win32::Bool __stdcall DestroyWindow(win32::Window window);
SAVER_WINAPI win32::Bool __stdcall IsWindow(win32::Window window);
SAVER_WINAPI win32::Window __stdcall GetDesktopWindow();
SAVER_WINAPI win32::Window __stdcall GetAncestor(win32::Window window, unsigned which);
SAVER_WINAPI win32::Dword __stdcall GetWindowThreadProcessId(win32::Window window,
                                                             win32::Dword* process);
SAVER_WINAPI win32::Bool __stdcall SetForegroundWindow(win32::Window window);
SAVER_WINAPI win32::Bool __stdcall GetClientRect(win32::Window window, win32::Rect* rect);
SAVER_WINAPI win32::Bool __stdcall ValidateRect(win32::Window window, const win32::Rect* rect);
SAVER_WINAPI win32::Bool __stdcall PeekMessageA(win32::Message* message, win32::Window window,
                                                unsigned first, unsigned last, unsigned remove);
SAVER_WINAPI win32::LResult __stdcall DispatchMessageA(const win32::Message* message);
SAVER_WINAPI void __stdcall PostQuitMessage(int code);
// With no handles this is a sleep that input cuts short. It wakes for input that is new since the
// queue was last looked at, so the queue must be drained first, as PumpMessages does.
SAVER_WINAPI win32::Dword __stdcall MsgWaitForMultipleObjects(win32::Dword count,
                                                              const win32::Handle* handles,
                                                              win32::Bool waitAll,
                                                              win32::Dword milliseconds,
                                                              win32::Dword wakeMask);
SAVER_WINAPI int __stdcall GetSystemMetrics(int index);
// The procedure returns 0 to stop the enumeration, as AddMonitor does when its array is full. Null
// for both dc and clip visits every monitor, with rectangles in virtual screen coordinates.
SAVER_WINAPI win32::Bool __stdcall EnumDisplayMonitors(win32::DeviceContext dc,
                                                       const win32::Rect* clip,
                                                       win32::MonitorProcedure procedure,
                                                       win32::LParam data);
// Changes a counter, not a switch: the cursor shows while the count is 0 or more, so each hiding
// call needs one showing call.
SAVER_WINAPI int __stdcall ShowCursor(win32::Bool show);
SAVER_WINAPI win32::Cursor __stdcall SetCursor(win32::Cursor cursor);
SAVER_WINAPI win32::Icon __stdcall LoadIconA(win32::Instance instance, const char* name);
SAVER_WINAPI win32::DeviceContext __stdcall GetDC(win32::Window window);
SAVER_WINAPI int __stdcall ReleaseDC(win32::Window window, win32::DeviceContext dc);

// USER32: dialogs and message boxes
SAVER_WINAPI int __stdcall MessageBoxA(win32::Window owner, const char* text, const char* title,
                                       unsigned type);
SAVER_WINAPI intptr_t __stdcall DialogBoxParamA(win32::Instance instance, const char* dialog,
                                                win32::Window owner,
                                                win32::DialogProcedure procedure,
                                                win32::LParam parameter);
SAVER_WINAPI win32::Bool __stdcall EndDialog(win32::Window dialog, intptr_t result);
SAVER_WINAPI win32::Window __stdcall GetDlgItem(win32::Window dialog, int id);
SAVER_WINAPI unsigned __stdcall GetDlgItemTextA(win32::Window dialog, int id, char* text, int size);
SAVER_WINAPI win32::Bool __stdcall SetDlgItemTextA(win32::Window dialog, int id, const char* text);
SAVER_WINAPI win32::LResult __stdcall SendDlgItemMessageA(win32::Window dialog, int id,
                                                          unsigned message, win32::WParam wParam,
                                                          win32::LParam lParam);
SAVER_WINAPI win32::Window __stdcall SetFocus(win32::Window window);

// GDI32
SAVER_WINAPI win32::DeviceContext __stdcall CreateCompatibleDC(win32::DeviceContext dc);
SAVER_WINAPI win32::Bool __stdcall DeleteDC(win32::DeviceContext dc);
// The memory returned through `bits` belongs to the bitmap and goes with DeleteObject, so
// surface.pixels must not be used after FreeSurface.
SAVER_WINAPI win32::Handle __stdcall CreateDIBSection(win32::DeviceContext dc,
                                                      const BITMAPINFO* info, unsigned usage,
                                                      void** bits, win32::Handle section,
                                                      win32::Dword offset);
// Returns the object it replaces. That one has to be selected again before ours is deleted,
// because a bitmap still selected into a device context cannot be deleted properly.
SAVER_WINAPI win32::Handle __stdcall SelectObject(win32::DeviceContext dc, win32::Handle object);
SAVER_WINAPI win32::Bool __stdcall DeleteObject(win32::Handle object);
SAVER_WINAPI win32::Bool __stdcall BitBlt(win32::DeviceContext dc, int x, int y, int width,
                                          int height, win32::DeviceContext source, int sourceX,
                                          int sourceY, win32::Dword operation);

// ADVAPI32
SAVER_WINAPI long __stdcall RegOpenKeyExA(win32::RegistryKey key, const char* subKey,
                                          win32::Dword options, win32::Dword access,
                                          win32::RegistryKey* result);
SAVER_WINAPI long __stdcall RegCreateKeyExA(win32::RegistryKey key, const char* subKey,
                                            win32::Dword reserved, char* keyClass,
                                            win32::Dword options, win32::Dword access,
                                            void* security, win32::RegistryKey* result,
                                            win32::Dword* disposition);
// `size` works both ways: the buffer's room in bytes on entry, the value's length on return. A
// stored string need not end in a zero byte, so the length has to bound any reading.
SAVER_WINAPI long __stdcall RegQueryValueExA(win32::RegistryKey key, const char* name,
                                             win32::Dword* reserved, win32::Dword* type,
                                             uint8_t* data, win32::Dword* size);
// For a RegistryString, `size` counts the terminating zero too: "up" takes 3. Like the other
// registry calls, it returns its error code directly.
SAVER_WINAPI long __stdcall RegSetValueExA(win32::RegistryKey key, const char* name,
                                           win32::Dword reserved, win32::Dword type,
                                           const uint8_t* data, win32::Dword size);
SAVER_WINAPI long __stdcall RegCloseKey(win32::RegistryKey key);

#undef SAVER_WINAPI
