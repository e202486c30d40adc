// Ostrel.scr, the scene as a Windows screen saver: one file with the scene
// built in (the scene's own sources, as the DLL compiles them), needing
// nothing but KERNEL32, USER32, GDI32 and ADVAPI32, for Windows XP and
// later. Windows starts it as every screen saver (SaverCommand.h): full
// screen, as the Display settings' preview, or for its settings.
#include "SaverCommand.h"
#include "SaverMessages.h"
#include "SaverWindow.h"
#include "SettingsDialog.h"
#include "SettingsStore.h"
#include "Win32.h"

namespace kalto::saver {

namespace {

// A window named on the command line, or null when it names none that is
// there.
win32::Window NamedWindow(const SaverCommand& command) {
    win32::Window window = reinterpret_cast<win32::Window>(command.window);
    return command.window != 0 && IsWindow(window) ? window : nullptr;
}

// The window a preview may draw in: a window of another program that is
// on the desktop or inside a window there, or null. Refused: the desktop
// window itself (the picture over the whole screen, which no input ends),
// a message-only window (never shown, and destroyed by nobody but its own
// program) and a window of this process (whose end the saver itself would
// have to bring about).
win32::Window PreviewParent(const SaverCommand& command) {
    const win32::Window window = NamedWindow(command);
    const win32::Window desktop = GetDesktopWindow();
    if (window == nullptr || window == desktop) return nullptr;
    // A message-only window's top-level window hangs from a root of its
    // own, not from the desktop.
    if (GetAncestor(GetAncestor(window, win32::AncestorRoot), win32::AncestorParent) != desktop)
        return nullptr;
    win32::Dword process = 0;
    GetWindowThreadProcessId(window, &process);
    return process != GetCurrentProcessId() ? window : nullptr;
}

// Whether no other full-screen Ostrel runs in this session. Windows' own
// savers run once: a second start (a scheduled one while the user started
// one by hand) ends at once. The mutex goes with the process.
bool FirstFullScreen() {
    CreateMutexA(nullptr, 0, "Local\\Ostrel screen saver full screen");
    return GetLastError() != win32::AlreadyExists;
}

int Run() {
    const SaverCommand command = ReadSaverCommand(GetCommandLineA());
    switch (command.mode) {
        case SaverMode::FullScreen:
            return FirstFullScreen() ? RunSaver(LoadSettings(), nullptr) : 0;
        case SaverMode::Preview: {
            // No message: a preview that cannot be shown leaves the
            // Display settings' preview empty, which says enough.
            win32::Window parent = PreviewParent(command);
            return parent != nullptr ? RunSaver(LoadSettings(), parent) : 1;
        }
        case SaverMode::Password:
            Tell(NamedWindow(command), MessageKind::Notice,
                 "Ostrel has no password of its own. To ask for your Windows password when the "
                 "screen saver ends, choose that in the Windows screen saver settings.");
            return 0;
        case SaverMode::Settings:
        default:
            return RunSettingsDialog(NamedWindow(command));
    }
}

}  // namespace

}  // namespace kalto::saver

// The entry point: there is no C run-time to start the program.
extern "C" void __cdecl SaverStart() { ExitProcess(static_cast<unsigned>(kalto::saver::Run())); }
