// The saver at work: the scene in a window of its own over every monitor
// (/s), or in a child of the Display settings' preview window (/p).
#pragma once

#include "SaverSettings.h"

namespace kalto::saver {

// Shows the scene, with the keys `settings` hold, until the saver ends:
// full screen when `previewParent` is null, on a key, a mouse button, a
// mouse move of more than a few pixels or WM_CLOSE; else in a child of
// `previewParent`, filling it, until that window is destroyed. Returns the
// exit status: 0, or 1 when the scene or the window could not be made.
int RunSaver(const SaverSettings& settings, void* previewParent);

}  // namespace kalto::saver
