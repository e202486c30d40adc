/*
 * Presses and releases both become one injected keyboard event, differing only in the key-up flag.
 */
#include "WineKeys.h"

/* The arrows share scan codes with the numeric keypad, so the extended flag must tell them apart. */
static int IsExtendedKey(WORD virtualKey) {
    return virtualKey == VK_UP || virtualKey == VK_DOWN || virtualKey == VK_LEFT ||
           virtualKey == VK_RIGHT;
}

static void SendKey(WORD virtualKey, DWORD flags) {
    INPUT input;
    /* A zero time lets the system stamp the event itself. */
    ZeroMemory(&input, sizeof input);
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = (WORD)MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    input.ki.dwFlags = flags | (IsExtendedKey(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
}

void PressKey(WORD virtualKey) { SendKey(virtualKey, 0); }

void ReleaseKey(WORD virtualKey) { SendKey(virtualKey, KEYEVENTF_KEYUP); }

/* The mask drops the low bit, which can be set for a key already released. */
int KeyHeld(WORD virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
