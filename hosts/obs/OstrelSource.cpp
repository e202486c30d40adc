// ostrel_source: OBS's callbacks for one source, turned into ScenePlayer's
// calls. The picture is the scene's frame through its colour table (the
// kit's scaler at 320 x 200), uploaded when it changes and drawn scale
// times larger with point sampling, opaque and unblended, so that each
// pixel is a whole square of exactly its colour.
//
// Threads: OBS ticks and renders on its graphics thread, and may call the
// settings, media and size callbacks from others (the interface, the
// remote control, hotkeys). Everything a source holds is under its lock
// but the graphics objects, which only the graphics thread touches.
#include "OstrelSource.h"

#include <obs-module.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "KeyScript.h"
#include "NearestScaler.h"
#include "ScenePlayer.h"

namespace kalto::obs {
namespace {

using kit::NearestScaler;

// OBS saves this id and the setting names below in scene collections, so renaming one cuts
// existing sources off from what they saved.
constexpr const char* SourceId = "ostrel_source";
constexpr const char* LogPrefix = "[ostrel-obs]";

constexpr const char* SettingScale = "scale";
constexpr const char* SettingKeys = "keys";
constexpr const char* SettingReseed = "reseed";
constexpr const char* SettingPan = "pan";
constexpr const char* SettingPaused = "paused";
// Not a setting: the properties dialog's line saying why a script is not
// used.
constexpr const char* KeysRefusedLine = "keys_refused";

constexpr long MinScale = 1;
// At this scale the source measures 320 * 16 = 5120 by 200 * 16 = 3200 pixels.
constexpr long MaxScale = 16;
constexpr long MaxReseedSeconds = 86400;

constexpr uint32_t Width = ostrel::FrameWidth;
constexpr uint32_t Height = ostrel::FrameHeight;

// The drifts the properties dialog offers: the value (as kalto-view --pan
// names it, "" for none) and its label's name in the locale file.
struct Drift {
    // Saved as the pan setting and read back as key names by UpdatePan, so it must be empty or
    // arrows joined by +.
    const char* value;
    const char* label;
};
constexpr Drift Drifts[] = {
    {"", "Pan.None"},
    {"up", "Pan.Up"},
    {"down", "Pan.Down"},
    {"left", "Pan.Left"},
    {"right", "Pan.Right"},
    {"up+left", "Pan.UpLeft"},
    {"up+right", "Pan.UpRight"},
    {"down+left", "Pan.DownLeft"},
    {"down+right", "Pan.DownRight"},
};

// Why `text` is not a key script, on one line, or "" when it is one (the
// empty text included, which holds no key).
std::string WhyRefused(const std::string& text, KeyScript& script) {
    if (text.empty()) {
        script = KeyScript();
        return "";
    }
    KeyScriptFault fault;
    if (KeyScript::Read(text, KeyScript::Endless, script, fault)) return "";
    return "keys refused at " + fault.Token(text) + ": " + fault.reason;
}

// One source's state between OBS's callbacks. Settings and media controls change the player, Tick
// advances it, and Render carries its picture through pixels_ into the texture. The player is
// reached only with lock_ held.
class Source {
public:
    explicit Source(obs_source_t* source) : source_(source) {}

    ~Source() {
        // Graphics objects may be destroyed only inside the graphics context, which the thread
        // deleting the source need not be in. Both pointers are still null if the source was never
        // rendered.
        obs_enter_graphics();
        gs_texture_destroy(texture_);
        gs_samplerstate_destroy(sampler_);
        obs_leave_graphics();
    }

    void Update(obs_data_t* settings) {
        std::lock_guard<std::mutex> hold(lock_);
        // The slider's limits bind only the dialog; settings can also come from a saved file or a
        // script. So the bounds are applied again here: 0 becomes 1 and 40 becomes 16.
        scale_ = static_cast<uint32_t>(std::clamp(
            static_cast<long>(obs_data_get_int(settings, SettingScale)), MinScale, MaxScale));
        UpdateKeys(obs_data_get_string(settings, SettingKeys));
        player_.SetReseed(std::clamp(static_cast<long>(obs_data_get_int(settings, SettingReseed)),
                                     0L, MaxReseedSeconds));
        UpdatePan(obs_data_get_string(settings, SettingPan));
        // The setting pauses and plays when it changes; the media controls
        // in between are left alone.
        const bool paused = obs_data_get_bool(settings, SettingPaused);
        // Compared with the setting's last value, not with the player's state: after a pause by
        // hotkey, a change of scale arrives with the setting still false and does not resume play.
        // As pausedSetting_ starts false, a source saved as paused is paused by its first Update.
        if (paused != pausedSetting_) {
            pausedSetting_ = paused;
            paused ? player_.Pause() : player_.Play();
        }
    }

    void Tick(float seconds) {
        std::lock_guard<std::mutex> hold(lock_);
        player_.Advance(seconds);
    }

    // Works in two steps: under the lock it expands a new picture into pixels_, then without the
    // lock it uploads and draws. Reading pixels_ after the lock is gone is sound because only
    // Render writes it, on the graphics thread. Other callbacks thus do not wait for the drawing.
    void Render() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!player_.Started() || player_.CurrentState() == ScenePlayer::State::Stopped) return;
            if (player_.PictureRevision() != uploaded_) {
                scaler_.Draw(player_.Frame(), player_.Colours(), pixels_.data());
                // This is the revision held in pixels_, not yet in the texture; changed_ records
                // that the upload is still owed.
                uploaded_ = player_.PictureRevision();
                changed_ = true;
            }
        }
        // Returning here leaves changed_ set, so a picture expanded while the texture could not be
        // made is uploaded by a later render.
        if (!MakeGraphics()) return;
        if (changed_) {
            // A row is 320 * 4 = 1280 bytes. The last argument keeps row 0 at the top instead of
            // flipping the picture.
            gs_texture_set_image(texture_, reinterpret_cast<const uint8_t*>(pixels_.data()),
                                 Width * sizeof(uint32_t), false);
            changed_ = false;
        }
        // Read once, so that width and height use the same scale even if Update changes it during
        // the draw.
        const uint32_t scale = scale_;
        gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_OPAQUE);
        gs_eparam_t* image = gs_effect_get_param_by_name(effect, "image");
        const bool wasSrgb = gs_framebuffer_srgb_enabled();
        // With sRGB conversion on, the values written would be altered on their way to the target.
        // The previous setting is OBS's own and is put back after the draw, as is the blend state.
        gs_enable_framebuffer_srgb(false);
        gs_blend_state_push();
        gs_enable_blending(false);
        gs_effect_set_texture(image, texture_);
        // Takes the place of the effect's own sampler for this draw; a smoothing one would blur
        // the edges between enlarged pixels.
        gs_effect_set_next_sampler(image, sampler_);
        // Runs the technique's passes. The sprite stretches the 320 x 200 texture to the size that
        // GetWidth and GetHeight report: at scale 3, 960 x 600.
        while (gs_effect_loop(effect, "Draw"))
            gs_draw_sprite(texture_, 0, Width * scale, Height * scale);
        gs_blend_state_pop();
        gs_enable_framebuffer_srgb(wasSrgb);
    }

    // Needs no lock because scale_ is atomic, so a size query does not wait for a tick in
    // progress.
    uint32_t Scale() const { return scale_; }

    // Leaves the paused setting as it was; Update acts on the player only when that setting itself
    // changes.
    void PlayPause(bool pause) {
        std::lock_guard<std::mutex> hold(lock_);
        pause ? player_.Pause() : player_.Play();
    }
    void Restart() {
        std::lock_guard<std::mutex> hold(lock_);
        player_.Restart();
    }
    void Stop() {
        std::lock_guard<std::mutex> hold(lock_);
        player_.Stop();
    }
    obs_media_state State() {
        std::lock_guard<std::mutex> hold(lock_);
        // Tested before the state, so a scene that could not be made is reported as an error
        // whatever state the player is in.
        if (!player_.Started()) return OBS_MEDIA_STATE_ERROR;
        switch (player_.CurrentState()) {
            case ScenePlayer::State::Playing:
                return OBS_MEDIA_STATE_PLAYING;
            case ScenePlayer::State::Paused:
                return OBS_MEDIA_STATE_PAUSED;
            case ScenePlayer::State::Stopped:
                break;
        }
        return OBS_MEDIA_STATE_STOPPED;
    }
    int64_t Milliseconds() {
        std::lock_guard<std::mutex> hold(lock_);
        return player_.Milliseconds();
    }

    obs_source_t* ObsSource() const { return source_; }

private:
    // A script that reads is used, from frame 0; one that does not is said
    // once in OBS's log and the one before stays.
    void UpdateKeys(const std::string& text) {
        // OBS sends all the settings whenever one changes. Without this return, moving the scale
        // slider would set the same script again and send the scene back to frame 0. Forgetting
        // the refusal lets the same bad text be logged again if it comes back later.
        if (text == keys_) {
            refusedKeys_.clear();
            return;
        }
        KeyScript script;
        const std::string refusal = WhyRefused(text, script);
        if (refusal.empty()) {
            keys_ = text;
            refusedKeys_.clear();
            player_.SetScript(script);
            return;
        }
        // Another setting changed while the bad text stayed in place, so it has been logged
        // already.
        if (text == refusedKeys_) return;
        refusedKeys_ = text;
        blog(LOG_WARNING, "%s '%s': %s; keeping %s", LogPrefix, obs_source_get_name(source_),
             refusal.c_str(), keys_.empty() ? "none" : QuoteShort(keys_).c_str());
    }

    void UpdatePan(const std::string& text) {
        const KeyNames names = ReadKeyNames(text, 0, text.size());
        // A text that gives no keys, or has KeyEnter among them, counts as no drift.
        const bool arrows = names.keys != 0 && (names.keys & KeyEnter) == 0;
        // Called for a refused text too, which therefore ends the drift before it; a refused key
        // script, by contrast, leaves the earlier one in use.
        player_.SetPan(arrows ? names.keys : 0);
        if (arrows || text.empty() || text == refusedPan_) return;
        refusedPan_ = text;
        blog(LOG_WARNING, "%s '%s': pan %s is not arrows joined by + (up+right): no drift",
             LogPrefix, obs_source_get_name(source_), QuoteShort(text).c_str());
    }

    // Called from Render, where the graphics context is already entered. Each object is made once
    // and kept; one that fails stays null and is tried again at the next render.
    bool MakeGraphics() {
        if (texture_ == nullptr)
            texture_ = gs_texture_create(Width, Height, GS_RGBA, 1, nullptr, GS_DYNAMIC);
        if (sampler_ == nullptr) {
            gs_sampler_info point = {};
            point.filter = GS_FILTER_POINT;
            // Clamping keeps samples at the border from wrapping round to the opposite edge.
            point.address_u = point.address_v = point.address_w = GS_ADDRESS_CLAMP;
            sampler_ = gs_samplerstate_create(&point);
        }
        return texture_ != nullptr && sampler_ != nullptr;
    }

    obs_source_t* source_;
    // Written by Update under the lock but read by Scale and Render without it, hence atomic.
    std::atomic<uint32_t> scale_{1};

    std::mutex lock_;
    ScenePlayer player_;
    std::string keys_;
    std::string refusedKeys_;  // said once
    std::string refusedPan_;
    bool pausedSetting_ = false;
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(Width * Height);
    // Made at the frame's own size, so drawing only turns colour indices into RGBA; the enlarging
    // is left to the sprite. It expands through a buffer of its own, and Render calls it under the
    // lock.
    NearestScaler scaler_{Width, Height};
    uint64_t uploaded_ = 0;

    // The graphics thread's.
    bool changed_ = false;
    gs_texture_t* texture_ = nullptr;
    gs_samplerstate_t* sampler_ = nullptr;
};

Source* Self(void* data) { return static_cast<Source*>(data); }

// Runs `call`; OBS's callbacks must not throw, and the only exception the
// scene's code throws is running out of memory.
template <typename Call>
void Guarded(Source* source, Call call) {
    // The lock taken inside the call is released as the exception leaves it, so later callbacks
    // are not blocked. What the call had already changed stays changed.
    try {
        call();
    } catch (const std::bad_alloc&) {
        blog(LOG_ERROR, "%s '%s': out of memory", LogPrefix,
             obs_source_get_name(source->ObsSource()));
    }
}

const char* Name(void*) { return obs_module_text("OstrelSource"); }

void RegisterHotkeys(obs_source_t* source, Source* self);

// Null tells OBS that the source could not be made. Once the object exists, running out of memory
// while applying the settings is only logged, and the source is kept. The saved settings are
// applied here, before the first tick.
void* Create(obs_data_t* settings, obs_source_t* source) {
    Source* self = nullptr;
    try {
        self = new Source(source);
    } catch (const std::bad_alloc&) {
        blog(LOG_ERROR, "%s no memory for a new source", LogPrefix);
        return nullptr;
    }
    Guarded(self, [&] { self->Update(settings); });
    RegisterHotkeys(source, self);
    return self;
}

void Destroy(void* data) { delete Self(data); }

uint32_t GetWidth(void* data) { return Width * Self(data)->Scale(); }
uint32_t GetHeight(void* data) { return Height * Self(data)->Scale(); }

void Defaults(obs_data_t* settings) {
    obs_data_set_default_int(settings, SettingScale, MinScale);
    obs_data_set_default_string(settings, SettingKeys, "");
    obs_data_set_default_int(settings, SettingReseed, 0);
    // Equals the value of the first entry in Drifts, so a new source shows that entry in the list.
    obs_data_set_default_string(settings, SettingPan, "");
    obs_data_set_default_bool(settings, SettingPaused, false);
}

// Shows the refusal line when the script in `settings` does not read.
void ShowRefusal(obs_properties_t* properties, obs_data_t* settings) {
    // Looked up by name, so the line must have been added to the properties before this is called.
    obs_property_t* line = obs_properties_get(properties, KeysRefusedLine);
    KeyScript script;
    const std::string refusal = WhyRefused(obs_data_get_string(settings, SettingKeys), script);
    obs_property_set_visible(line, !refusal.empty());
    obs_property_set_description(
        line, (std::string(obs_module_text("Keys.Refused")) + ": " + refusal).c_str());
}

bool KeysModified(obs_properties_t* properties, obs_property_t*, obs_data_t* settings) {
    try {
        ShowRefusal(properties, settings);
    } catch (const std::bad_alloc&) {
    }
    // True makes OBS rebuild the dialog's widgets, without which the line's new visibility and
    // text would not show.
    return true;
}

// Takes a name in the locale file, not the text itself, and returns the property so that the call
// can wrap the one that adds it.
obs_property_t* Described(obs_property_t* property, const char* description) {
    obs_property_set_long_description(property, obs_module_text(description));
    return property;
}

obs_properties_t* Properties(void* data) {
    obs_properties_t* properties = obs_properties_create();
    Described(obs_properties_add_int_slider(properties, SettingScale, obs_module_text("Scale"),
                                            MinScale, MaxScale, 1),
              "Scale.Description");
    obs_property_t* keys = Described(
        obs_properties_add_text(properties, SettingKeys, obs_module_text("Keys"), OBS_TEXT_DEFAULT),
        "Keys.Description");
    obs_property_set_modified_callback(keys, KeysModified);
    obs_property_t* refused =
        obs_properties_add_text(properties, KeysRefusedLine, "", OBS_TEXT_INFO);
    obs_property_text_set_info_type(refused, OBS_TEXT_INFO_WARNING);
    // Hidden at first, as there may be no source whose settings could be checked.
    obs_property_set_visible(refused, false);
    // OBS can ask for the properties of the source kind alone, and then passes no source.
    if (data != nullptr) {
        // This adds a reference that must be released. The exception is caught before the release
        // below, so running out of memory does not leak it.
        obs_data_t* settings = obs_source_get_settings(Self(data)->ObsSource());
        try {
            ShowRefusal(properties, settings);
        } catch (const std::bad_alloc&) {
        }
        obs_data_release(settings);
    }
    obs_property_t* reseed =
        Described(obs_properties_add_int(properties, SettingReseed, obs_module_text("Reseed"), 0,
                                         MaxReseedSeconds, 1),
                  "Reseed.Description");
    obs_property_int_set_suffix(reseed, " s");
    obs_property_t* pan =
        Described(obs_properties_add_list(properties, SettingPan, obs_module_text("Pan"),
                                          OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING),
                  "Pan.Description");
    for (const Drift& drift : Drifts)
        obs_property_list_add_string(pan, obs_module_text(drift.label), drift.value);
    Described(obs_properties_add_bool(properties, SettingPaused, obs_module_text("Paused")),
              "Paused.Description");
    return properties;
}

void Update(void* data, obs_data_t* settings) {
    Guarded(Self(data), [&] { Self(data)->Update(settings); });
}

void Tick(void* data, float seconds) {
    Guarded(Self(data), [&] { Self(data)->Tick(seconds); });
}

void Render(void* data, gs_effect_t*) { Self(data)->Render(); }

void PlayPause(void* data, bool pause) {
    Guarded(Self(data), [&] { Self(data)->PlayPause(pause); });
}
void Restart(void* data) {
    Guarded(Self(data), [&] { Self(data)->Restart(); });
}
void Stop(void* data) {
    Guarded(Self(data), [&] { Self(data)->Stop(); });
}
obs_media_state State(void* data) { return Self(data)->State(); }
int64_t Time(void* data) { return Self(data)->Milliseconds(); }

// The media controls as hotkeys of the source, as OBS's media source has
// them; they go through OBS, which tells the remote control.
struct Hotkey {
    const char* name;
    const char* label;
    void (*act)(obs_source_t*);
};
// The name identifies the hotkey to OBS, which saves its key bindings under it, and is also how
// the callback finds the action, so each must be unique.
constexpr Hotkey Hotkeys[] = {
    {"OstrelSource.Play", "Play", [](obs_source_t* s) { obs_source_media_play_pause(s, false); }},
    {"OstrelSource.Pause", "Pause", [](obs_source_t* s) { obs_source_media_play_pause(s, true); }},
    {"OstrelSource.Restart", "Restart", obs_source_media_restart},
    {"OstrelSource.Stop", "Stop", obs_source_media_stop},
};

// Registers the hotkeys with one shared callback. OBS takes a plain function pointer, so the
// lambda captures nothing: the source comes through its data argument and the action through the
// hotkey's name.
void RegisterHotkeys(obs_source_t* source, Source* self) {
    for (const Hotkey& hotkey : Hotkeys)
        obs_hotkey_register_source(
            source, hotkey.name, obs_module_text(hotkey.label),
            [](void* data, obs_hotkey_id, obs_hotkey_t* pressedKey, bool pressed) {
                // OBS calls on press and on release; acting on both would run the action twice for
                // one keystroke.
                if (!pressed) return;
                const char* name = obs_hotkey_get_name(pressedKey);
                obs_source_t* target = Self(data)->ObsSource();
                for (const Hotkey& each : Hotkeys)
                    if (std::string(name) == each.name) each.act(target);
            },
            self);
}

}  // namespace

void RegisterOstrelSource() {
    obs_source_info info = {};
    info.id = SourceId;
    info.type = OBS_SOURCE_TYPE_INPUT;
    // Custom draw means that Render chooses its own effect, which is why the callback ignores the
    // one it is passed. Controllable media makes OBS offer its media controls, served by the media
    // callbacks below.
    info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CUSTOM_DRAW | OBS_SOURCE_CONTROLLABLE_MEDIA;
    info.icon_type = OBS_ICON_TYPE_MEDIA;
    info.get_name = Name;
    info.create = Create;
    info.destroy = Destroy;
    info.get_width = GetWidth;
    info.get_height = GetHeight;
    info.get_defaults = Defaults;
    info.get_properties = Properties;
    info.update = Update;
    info.video_tick = Tick;
    info.video_render = Render;
    info.media_play_pause = PlayPause;
    info.media_restart = Restart;
    info.media_stop = Stop;
    info.media_get_state = State;
    info.media_get_time = Time;
    obs_register_source(&info);
}

}  // namespace kalto::obs
