// ostrelsrc, a GStreamer video source of the scene: see docs/user/ostrelsrc.md
// for what it does, its properties and its limits.
#pragma once

#include <gst/gst.h>

// Registers the element with `plugin` (null: with the application alone,
// as a program that links the element in does).
gboolean OstrelSrcRegister(GstPlugin* plugin);
