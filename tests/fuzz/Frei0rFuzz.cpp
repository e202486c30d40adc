// The frei0r plugin's entry points driven as a host could: an instance of
// a size the input picks (any 32-bit one now and then), then a series of
// calls: set a parameter to any double or any text, update at any time
// (infinite and NaN ones too) or at a time near the frames made. Sizes
// beyond 8192 a side must be refused, every call must return (libFuzzer's
// -timeout bounds each input) and every pixel drawn must be opaque.
//
// The calls go to an instance as f0r_construct makes, with a smaller bound
// on the frames one update makes: under the sanitizers the scene takes
// most of a millisecond a frame, so the plugin's bound
// (kit::FrameTimeline::MaxStepsPerCall) costs seconds an update. The small
// one takes the same paths: a time farther than it from the frames made is
// a far-ahead update, reached over several calls.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Checkpoints.h"
#include "Frei0rApi.h"
#include "PluginInstance.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    double Double() {
        double value = 0;
        uint8_t bytes[sizeof value] = {};
        for (uint8_t& byte : bytes) byte = Byte();
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
};

}  // namespace

uint32_t Side(Input& input) {
    if (input.Byte() % 8 != 0) return 1 + input.Byte() % 64;
    uint32_t side = 0;
    for (int i = 0; i < 4; ++i) side = side << 8 | input.Byte();
    return side;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input{data, size};
    const uint32_t width = Side(input), height = Side(input);
    f0r_instance_t instance = f0r_construct(width, height);
    const bool served = width >= 1 && height >= 1 && width <= 8192 && height <= 8192;
    if ((instance != nullptr) != served) std::abort();
    if (instance == nullptr) return 0;
    f0r_destruct(instance);
    // Drawing pictures of millions of pixels finds nothing small ones do not.
    if (size_t{width} * height > (1u << 16)) return 0;
    // Half a checkpoint's spacing: a far-ahead update takes about a tenth of a
    // second, and two reach the first checkpoint after frame 0, from which
    // seeks back start. (The plugin's handles are its instances.)
    constexpr long StepsPerCall = kalto::kit::Checkpoints::FirstSpacing / 2;
    instance = new kalto::frei0r::PluginInstance(width, height, StepsPerCall);
    std::vector<uint32_t> picture(size_t{width} * height);
    for (int call = 0; call < 12 && input.size != 0; ++call) {
        const uint8_t what = input.Byte();
        // A double parameter (the switches, milliseconds), or no parameter
        // at all: a host passes the type a parameter has.
        const int doubles[] = {-1, 0, 1, 2, 3, 4, 6, 7, 100};
        const int parameter = doubles[what / 5 % 9];
        switch (what % 5) {
            case 0: {
                double value = input.Double();
                f0r_set_param_value(instance, &value, parameter);
                break;
            }
            case 1: {
                std::string text(input.Byte() % 64, '\0');
                for (char& c : text) c = static_cast<char>(input.Byte());
                const char* value = text.c_str();
                f0r_set_param_value(instance, &value, kalto::frei0r::ParameterKeys);
                break;
            }
            case 2: {
                double value = 0;
                f0r_get_param_value(instance, &value, parameter);
                break;
            }
            case 3:
                f0r_update(instance, input.Double(), nullptr, picture.data());
                break;
            default:
                f0r_update(instance, input.Byte() / 70.0, nullptr, picture.data());
                break;
        }
        for (uint32_t pixel : picture) {
            uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            if (bytes[3] != 255 && pixel != 0) std::abort();
        }
    }
    f0r_destruct(instance);
    return 0;
}
