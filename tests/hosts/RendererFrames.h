// What kalto-render --raw writes for some frames and keys: the frames every
// other host of the scene must show.
#pragma once

#include <string>

namespace kalto::test {

class RendererFrames {
public:
    // Runs kalto-render; a gtest failure is added when it fails.
    RendererFrames(long frames, const std::string& keys);

    long Count() const { return static_cast<long>(raw_.size() / FrameBytes); }
    // Frame `number` as packed rgb24, 320 x 200.
    std::string Frame(long number) const { return raw_.substr(number * FrameBytes, FrameBytes); }
    const std::string& All() const { return raw_; }

    static constexpr long FrameBytes = 320 * 200 * 3;

private:
    std::string raw_;
};

// The first frame in which `raw` (packed rgb24 frames, as a tool wrote
// them) differs from the renderer's, or -1 when all of them are the same
// and there are as many.
long FirstDifferentFrame(const std::string& raw, const RendererFrames& expected);

}  // namespace kalto::test
