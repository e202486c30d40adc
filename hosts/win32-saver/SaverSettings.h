// What the screen saver's settings hold, how they are stored and what they
// make the scene see: kalto-view's --reseed and --pan, for Windows. Stored
// per user under HKEY_CURRENT_USER\Software\Ostrel:
//   ReseedSeconds  REG_DWORD, 0 to 86400: Enter held for one frame every
//                  that many seconds (every 70 x that many frames); 0 never
//   Drift          REG_SZ, a direction as --pan names it ("up+right"), or
//                  "" for none: those arrows held on every frame
// A value that is missing, of another type or out of range reads as the
// default (0, no drift). No Windows call here: the native tests read it.
#pragma once

#include <stdint.h>

namespace kalto::saver {

constexpr uint32_t MaxReseedSeconds = 86400;
constexpr uint32_t FramesPerSecond = 70;

// The directions the settings offer, in the order of their list.
struct DriftDirection {
    const char* name;   // as stored, and as kalto-view --pan takes it
    const char* label;  // as the settings show it
    unsigned keys;      // a combination of HeldKey bits
};
enum HeldKey : unsigned { HeldEnter = 1, HeldUp = 2, HeldDown = 4, HeldLeft = 8, HeldRight = 16 };
constexpr int DriftDirectionCount = 9;
extern const DriftDirection DriftDirections[DriftDirectionCount];

struct SaverSettings {
    uint32_t reseedSeconds = 0;
    int drift = 0;  // an index into DriftDirections; 0 is none
};

// One registry value as read: its type and bytes, or absent.
struct StoredValue {
    bool present;
    uint32_t type;
    const uint8_t* data;
    uint32_t size;
};

SaverSettings SettingsFromStored(const StoredValue& reseedSeconds, const StoredValue& drift);

// The re-seed interval as a person types it: digits only, 0 to
// MaxReseedSeconds. False for anything else.
bool ReadReseedSeconds(const char* text, uint32_t& seconds);

// The HeldKey bits the scene sees while it makes frame `frame` (1 for the
// first Step after the start-up picture).
unsigned KeysForFrame(const SaverSettings& settings, uint32_t frame);

// The virtual-key code's HeldKey bit, or 0 for a key the settings never hold.
unsigned HeldKeyFor(int virtualKey);

}  // namespace kalto::saver
