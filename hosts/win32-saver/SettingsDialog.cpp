/*
 * Runs a modal dialog that loads the stored settings into its controls when it opens and checks
 * and stores them on OK. Cancel stores nothing. An interval that is refused keeps the dialog open,
 * while a failed store is reported and closes it with 1. The value given to EndDialog becomes the
 * result of RunSettingsDialog.
 */
#include "SettingsDialog.h"

#include "SaverMessages.h"
#include "SaverResources.h"
#include "SettingsStore.h"
#include "Win32.h"

namespace kalto::saver {

namespace {

// Enough for every number the field may hold, with room to see a longer
// one typed as wrong.
constexpr int ReseedDigits = 8;

void Show(win32::Window dialog, const SaverSettings& settings) {
    DecimalText digits;
    SetDlgItemTextA(dialog, SAVER_RESEED_EDIT, WriteDecimal(settings.reseedSeconds, digits));
    SendDlgItemMessageA(dialog, SAVER_RESEED_EDIT, win32::EditLimitText, ReseedDigits, 0);
    for (const DriftDirection& direction : DriftDirections)
        SendDlgItemMessageA(dialog, SAVER_DRIFT_LIST, win32::ComboAddString, 0,
                            reinterpret_cast<win32::LParam>(direction.label));
    // The row number serves as the index into DriftDirections, here and in Read, so the rows must
    // stand in the table's order.
    SendDlgItemMessageA(dialog, SAVER_DRIFT_LIST, win32::ComboSetSelection,
                        static_cast<win32::WParam>(settings.drift), 0);
}

// Reads the dialog into `settings`; false, having said why, when the
// interval is not a number it takes.
bool Read(win32::Window dialog, SaverSettings& settings) {
    // Eight characters and the terminating zero need 9 bytes; this holds 10.
    char text[ReseedDigits + 2];
    GetDlgItemTextA(dialog, SAVER_RESEED_EDIT, text, sizeof text);
    if (!ReadReseedSeconds(text, settings.reseedSeconds)) {
        Tell(dialog, MessageKind::Problem,
             "Re-seed every: give a whole number of seconds from 0 to 86400 (0: never).");
        SetFocus(GetDlgItem(dialog, SAVER_RESEED_EDIT));
        return false;
    }
    const win32::LResult drift =
        SendDlgItemMessageA(dialog, SAVER_DRIFT_LIST, win32::ComboGetSelection, 0, 0);
    // With no row selected the list answers -1, which becomes 0, no drift.
    settings.drift = drift >= 0 && drift < DriftDirectionCount ? static_cast<int>(drift) : 0;
    return true;
}

intptr_t __stdcall DialogProcedure(win32::Window dialog, unsigned message, win32::WParam wParam,
                                   win32::LParam) {
    if (message == win32::MessageInitDialog) {
        Show(dialog, LoadSettings());
        return 1;
    }
    if (message != win32::MessageCommand) return 0;
    // The low 16 bits of wParam name the control or command; the high bits carry a notification
    // code.
    const int command = static_cast<int>(wParam & 0xFFFF);
    if (command == win32::CommandCancel) {
        EndDialog(dialog, 0);
        return 1;
    }
    if (command != win32::CommandOk) return 0;
    SaverSettings settings;
    // Returning without EndDialog leaves the dialog open for another try.
    if (!Read(dialog, settings)) return 1;
    const long error = SaveSettings(settings);
    if (error != win32::Success) {
        TellError(dialog, "The settings could not be stored in the registry", error);
        EndDialog(dialog, 1);
        return 1;
    }
    EndDialog(dialog, 0);
    return 1;
}

}  // namespace

int RunSettingsDialog(void* owner) {
    const intptr_t result =
        DialogBoxParamA(GetModuleHandleA(nullptr), win32::ResourceNumber(SAVER_SETTINGS_DIALOG),
                        owner, DialogProcedure, 0);
    // -1 is the system's own failure; DialogProcedure ends the dialog with 0 or 1.
    if (result == -1) {
        TellError(owner, "The settings dialog could not be opened", GetLastError());
        return 1;
    }
    return static_cast<int>(result);
}

}  // namespace kalto::saver
