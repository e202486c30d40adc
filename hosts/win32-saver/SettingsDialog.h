// The saver's settings dialog (/c): the re-seed interval and the drift.
#pragma once

namespace kalto::saver {

// Shows the dialog over `owner` (or none) until it is closed; OK stores
// what it shows. Returns 0, or 1 when the settings could not be stored.
int RunSettingsDialog(void* owner);

}  // namespace kalto::saver
