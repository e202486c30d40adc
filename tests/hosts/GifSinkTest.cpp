// The GIF output on frames made up here, to see what the scene never does
// on its own: colours that change between frames.
#include <gtest/gtest.h>

#include <vector>

#include "FrameSink.h"
#include "Pictures.h"
#include "Process.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

struct Frame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(ostrel::FrameSize);
    RGBQUAD colours[256] = {};
};

Frame MakeFrame(uint8_t shade) {
    Frame frame;
    for (int p = 0; p < ostrel::FrameSize; ++p) frame.pixels[p] = static_cast<uint8_t>(p * shade);
    for (int i = 0; i < 256; ++i)
        frame.colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), shade, 0};
    return frame;
}

TEST(GifSinkTest, CarriesLocalColoursOnlyWhereTheyDifferFromFrameZeros) {
    // Frames 1 and 3 have colours of their own; 2 has frame 0's again.
    const Frame frames[] = {MakeFrame(1), MakeFrame(2), MakeFrame(1), MakeFrame(3)};
    // Compressed on the main thread, then on threads of their own.
    test::TemporaryFolder folder;
    for (int threads : {1, 3}) {
        const std::string name = "colours-" + std::to_string(threads) + ".gif";
        std::string error;
        auto file = OutputFile::Open(folder / name, false, error);
        ASSERT_NE(file, nullptr) << error;
        WorkerPool pool(threads);
        auto gif = MakeGif(std::move(file), GifTimeline(4, 25), pool);
        for (long number = 0; number < 4; ++number)
            ASSERT_TRUE(
                gif->Write(number, frames[number].pixels.data(), frames[number].colours, error))
                << error;
        ASSERT_TRUE(gif->Finish(error)) << error;
        ASSERT_TRUE(gif->Commit(error)) << error;

        std::vector<test::Picture> pictures;
        ASSERT_TRUE(test::ReadGif(folder / name, pictures));
        ASSERT_EQ(pictures.size(), 4u);
        for (size_t number = 0; number < 4; ++number) {
            const Frame& frame = frames[number];
            EXPECT_EQ(pictures[number].localColours, number == 1 || number == 3)
                << threads << " threads, frame " << number;
            EXPECT_TRUE(pictures[number].pixels == frame.pixels)
                << threads << " threads, frame " << number;
            for (int i = 0; i < 256; ++i)
                EXPECT_TRUE(pictures[number].colours[i] ==
                            (test::Colour{frame.colours[i].rgbRed, frame.colours[i].rgbGreen,
                                          frame.colours[i].rgbBlue}))
                    << threads << " threads, frame " << number << ", colour " << i;
            EXPECT_EQ(pictures[number].delay, 4) << "25 fps: 4 hundredths each";
        }
    }
}

}  // namespace
}  // namespace kalto
