/*
 * Opens a frei0r plugin with dlopen, binds its entry points by name and drives instances of it
 * through those pointers. Error() must be empty before an instance is made, since an entry point
 * that was not found stays null. An instance keeps a reference to its LoadedPlugin and calls into
 * the library when destroyed, so the plugin must outlive it. Update draws into one buffer that
 * each call overwrites, and RgbAt packs that buffer for comparison.
 */
#include "LoadedPlugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kalto::test {
namespace {

template <typename Function>
void Bind(void* library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    // Missing names add up: without f0r_init and f0r_update the text is "no f0r_init, no
    // f0r_update".
    if (function == nullptr) error += std::string(error.empty() ? "" : ", ") + "no " + name;
}

}  // namespace

LoadedPlugin::LoadedPlugin(const std::string& path) {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later call.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        error_ = dlerror();
        return;
    }
    Bind(library_, "f0r_init", init, error_);
    Bind(library_, "f0r_deinit", deinit, error_);
    Bind(library_, "f0r_get_plugin_info", getPluginInfo, error_);
    Bind(library_, "f0r_get_param_info", getParamInfo, error_);
    Bind(library_, "f0r_construct", construct, error_);
    Bind(library_, "f0r_destruct", destruct, error_);
    Bind(library_, "f0r_set_param_value", setParamValue, error_);
    Bind(library_, "f0r_get_param_value", getParamValue, error_);
    Bind(library_, "f0r_update", update, error_);
}

LoadedPlugin::~LoadedPlugin() {
    if (library_ != nullptr) dlclose(library_);
}

PluginInstance::PluginInstance(const LoadedPlugin& plugin, unsigned width, unsigned height)
    : plugin_(plugin),
      instance_(plugin.construct(width, height)),
      // Room for a picture only when there is an instance to draw it.
      picture_(instance_ ? static_cast<size_t>(width) * height : 0) {}

PluginInstance::~PluginInstance() {
    if (instance_ != nullptr) plugin_.destruct(instance_);
}

void PluginInstance::SetBool(int index, double value) {
    plugin_.setParamValue(instance_, &value, index);
}

void PluginInstance::SetString(int index, const std::string& value) {
    // The plugin copies it: the host's string is gone after the call.
    std::vector<char> copy(value.begin(), value.end());
    copy.push_back('\0');
    char* text = copy.data();
    plugin_.setParamValue(instance_, &text, index);
    // Spoils the text before it is freed, so a plugin that kept the pointer does not pass by luck.
    std::memset(copy.data(), 'x', value.size());
}

double PluginInstance::GetBool(int index) const {
    // No boolean has this value, so it shows when the plugin wrote nothing.
    double value = -1;
    plugin_.getParamValue(instance_, &value, index);
    return value;
}

std::string PluginInstance::GetString(int index) const {
    char* value = nullptr;
    plugin_.getParamValue(instance_, &value, index);
    return value == nullptr ? "(null)" : value;
}

const std::vector<uint32_t>& PluginInstance::Update(double time) {
    plugin_.update(instance_, time, nullptr, picture_.data());
    return picture_;
}

std::string PluginInstance::RgbAt(long number) {
    // At 70 frames a second, frame 35 is asked for at 0.5 seconds.
    return RgbOf(Update(static_cast<double>(number) / 70));
}

std::string RgbOf(const std::vector<uint32_t>& rgba) {
    std::string rgb(rgba.size() * 3, '\0');
    bool opaque = true;
    for (size_t i = 0; i < rgba.size(); ++i) {
        uint8_t bytes[4];
        std::memcpy(bytes, &rgba[i], 4);
        std::memcpy(&rgb[3 * i], bytes, 3);
        opaque = opaque && bytes[3] == 255;
    }
    EXPECT_TRUE(opaque) << "every pixel has alpha 255";
    return rgb;
}

}  // namespace kalto::test
