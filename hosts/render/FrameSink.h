// The renderer's outputs: each takes the frames in order, then finishes.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GifTimeline.h"

namespace kalto {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes frame `number` with its colour table; false with `error` set
    // when the output cannot be written.
    virtual bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
                       std::string& error) = 0;
    // Completes the output after the last frame.
    virtual bool Finish(std::string& error) = 0;
};

// Each returns null with `error` set when the output cannot be opened.
// Unless `overwrite`, none of them replaces a file that exists.

// An animated GIF that plays at the real speed (see GifTimeline).
std::unique_ptr<FrameSink> OpenGif(const std::string& path, GifTimeline timeline, bool overwrite,
                                   std::string& error);
// frame-000000.png, frame-000001.png, … in `folder`, made if missing;
// refused up front when any of the first `frames` files exists.
std::unique_ptr<FrameSink> OpenPngSequence(const std::string& folder, long frames, bool overwrite,
                                           std::string& error);
// Packed rgb24 frames to a file, or to standard output for "-".
std::unique_ptr<FrameSink> OpenRawVideo(const std::string& path, bool overwrite,
                                        std::string& error);

// The file of frame `number` in a PNG sequence.
std::string PngSequenceFile(const std::string& folder, long number);

}  // namespace kalto
