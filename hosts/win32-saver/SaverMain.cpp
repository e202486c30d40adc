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

int Run() {
    const SaverCommand command = ReadSaverCommand(GetCommandLineA());
    switch (command.mode) {
        case SaverMode::FullScreen:
            return RunSaver(LoadSettings(), nullptr);
        case SaverMode::Preview: {
            // No message: a preview that cannot be shown leaves the
            // Display settings' preview empty, which says enough.
            win32::Window parent = NamedWindow(command);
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
