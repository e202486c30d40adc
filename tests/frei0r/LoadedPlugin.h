// A frei0r plugin loaded as video tools load one (dlopen, RTLD_LOCAL), with
// its entry points bound by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

namespace kalto::test {

class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::string& path);
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Empty when every entry point was found.
    const std::string& Error() const { return error_; }

    decltype(&f0r_init) init = nullptr;
    decltype(&f0r_deinit) deinit = nullptr;
    decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
    decltype(&f0r_get_param_info) getParamInfo = nullptr;
    decltype(&f0r_construct) construct = nullptr;
    decltype(&f0r_destruct) destruct = nullptr;
    decltype(&f0r_set_param_value) setParamValue = nullptr;
    decltype(&f0r_get_param_value) getParamValue = nullptr;
    decltype(&f0r_update) update = nullptr;

private:
    void* library_ = nullptr;
    std::string error_;
};

// One instance of a plugin, destroyed with it.
class PluginInstance {
public:
    PluginInstance(const LoadedPlugin& plugin, unsigned width, unsigned height);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    bool Made() const { return instance_ != nullptr; }
    void SetBool(int index, double value);
    void SetString(int index, const std::string& value);
    double GetBool(int index) const;
    std::string GetString(int index) const;

    // The picture at `time`, width x height RGBA pixels.
    const std::vector<uint32_t>& Update(double time);

    // The frame at frame number `number` (time number / 70), as packed
    // rgb24; a gtest failure is added when a pixel is not opaque.
    std::string RgbAt(long number);

private:
    const LoadedPlugin& plugin_;
    f0r_instance_t instance_;
    std::vector<uint32_t> picture_;
};

// Packed rgb24 of RGBA pixels (red first in memory), adding a gtest failure
// when a pixel is not opaque.
std::string RgbOf(const std::vector<uint32_t>& rgba);

}  // namespace kalto::test
