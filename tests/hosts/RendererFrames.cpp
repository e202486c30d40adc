/*
 * Runs the renderer once, keeps its raw output in memory and finds where another tool's frames
 * depart from it.
 */
#include "RendererFrames.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Process.h"

namespace kalto::test {

RendererFrames::RendererFrames(long frames, const std::string& keys) {
    TemporaryFolder folder;
    std::vector<std::string> command{KALTO_RENDER_PATH, "--frames", std::to_string(frames), "--raw",
                                     folder / "frames.rgb"};
    if (!keys.empty()) command.insert(command.end(), {"--keys", keys});
    const Outcome run = RunToEnd(command);
    // A constructor cannot use ASSERT, so after a failed run the object still exists, perhaps with
    // no frames.
    EXPECT_EQ(run.status, 0) << run.errors;
    raw_ = ReadWholeFile(folder / "frames.rgb");
    EXPECT_EQ(Count(), frames);
}

long FirstDifferentFrame(const std::string& raw, const RendererFrames& expected) {
    const long frames =
        static_cast<long>(std::min(raw.size(), expected.All().size())) / RendererFrames::FrameBytes;
    for (long number = 0; number < frames; ++number)
        if (raw.compare(number * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                        expected.All(), number * RendererFrames::FrameBytes,
                        RendererFrames::FrameBytes) != 0)
            return number;
    // When the shared frames agree but the lengths differ, the answer is the first frame not whole
    // in both: 2 for two frames against three.
    return raw.size() == expected.All().size() ? -1 : frames;
}

}  // namespace kalto::test
