// The address ostrelsrc answers to as a URI source, for playbin,
// uridecodebin, gst-play-1.0 and GES, which open media by URI only:
//
//   ostrel://?keys=enter@140,up+right@100-220&frames=700&reseed=false&pan=up
//
// The query names the element's settings: keys (a key script), frames (the
// stream's length in frames of the scene, 1 to 1000000000, all of them
// unless given), reseed (true or
// false: Enter held), pan (arrows held, joined by '+') and is-live (true or
// false). Each is optional, at most once; left out, a setting
// takes its default. A '+' is taken as typed, as the web page takes it,
// and percent-encoding is decoded (%2B is a '+' too). Cost: linear in the
// address's length.
#pragma once

#include <string>

#include "KeyScript.h"

namespace kalto::gst {

struct SourceSettings {
    std::string keys;  // as written; read into `script`
    KeyScript script;
    long frames = KeyScript::Endless;
    bool reseed = false;
    KeySet pan = 0;  // arrows only
    bool isLive = false;
};

// Reads a key script as the element takes one (the empty script holds no
// key). On a bad token returns false with a message of one line naming
// it, `refusal` ("keys refused at "lft": unknown key ..."), and the script
// around it in two more, `detail`.
bool ReadElementKeys(const std::string& text, KeyScript& script, std::string& refusal,
                     std::string& detail);

// Reads `uri` into `settings`. On anything unknown or malformed returns
// false with a message naming the bad part (quoting at most a short piece
// of it) in `refusal`, and leaves `settings` as it was.
bool ReadSourceUri(const std::string& uri, SourceSettings& settings, std::string& refusal);

// The address of `settings`, naming only what differs from the defaults:
// ReadSourceUri reads it back to the same settings.
std::string WriteSourceUri(const SourceSettings& settings);

}  // namespace kalto::gst
