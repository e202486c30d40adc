// What a frei0r instance is: the scene's frames, the picture size, and the
// parameters the host sets, in their published order. The frames and the
// scaling are the host kit's (hosts/kit/); this is the frei0r side.
#pragma once

#include <cstdint>
#include <string>

#include "FrameTimeline.h"
#include "NearestScaler.h"

namespace kalto::frei0r {

// The parameters by index: hosts such as ffmpeg set them by position.
enum Parameter : int {
    ParameterReseed,
    ParameterUp,
    ParameterDown,
    ParameterLeft,
    ParameterRight,
    ParameterKeys,
    ParameterMilliseconds,
    ParameterCount
};

// Name, frei0r type and explanation of parameter `index`.
struct ParameterInfo {
    const char* name;
    int type;
    const char* explanation;
};
const ParameterInfo& InfoOf(Parameter index);

// The frame shown at `time`: lround(seconds * 70), from 0 to the last frame a
// key script can name.
long FrameAtTime(double time, bool milliseconds);

// A size an instance can be made for: 1 to NearestScaler::MaxSide a side.
bool Serves(unsigned width, unsigned height);

class PluginInstance {
public:
    // A size that Serves. Throws std::bad_alloc when there is no memory;
    // check Started(). `stepsPerCall` bounds each Update's work (see
    // kit::FrameTimeline).
    PluginInstance(unsigned width, unsigned height,
                   long stepsPerCall = kit::FrameTimeline::MaxStepsPerCall);

    bool Started() const { return timeline_.Started(); }

    // `value` points at a double for the booleans, at a char* for keys.
    void Set(Parameter index, const void* value);
    void Get(Parameter index, void* value) const;

    // Draws the frame shown at `time` into `out`, width x height pixels. A
    // time that is no number or infinite shows the frame shown before; one
    // whose frame is more than the bound's frames away
    // from any made shows the frame that many closer, and the next calls
    // go on from there. Each is said once on standard error.
    void Update(double time, uint32_t* out);

private:
    void SetKeys(const char* text);
    void SayOnce(bool& said, const std::string& message);

    long stepsPerCall_;
    kit::FrameTimeline timeline_;
    kit::NearestScaler scaler_;
    bool saidNotATime_ = false;
    bool saidFarAhead_ = false;
    bool held_[ParameterKeys] = {};
    bool milliseconds_ = false;
    std::string keys_;
    // The last script refused, so that a host that sets it on every frame
    // gets one message, not one a frame.
    std::string refused_;
};

}  // namespace kalto::frei0r
