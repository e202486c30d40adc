// The key query of a Windows program that carries the scene inside itself
// (the screen saver Ostrel.scr): the program decides which keys are down
// (ProgramKeys.h). A screen saver ends on the first key press, so the keys
// the scene sees are the ones its settings hold, never the keyboard's.
#include "ProgramKeys.h"

#include "../Platform.h"

namespace ostrel::platform {

bool IsKeyDown(void* window, VirtualKey key) { return ProgramHoldsKey(window, key); }

}  // namespace ostrel::platform
