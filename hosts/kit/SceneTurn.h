// The scene code linked into a host keeps two pieces of state for the whole
// process: the random generator and the row buffer panning moves rows
// through. Every scene must still behave as one with a module of its own,
// and hosts may call different scenes on different threads at once.
//
// A SceneTurn gives one scene the scene code to itself for as long as it
// lives: it takes the process-wide lock, puts the scene's generator state
// in place, and on leaving takes the state back out into the scene's
// variable (src/module/LinkedSceneState.h says why that is all it needs).
// Every scene call, GetClass and delete included, is made inside a turn.
#pragma once

#include <cstdint>
#include <mutex>

namespace kalto::kit {

class SceneTurn {
public:
    // Blocks until no other turn is in progress.
    explicit SceneTurn(uint32_t& generatorState);
    ~SceneTurn();
    SceneTurn(const SceneTurn&) = delete;
    SceneTurn& operator=(const SceneTurn&) = delete;

    uint32_t GeneratorState() const;
    void SetGeneratorState(uint32_t state);

    // The state a scene starts with, as in a freshly loaded module.
    static uint32_t FreshState();

private:
    std::lock_guard<std::mutex> lock_;
    uint32_t& generatorState_;
};

}  // namespace kalto::kit
