#include "PluginInstance.h"

#include "Frei0rApi.h"

#include <cmath>
#include <cstdio>

namespace kalto::frei0r {
namespace {

constexpr double FramesPerSecond = 70;
constexpr long LastFrame = kit::FrameTimeline::LastFrame;

const ParameterInfo parameters[ParameterCount] = {
    {"reseed", F0R_PARAM_BOOL, "re-seeds the picture while on: it starts again from random noise"},
    {"up", F0R_PARAM_BOOL, "moves the picture up a row a frame while on"},
    {"down", F0R_PARAM_BOOL, "moves the picture down a row a frame while on"},
    {"left", F0R_PARAM_BOOL, "moves the picture left a column a frame while on"},
    {"right", F0R_PARAM_BOOL, "moves the picture right a column a frame while on"},
    {"keys", F0R_PARAM_STRING,
     "re-seeds and moves the picture on the frames named (70 a second from the start), e.g. "
     "enter@40-45,up+right@100-220; exact wherever the video is sought"},
    // For the one host that needs it, and last, so that hosts that set
    // parameters by position need not name it.
    {"milliseconds", F0R_PARAM_BOOL, "times given in milliseconds (ffmpeg 5's frei0r_src)"},
};

// The key the boolean parameter `index` holds.
constexpr KeySet HeldBy[ParameterKeys] = {KeyEnter, KeyUp, KeyDown, KeyLeft, KeyRight};

// `text` with line breaks and tabs as spaces, for a message of one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

}  // namespace

const ParameterInfo& InfoOf(Parameter index) { return parameters[index]; }

long FrameAtTime(double time, bool milliseconds) {
    const double frame = (milliseconds ? time / 1000 : time) * FramesPerSecond;
    // Also false for NaN.
    if (!(frame > 0)) return 0;
    if (frame >= LastFrame) return LastFrame;
    return std::lround(frame);
}

bool Serves(unsigned width, unsigned height) { return kit::NearestScaler::Serves(width, height); }

PluginInstance::PluginInstance(unsigned width, unsigned height, long stepsPerCall)
    : stepsPerCall_(stepsPerCall), timeline_(stepsPerCall), scaler_(width, height) {}

void PluginInstance::SayOnce(bool& said, const std::string& message) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "kalto: %s\n", message.c_str());
}

void PluginInstance::Set(Parameter index, const void* value) {
    if (value == nullptr) return;
    if (index == ParameterKeys) {
        SetKeys(*static_cast<const char* const*>(value));
        return;
    }
    // frei0r's rule: [0, 0.5) is false, [0.5, 1] true.
    const bool on = *static_cast<const double*>(value) >= 0.5;
    if (index == ParameterMilliseconds) {
        milliseconds_ = on;
        return;
    }
    held_[index] = on;
    KeySet keys = 0;
    for (int key = 0; key < ParameterKeys; ++key)
        if (held_[key]) keys |= HeldBy[key];
    timeline_.SetHeld(keys);
}

void PluginInstance::Get(Parameter index, void* value) const {
    if (value == nullptr) return;
    if (index == ParameterKeys)
        *static_cast<const char**>(value) = keys_.c_str();
    else
        *static_cast<double*>(value) =
            (index == ParameterMilliseconds ? milliseconds_ : held_[index]) ? 1.0 : 0.0;
}

// The empty script holds no key. A script with a bad token is refused and
// the one before stays: frei0r has no way to report an error but a line
// on standard error.
void PluginInstance::SetKeys(const char* text) {
    if (text == nullptr || keys_ == text) return;
    KeyScript script;
    KeyScriptFault fault;
    if (*text != '\0' && !KeyScript::Read(text, KeyScript::Endless, script, fault)) {
        if (refused_ != text) {
            refused_ = text;
            const std::string message = "keys refused at " + fault.Token(refused_) + " (" +
                                        fault.reason + "); keeping " +
                                        (keys_.empty() ? "none" : QuoteShort(keys_));
            std::fprintf(stderr, "kalto: %s\n", OneLine(message).c_str());
        }
        return;
    }
    keys_ = text;
    refused_.clear();
    timeline_.SetScript(script);
}

void PluginInstance::Update(double time, uint32_t* out) {
    if (std::isfinite(time)) {
        const long wanted = FrameAtTime(time, milliseconds_);
        if (!timeline_.GoTo(wanted))
            SayOnce(saidFarAhead_,
                    "frame " + std::to_string(wanted) + " is more than " +
                        std::to_string(stepsPerCall_) +
                        " frames from any made; each call makes at most that many, so it is "
                        "reached over several (showing frame " +
                        std::to_string(timeline_.FrameNumber()) + " now)");
    } else {
        SayOnce(saidNotATime_, "time " + std::to_string(time) +
                                   " is not a time: the frame shown before is shown again");
    }
    scaler_.Draw(timeline_.Frame(), timeline_.Colours(), out);
}

}  // namespace kalto::frei0r
