// The scene code linked into the plugin keeps two pieces of state for the
// whole process: the generator SceneRand and the row buffer panning moves
// rows through. Every instance must still see a module of its own, and
// hosts may update different instances on different threads at once.
//
// A SceneTurn gives one instance the scene code to itself for as long as it
// lives: it takes the process-wide lock, puts the instance's generator state
// into SceneRand, and on leaving takes the state back out into the instance.
// The row buffer carries nothing from one call to the next, so the lock is
// all it needs. The keys the turn holds are what the plugin's key service
// answers.
#pragma once

#include <cstdint>
#include <mutex>

#include "Keys.h"

namespace kalto::frei0r {

class SceneTurn {
public:
    explicit SceneTurn(uint32_t& generatorState);
    ~SceneTurn();
    SceneTurn(const SceneTurn&) = delete;
    SceneTurn& operator=(const SceneTurn&) = delete;

    // The keys the scene finds held from now until the next Hold or the end
    // of the turn.
    void Hold(KeySet keys);

    uint32_t GeneratorState() const;
    void SetGeneratorState(uint32_t state);

    // The keys of the turn in progress: none between turns.
    static KeySet HeldKeys();

private:
    std::lock_guard<std::mutex> lock_;
    uint32_t& generatorState_;
};

}  // namespace kalto::frei0r
