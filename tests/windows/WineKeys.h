/* Holds keys down through SendInput, as a user would: the module sees them
 * through GetAsyncKeyState. Wine keeps the key state in the wineserver,
 * shared by every program of the prefix, so whoever presses a key releases
 * it. */
#ifndef OSTREL_WINE_KEYS_H
#define OSTREL_WINE_KEYS_H

#include <windows.h>

void PressKey(WORD virtualKey);
void ReleaseKey(WORD virtualKey);
/* Whether the system reports the key held now (GetAsyncKeyState's high bit). */
int KeyHeld(WORD virtualKey);

#endif
