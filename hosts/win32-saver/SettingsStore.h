// The saver's settings in the registry, per user (SaverSettings.h says
// where and how).
#pragma once

#include "SaverSettings.h"

namespace kalto::saver {

// The stored settings; the defaults for whatever is missing or bad.
SaverSettings LoadSettings();

// Stores `settings`; 0, or the system's error code.
long SaveSettings(const SaverSettings& settings);

}  // namespace kalto::saver
