// The GStreamer plugin file (libgstostrel.so), holding the one element.
#include <ostrel/Version.h>

// Read by GST_PLUGIN_DEFINE, so defined before GStreamer's headers.
#define GST_PACKAGE_RELEASE_DATETIME OSTREL_RELEASE_DATE

#include "OstrelSrc.h"
#include "SceneDescription.h"

#define PACKAGE "ostrel"

namespace {

gboolean PluginInit(GstPlugin* plugin) { return OstrelSrcRegister(plugin); }

}  // namespace

// The licence as GStreamer names MIT's; the origin is the project's home
// page (cmake/Version.cmake).
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, ostrel,
                  "Kalto's " KALTO_SCENE_NOISE " as a video source", PluginInit,
                  OSTREL_VERSION_STRING, "MIT/X11", "Ostrel", OSTREL_HOMEPAGE_URL)
