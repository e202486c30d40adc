// What the renderer tells a person at a terminal: a progress line while it
// renders and, at the end, a line for each output it wrote.
#pragma once

#include <cstdio>
#include <string>

namespace kalto {

// "45% frame 315 of 700, 68 fps, 0:06 left": `done` of `total` frames after
// `seconds`; the rate and the time left only once they can be known.
std::string ProgressText(long done, long total, double seconds);

// A size as people read it: "512 bytes", "187.3 kB", "134.4 MB".
std::string SizeText(unsigned long long bytes);

// The progress line on `stream`, drawn again at most ten times a second.
class ProgressLine {
public:
    ProgressLine(const char* program, long total, std::FILE* stream)
        : program_(program), total_(total), stream_(stream) {}

    // `done` frames after `seconds`: drawn when a tenth of a second has
    // passed since the line was last drawn, and always for the last frame.
    void Show(long done, double seconds);
    // Ends the line, when one was drawn.
    void End();

private:
    const char* program_;
    long total_;
    std::FILE* stream_;
    double drawnAt_ = 0;
    bool drawn_ = false;
    size_t width_ = 0;  // of the line last drawn, to blank a longer one
};

// The closing line for an output: "out.gif, 1.2 MB", or for a PNG sequence
// "png/, 700 frames, 12.3 MB" (the frames written there by this run).
// Only a regular file has a size: standard output ("-") or a device is
// named alone.
std::string OutputLine(const std::string& path, long pngFrames = 0);

}  // namespace kalto
