#include "SceneRand.h"

namespace ostrel {

// Constant-initialised: loading the module runs no code for it.
uint32_t SceneRand::state = SceneRand::StartState;

}  // namespace ostrel
