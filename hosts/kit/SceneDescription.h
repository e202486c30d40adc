// The scene in the plugins' words, said once: noise in the start-up
// palette, the green ramp (PalettePreset Green, src/effect/PalettePresets.h).
// A macro, so that it joins the literals that GStreamer and frei0r keep.
// The documents that describe the scene name its start-up palette as this
// does; docs.scene_description checks that they do.
#pragma once

#define KALTO_SCENE_NOISE "flowing green noise"
