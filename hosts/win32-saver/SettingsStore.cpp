/*
 * Moves the settings between the per-user registry key and SaverSettings. Loading copies both
 * values into local buffers and leaves judging their type, size and range to SettingsFromStored.
 * Saving writes the interval first and the drift second, and stops at the first error, so a
 * failure at the second leaves the new interval stored.
 */
#include "SettingsStore.h"

#include "Win32.h"

namespace kalto::saver {

namespace {

const char SettingsKey[] = "Software\\Ostrel";
const char ReseedValue[] = "ReseedSeconds";
const char DriftValue[] = "Drift";

// Longer than any direction's name, so a longer value reads as too long.
constexpr uint32_t ValueRoom = 32;

// The result points into `room`, so it is valid only as long as the caller's buffer. A value
// longer than 32 bytes fails to read and counts as absent.
StoredValue ReadValue(win32::RegistryKey key, const char* name, uint8_t (&room)[ValueRoom]) {
    win32::Dword type = 0;
    win32::Dword size = ValueRoom;
    const bool read = RegQueryValueExA(key, name, nullptr, &type, room, &size) == win32::Success;
    return {read, type, room, read ? size : 0};
}

uint32_t Length(const char* text) {
    uint32_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // namespace

SaverSettings LoadSettings() {
    win32::RegistryKey key = nullptr;
    if (RegOpenKeyExA(win32::CurrentUser(), SettingsKey, 0, win32::KeyRead, &key) != win32::Success)
        return SaverSettings();
    uint8_t reseedRoom[ValueRoom];
    uint8_t driftRoom[ValueRoom];
    const StoredValue reseed = ReadValue(key, ReseedValue, reseedRoom);
    const StoredValue drift = ReadValue(key, DriftValue, driftRoom);
    RegCloseKey(key);
    return SettingsFromStored(reseed, drift);
}

long SaveSettings(const SaverSettings& settings) {
    win32::RegistryKey key = nullptr;
    long result = RegCreateKeyExA(win32::CurrentUser(), SettingsKey, 0, nullptr, 0, win32::KeyWrite,
                                  nullptr, &key, nullptr);
    if (result != win32::Success) return result;
    const uint32_t seconds = settings.reseedSeconds;
    // Lowest byte first, as REG_DWORD is stored: 300 is 0x12C and gives 2C 01 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(seconds), static_cast<uint8_t>(seconds >> 8),
                              static_cast<uint8_t>(seconds >> 16),
                              static_cast<uint8_t>(seconds >> 24)};
    result = RegSetValueExA(key, ReseedValue, 0, win32::RegistryDword, bytes, sizeof bytes);
    if (result == win32::Success) {
        // `drift` indexes the table unchecked, so callers must pass 0 to 8.
        const char* name = DriftDirections[settings.drift].name;
        // The size counts the terminating zero: "up+right" takes 9 bytes, "" takes 1.
        result = RegSetValueExA(key, DriftValue, 0, win32::RegistryString,
                                reinterpret_cast<const uint8_t*>(name), Length(name) + 1);
    }
    RegCloseKey(key);
    return result;
}

}  // namespace kalto::saver
