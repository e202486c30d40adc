// The frei0r entry points: a source plugin whose frames are the scene's,
// numbered by time at 70 a second. Nothing is thrown out of them; a host
// sees failures only as a null instance.
#include <ostrel/Version.h>

#include <cstdio>
#include <new>

#include "Frei0rApi.h"
#include "PluginInstance.h"
#include "SceneDescription.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using kalto::frei0r::Parameter;
using kalto::frei0r::ParameterCount;
using kalto::frei0r::PluginInstance;

namespace {

bool Known(int index) { return index >= 0 && index < ParameterCount; }

}  // namespace

// Nothing to set up: every instance brings its own state, so hosts may call
// these any number of times.
PLUGIN_EXPORT int f0r_init() { return 1; }

PLUGIN_EXPORT void f0r_deinit() {}

PLUGIN_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    // Hosts show the name as the title; GStreamer names its element
    // frei0r-src-ostrel after it.
    info->name = "Ostrel";
    info->author = "the Ostrel developers";
    info->plugin_type = F0R_PLUGIN_TYPE_SOURCE;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = OSTREL_VERSION_MAJOR;
    info->minor_version = OSTREL_VERSION_MINOR;
    info->num_params = ParameterCount;
    info->explanation = "Kalto's " KALTO_SCENE_NOISE
                        ", 320x200 at 70 frames a second, "
                        "re-seeded and panned as you choose";
}

PLUGIN_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
    if (!Known(index)) return;
    const kalto::frei0r::ParameterInfo& known = kalto::frei0r::InfoOf(Parameter(index));
    info->name = known.name;
    info->type = known.type;
    info->explanation = known.explanation;
}

// A size the plugin cannot serve is refused before anything is allocated.
PLUGIN_EXPORT f0r_instance_t f0r_construct(unsigned width, unsigned height) {
    if (!kalto::frei0r::Serves(width, height)) {
        std::fprintf(stderr, "kalto: a %ux%u picture is refused: 1 to %u pixels a side\n", width,
                     height, kalto::kit::NearestScaler::MaxSide);
        return nullptr;
    }
    try {
        auto* instance = new PluginInstance(width, height);
        if (instance->Started()) return instance;
        delete instance;
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

PLUGIN_EXPORT void f0r_destruct(f0r_instance_t instance) {
    delete static_cast<PluginInstance*>(instance);
}

PLUGIN_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t value, int index) {
    if (instance == nullptr || !Known(index)) return;
    try {
        static_cast<PluginInstance*>(instance)->Set(Parameter(index), value);
    } catch (const std::bad_alloc&) {
        // The parameter keeps its value.
    }
}

PLUGIN_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t value, int index) {
    if (instance == nullptr || !Known(index)) return;
    static_cast<const PluginInstance*>(instance)->Get(Parameter(index), value);
}

PLUGIN_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t*,
                              uint32_t* out) {
    if (instance == nullptr || out == nullptr) return;
    static_cast<PluginInstance*>(instance)->Update(time, out);
}
