/*
 * Reads and writes go straight to SceneRand's one shared state, with no locking here.
 */
#include "LinkedSceneState.h"

#include "../effect/SceneRand.h"

namespace ostrel::linked {

const uint32_t FreshGeneratorState = SceneRand::StartState;

uint32_t GeneratorState() { return SceneRand::state; }

void SetGeneratorState(uint32_t state) { SceneRand::state = state; }

}  // namespace ostrel::linked
