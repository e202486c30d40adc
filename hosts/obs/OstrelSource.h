// The source kind ostrel_source ("Ostrel" in Add Source): the scene at a
// whole-number scale, stepped by OBS's video time, with OBS's media
// controls. docs/user/obs.md says what a user sees.
#pragma once

namespace kalto::obs {

// Registers the source kind with OBS; called once, as the module loads.
void RegisterOstrelSource();

}  // namespace kalto::obs
