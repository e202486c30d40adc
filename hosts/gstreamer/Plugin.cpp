// The GStreamer plugin file (libgstostrel.so), holding the one element.
#include <ostrel/Version.h>

#include "OstrelSrc.h"

#define PACKAGE "ostrel"

namespace {

gboolean PluginInit(GstPlugin* plugin) { return OstrelSrcRegister(plugin); }

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, ostrel,
                  "Kalto's flowing green noise as a video source", PluginInit,
                  OSTREL_VERSION_STRING, "MIT", "Ostrel", "Ostrel")
