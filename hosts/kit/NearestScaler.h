// Draws a 320 x 200 frame into a picture of any size, nearest neighbour:
// each output pixel shows the frame pixel under its centre, so where the
// size is a whole multiple every frame pixel becomes an equal block.
#pragma once

#include <ostrel/Scene.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalto::kit {

class NearestScaler {
public:
    // The largest picture side served: 8192 (a picture of 256 MB). Hosts
    // refuse larger sizes before they allocate anything.
    static constexpr unsigned MaxSide = 8192;
    static bool Serves(unsigned width, unsigned height) {
        return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide;
    }

    // A size that Serves. Throws std::bad_alloc when there is no room for
    // the tables.
    NearestScaler(unsigned width, unsigned height);

    // How an output pixel is laid out in memory: 8-bit red, green, blue,
    // and for Rgba alpha (255), in this order.
    enum Layout { Rgba, Rgb };

    // Writes width x height pixels, row 0 first, rows `stride` bytes apart
    // (at least a row's bytes), and nothing else. Not for two threads at
    // once: it expands rows into a buffer of its own.
    void Draw(const uint8_t* frame, const RGBQUAD* colours, uint8_t* out, size_t stride,
              Layout layout);
    // The same, Rgba with rows next to one another.
    void Draw(const uint8_t* frame, const RGBQUAD* colours, uint32_t* out);

private:
    unsigned width_;
    unsigned height_;
    std::vector<uint16_t> run_;        // for each frame column, the output columns showing it
    std::vector<uint16_t> sourceRow_;  // for each output row
    std::vector<uint8_t> row_;         // one expanded row, and room for wide stores past it
};

}  // namespace kalto::kit
