// An output that is a folder of frame files, replaced as a whole (see
// ReplacedFolder.h): each frame encoded and written on a worker thread,
// the results taken back in order so that a failure reported is the first
// frame's. The frame format plugs in its naming and its encoder.
#pragma once

#include <ostrel/Scene.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameSink.h"

namespace kalto {

struct FrameFileFormat {
    // What the folder holds, for messages ("a PNG sequence").
    const char* holding;
    // The name of frame `number`'s file, and whether a name is a frame
    // file's (those of an earlier sequence are replaced as a whole).
    std::string (*name)(long number);
    bool (*isFrame)(const std::string& name);
    // The whole file of a frame; may throw std::bad_alloc. Runs on worker
    // threads.
    void (*encode)(const uint8_t* frame, const RGBQUAD* colours, std::vector<uint8_t>& file);
};

// Null with `error` set when the folder cannot be written.
std::unique_ptr<FrameSink> OpenFrameFolder(const std::string& folder, bool overwrite,
                                           const FrameFileFormat& format, WorkerPool& pool,
                                           std::string& error);

}  // namespace kalto
