// The key query of a Windows program that carries the scene inside itself
// (the screen saver Ostrel.scr): the program decides which keys are down,
// through KaltoHostKeyDown (ostrel/HostServices.h), which it defines. A
// screen saver ends on the first key press, so the keys the scene sees are
// the ones its settings hold, never the keyboard's.
#include <ostrel/HostServices.h>

#include "../Platform.h"

namespace ostrel::platform {

bool IsKeyDown(VirtualKey key) { return KaltoHostKeyDown(key) != 0; }

}  // namespace ostrel::platform
