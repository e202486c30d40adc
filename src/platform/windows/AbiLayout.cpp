// The DLL's C++ classes must lay out exactly as the C view hosts bind to
// (SceneAbi.h, which checks the numbers themselves): the same field offsets,
// the same object size, and HostView as the host hands it over.
#include <ostrel/Scene.h>
#include <ostrel/SceneAbi.h>

#include "../../module/NoiseScene.h"

// Offsets into a class with virtual operations are what the Microsoft ABI
// fixes, and what the host relies on.
#pragma clang diagnostic ignored "-Winvalid-offsetof"

namespace ostrel {

static_assert(offsetof(Scene, tag) == offsetof(OstrelScene, tag));
static_assert(offsetof(Scene, frame) == offsetof(OstrelScene, frame));
static_assert(offsetof(Scene, lastPixel) == offsetof(OstrelScene, lastPixel));
static_assert(offsetof(Scene, host) == offsetof(OstrelScene, host));
static_assert(offsetof(Scene, ready) == offsetof(OstrelScene, ready));
static_assert(sizeof(NoiseScene) == sizeof(OstrelScene), "NoiseScene adds no fields");
static_assert(offsetof(HostView, window) == offsetof(OstrelHostView, window));
static_assert(offsetof(HostView, bitmapInfo) == offsetof(OstrelHostView, bitmapInfo));
static_assert(sizeof(HostView) == sizeof(OstrelHostView));

}  // namespace ostrel
