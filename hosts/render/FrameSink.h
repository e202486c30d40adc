// The renderer's outputs: each takes the frames in order, then finishes,
// then is put in place. An output dropped before it is put in place leaves
// every file as it was. Outputs encode their frames on a WorkerPool's
// threads and write them in order: the bytes do not depend on the number
// of threads.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <memory>
#include <string>

#include "GifTimeline.h"
#include "OutputFile.h"

namespace kalto {

class WorkerPool;

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes frame `number` with its colour table; false with `error` set
    // when the output cannot be written.
    virtual bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
                       std::string& error) = 0;
    // Completes the output after the last frame: everything that can fail
    // for want of space, short of putting it in place.
    virtual bool Finish(std::string& error) = 0;
    // Puts the finished output in place under its final name.
    virtual bool Commit(std::string& error) = 0;
};

// An animated GIF that plays at the real speed (see GifTimeline).
std::unique_ptr<FrameSink> MakeGif(std::unique_ptr<OutputFile> file, GifTimeline timeline,
                                   WorkerPool& pool);
// Packed rgb24 frames.
std::unique_ptr<FrameSink> MakeRawVideo(std::unique_ptr<OutputFile> file);

// How an animated WebP is encoded.
struct WebpSettings {
    long frames;
    long fps;
    int quality;  // 0 to 100 for lossy; below 0, lossless
    int effort;   // 0 (fastest) to 6 (smallest)
};
// An animated WebP, each frame a whole key frame at its time to the
// millisecond.
std::unique_ptr<FrameSink> MakeWebp(std::unique_ptr<OutputFile> file, const WebpSettings& settings,
                                    WorkerPool& pool, std::string& error);

}  // namespace kalto
