// For hosts that link the scene's code into themselves, rather than load
// the module, and keep several scenes in one process as though each had a
// module of its own (hosts/kit/ is one: a plugin's instances).
//
// A loaded module has one random generator for all its scenes. Such a host
// may, and may only:
//   - read the generator's state after its scene's calls and set it back
//     before that scene's next ones, so each scene draws its own sequence;
//   - set FreshGeneratorState before a new scene's first call (GetClass),
//     as a freshly loaded module has it;
// and must do both while it alone runs scene code in the process: under
// the one lock that all its scene calls take. Nothing else of the scene's
// internal state is for hosts: the row buffer that panning uses carries
// nothing from one call to the next.
#pragma once

#include <stdint.h>

namespace ostrel::linked {

extern const uint32_t FreshGeneratorState;

uint32_t GeneratorState();
void SetGeneratorState(uint32_t state);

}  // namespace ostrel::linked
