/*
 * Turns stored registry values and typed text into SaverSettings, and those settings into the keys
 * held on a given frame. Stored values that do not fit are passed over, which leaves the defaults
 * in place.
 */
#include "SaverSettings.h"

#include <ostrel/HostServices.h>

namespace kalto::saver {

// SaverSettings holds an index into this table, while the stored value is matched by the first
// field. Rows may move without upsetting what is stored, but not the names.
const DriftDirection DriftDirections[DriftDirectionCount] = {
    {"", "None", 0},
    {"up", "Up", HeldUp},
    {"up+right", "Up and right", HeldUp | HeldRight},
    {"right", "Right", HeldRight},
    {"down+right", "Down and right", HeldDown | HeldRight},
    {"down", "Down", HeldDown},
    {"down+left", "Down and left", HeldDown | HeldLeft},
    {"left", "Left", HeldLeft},
    {"up+left", "Up and left", HeldUp | HeldLeft},
};

namespace {

// A stored string equals `name`: the registry may keep it with its
// terminating zero or without.
bool StoredTextIs(const StoredValue& value, const char* name) {
    uint32_t length = value.size;
    // Drops one terminating zero at most; any further zero counts as text and fails the
    // comparison.
    if (length > 0 && value.data[length - 1] == 0) --length;
    uint32_t i = 0;
    for (; i < length; ++i)
        if (name[i] == '\0' || static_cast<char>(value.data[i]) != name[i]) return false;
    // The name must end here too, or a stored "up" would match "up+right".
    return name[i] == '\0';
}

}  // namespace

SaverSettings SettingsFromStored(const StoredValue& reseedSeconds, const StoredValue& drift) {
    constexpr uint32_t DwordType = 4;   // REG_DWORD
    constexpr uint32_t StringType = 1;  // REG_SZ
    SaverSettings settings;
    if (reseedSeconds.present && reseedSeconds.type == DwordType && reseedSeconds.size == 4) {
        const uint8_t* b = reseedSeconds.data;
        // The bytes are stored lowest first: 2C 01 00 00 is 0x12C, or 300. The top byte is cast
        // before its shift so that it cannot run into an int's sign bit.
        const uint32_t seconds = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        // A number over the limit is ignored, not cut down to the limit.
        if (seconds <= MaxReseedSeconds) settings.reseedSeconds = seconds;
    }
    if (drift.present && drift.type == StringType)
        for (int i = 0; i < DriftDirectionCount; ++i)
            if (StoredTextIs(drift, DriftDirections[i].name)) settings.drift = i;
    return settings;
}

bool ReadReseedSeconds(const char* text, uint32_t& seconds) {
    if (*text == '\0') return false;
    uint32_t value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        // Checked after each digit, so a long number is refused early. `seconds` is written only
        // once the whole text has passed.
        if (value > MaxReseedSeconds) return false;
    }
    seconds = value;
    return true;
}

unsigned KeysForFrame(const SaverSettings& settings, uint32_t frame) {
    unsigned keys = DriftDirections[settings.drift].keys;
    const uint32_t every = settings.reseedSeconds * FramesPerSecond;
    // The first test also keeps the remainder from dividing by zero when reseeding is off. With
    // `every` at 4200, Enter is held on frames 4200 and 8400, along with the drift's arrows.
    if (every > 0 && frame % every == 0) keys |= HeldEnter;
    return keys;
}

unsigned HeldKeyFor(int virtualKey) {
    switch (virtualKey) {
        case KALTO_VK_RETURN:
            return HeldEnter;
        case KALTO_VK_UP:
            return HeldUp;
        case KALTO_VK_DOWN:
            return HeldDown;
        case KALTO_VK_LEFT:
            return HeldLeft;
        case KALTO_VK_RIGHT:
            return HeldRight;
        default:
            return 0;
    }
}

}  // namespace kalto::saver
