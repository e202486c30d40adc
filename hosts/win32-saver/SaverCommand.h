// The screen saver's command line, as Windows starts a screen saver:
//   /s, or nothing   full screen
//   /p HWND, /p:HWND the preview, in a child of window HWND (decimal)
//   /c, /c:HWND      the settings, owned by window HWND
//   /a, /a:HWND      change the password (Windows 95 to Me only)
// The letters in either case, after '/' or '-'. Anything else opens the
// settings. No Windows call: the native tests read command lines too.
#pragma once

#include <stdint.h>

namespace kalto::saver {

enum class SaverMode { FullScreen, Preview, Settings, Password };

struct SaverCommand {
    SaverMode mode;
    // The window after the letter: the preview's parent, the settings'
    // owner; 0 when none was given or it is not a decimal number that fits.
    uintptr_t window;
};

// `commandLine` is the whole line, the program's own name first, quoted or
// not, as GetCommandLineA gives it.
SaverCommand ReadSaverCommand(const char* commandLine);

}  // namespace kalto::saver
