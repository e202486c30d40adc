// The key query of the DLL Ostrel.Kalto: the keyboard itself, through
// USER32, as the Kalto host expects of its scenes.
//
// Limits: GetAsyncKeyState reports the whole desktop's keyboard, so a key
// held while another window has the focus counts too.
#include "../Platform.h"
#include "Win32Api.h"

namespace ostrel::platform {

// Only the high bit counts: the low bit says the key was pressed since the
// last query, which is not the same as held.
bool IsKeyDown(void*, VirtualKey key) {
    return (static_cast<uint16_t>(GetAsyncKeyState(key)) & win32::KeyDownBit) != 0;
}

}  // namespace ostrel::platform
