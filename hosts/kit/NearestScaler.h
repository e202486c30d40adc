// Draws a 320 x 200 frame into a picture of any size, nearest neighbour:
// each output pixel shows the frame pixel under its centre, so where the
// size is a whole multiple every frame pixel becomes an equal block.
#pragma once

#include <ostrel/Scene.h>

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

    // Writes width x height pixels, row 0 first, each 8-bit red, green,
    // blue, alpha (255) in this order in memory.
    void Draw(const uint8_t* frame, const RGBQUAD* colours, uint32_t* out) const;

private:
    unsigned width_;
    unsigned height_;
    std::vector<uint16_t> sourceColumn_;  // for each output column
    std::vector<uint16_t> sourceRow_;     // for each output row
};

}  // namespace kalto::kit
