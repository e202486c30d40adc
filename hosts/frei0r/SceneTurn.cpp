/*
 * Guards the scene code's process-wide state with one mutex, swapping an instance's generator
 * state in and out around each turn.
 */
#include "SceneTurn.h"

#include "../../src/effect/SceneRand.h"

namespace kalto::frei0r {
namespace {

std::mutex sceneCode;
// Read and written only by the thread holding sceneCode.
KeySet held = 0;

}  // namespace

SceneTurn::SceneTurn(uint32_t& generatorState) : lock_(sceneCode), generatorState_(generatorState) {
    ostrel::SceneRand::state = generatorState_;
    held = 0;
}

SceneTurn::~SceneTurn() {
    // The lock is a member, so it is released only after this body has copied the state out.
    generatorState_ = ostrel::SceneRand::state;
    held = 0;
}

void SceneTurn::Hold(KeySet keys) { held = keys; }

uint32_t SceneTurn::GeneratorState() const { return ostrel::SceneRand::state; }

void SceneTurn::SetGeneratorState(uint32_t state) { ostrel::SceneRand::state = state; }

KeySet SceneTurn::HeldKeys() { return held; }

}  // namespace kalto::frei0r
