// The PNG sequence: frame-000000.png, frame-000001.png, … in a folder
// replaced as a whole (see FrameFolder.h), and the naming of its files,
// said here only.
#pragma once

#include <memory>
#include <string>

#include "FrameSink.h"

namespace kalto {

// Without `overwrite`, refused when `folder` holds a frame file already;
// with it, the frames of an earlier sequence are replaced as a whole and
// the other files kept. Null with `error` set when it cannot be made.
std::unique_ptr<FrameSink> OpenPngSequence(const std::string& folder, bool overwrite,
                                           WorkerPool& pool, std::string& error);

// The name and the file of frame `number` in a PNG sequence; the number of
// the frame a file name is for, or -1 when it is no frame file's name.
std::string PngSequenceName(long number);
std::string PngSequenceFile(const std::string& folder, long number);
long PngSequenceNumber(const std::string& name);

}  // namespace kalto
