// ostrel-obs.so, an OBS Studio module holding one source kind.
#include <obs-module.h>

#include "OstrelSource.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("ostrel-obs", "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "Ostrel"; }

MODULE_EXPORT const char* obs_module_description(void) { return obs_module_text("Description"); }

bool obs_module_load(void) {
    kalto::obs::RegisterOstrelSource();
    return true;
}
