// The key query of a Windows program that carries the scene inside itself
// (the screen saver Ostrel.scr): the program, not the keyboard, says which
// keys are down. ProgramKeys.cpp asks it through this function, which the
// program defines.
#pragma once

namespace ostrel::platform {

// Whether the program holds the key with this virtual-key code now, for the
// scene whose HostView window is `window`.
bool ProgramHoldsKey(void* window, int virtualKey);

}  // namespace ostrel::platform
