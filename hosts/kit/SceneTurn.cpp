/*
 * Hands the generator state shared by the linked scene code to one scene at a time. The mutex is
 * not recursive, so a thread must end its turn before starting another.
 */
#include "SceneTurn.h"

#include "../../src/module/LinkedSceneState.h"

namespace kalto::kit {
namespace {

std::mutex sceneCode;

}  // namespace

SceneTurn::SceneTurn(uint32_t& generatorState) : lock_(sceneCode), generatorState_(generatorState) {
    ostrel::linked::SetGeneratorState(generatorState_);
}

// The body runs before lock_ is released, so no other turn can change the state first.
SceneTurn::~SceneTurn() { generatorState_ = ostrel::linked::GeneratorState(); }

uint32_t SceneTurn::GeneratorState() const { return ostrel::linked::GeneratorState(); }

void SceneTurn::SetGeneratorState(uint32_t state) { ostrel::linked::SetGeneratorState(state); }

uint32_t SceneTurn::FreshState() { return ostrel::linked::FreshGeneratorState; }

}  // namespace kalto::kit
