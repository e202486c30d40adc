// ostrelsrc in the programs that load it, run as people run them:
// gst-launch-1.0, and GStreamer's Python binding (Debian's own python3)
// for seeks. Its frames must be exactly the renderer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ElementTools.h"
#include "RendererFrames.h"

namespace kalto::test {
namespace {

// At 70 frames a second this is about 4.29 seconds, enough for every time asked below: the latest
// seek, 4.27 s, is frame 299, the last one, and buffer 4 at one frame a second is frame 280. A
// later time needs a larger count here.
constexpr long Frames = 300;
// Re-seeds and pans.
const std::string Script = "enter@30-32,up+right@60-70,left@90-95,down@120,enter@200-201,enter@270";

// The pipeline writes raw RGB to a file, which is compared with the frames RendererFrames makes
// for the same count and key script.
TEST(ElementTest, WritesTheRenderersFramesByteForByte) {
    TemporaryFolder folder;
    const Outcome run = RunToEnd(Launch(
        folder, {"ostrelsrc", "num-buffers=" + std::to_string(Frames), "keys=" + Script, "!",
                 "video/x-raw,format=RGB", "!", "filesink", "location=" + (folder / "out.rgb")}));
    ASSERT_EQ(run.status, 0) << run.errors;
    const RendererFrames expected(Frames, Script);
    const std::string written = ReadWholeFile(folder / "out.rgb");
    // The size is expected, not asserted, so a file of the wrong length still goes on to report
    // its first different frame.
    EXPECT_EQ(written.size(), expected.All().size());
    EXPECT_EQ(FirstDifferentFrame(written, expected), -1);
}

// 960 x 600 is three times the frame each way: every frame pixel becomes
// a 3 x 3 block.
TEST(ElementTest, ScalesToTheSizeThePipelineAsks) {
    TemporaryFolder folder;
    // Scaled frames are 1,728,000 bytes each, so 40 already make a file of about 69 MB, and the
    // keys on frames 30 to 32 still fall inside the run.
    const long frames = 40;
    const Outcome run = RunToEnd(
        Launch(folder, {"ostrelsrc", "num-buffers=" + std::to_string(frames), "keys=enter@30-32",
                        "!", "video/x-raw,format=RGB,width=960,height=600", "!", "filesink",
                        "location=" + (folder / "out.rgb")}));
    ASSERT_EQ(run.status, 0) << run.errors;
    const RendererFrames expected(frames, "enter@30-32");
    const std::string written = ReadWholeFile(folder / "out.rgb");
    const size_t scaledBytes = 960 * 600 * 3;
    // This must end the test on a mismatch: compare() below throws std::out_of_range when its
    // start lies past the end of a short file.
    ASSERT_EQ(written.size(), frames * scaledBytes);
    for (long number = 0; number < frames; ++number) {
        const std::string frame = expected.Frame(number);
        std::string scaled(scaledBytes, '\0');
        // Builds the expected picture by integer division, which maps three columns and three rows
        // onto one source pixel. Output pixel (4, 5), at byte 14412, takes source pixel (1, 1), at
        // byte (320 + 1) * 3 = 963.
        for (size_t y = 0; y < 600; ++y)
            for (size_t x = 0; x < 960; ++x)
                scaled.replace((y * 960 + x) * 3, 3, frame, ((y / 3) * 320 + x / 3) * 3, 3);
        // Comparing to a bool keeps a failure from printing two whole frames, and the assertion
        // stops at the first wrong one.
        ASSERT_TRUE(written.compare(number * scaledBytes, scaledBytes, scaled) == 0)
            << "frame " << number;
    }
}

// At another rate buffer n shows the frame of its time: lround(n / R * 70).
TEST(ElementTest, OtherRatesShowTheFrameOfEachBuffersTime) {
    const RendererFrames expected(Frames, Script);
    const struct {
        const char* rate;
        // The divisor 1001.0 keeps the fraction of 30000/1001. Integer division would give 29, and
        // buffer 4 would then be expected at frame 10 instead of 9.
        double perSecond;
    } rates[] = {{"35/1", 35}, {"140/1", 140}, {"30000/1001", 30000 / 1001.0}, {"1/1", 1}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.rate);
        TemporaryFolder folder;
        const long buffers = 5;
        const Outcome run = RunToEnd(
            Launch(folder, {"ostrelsrc", "num-buffers=" + std::to_string(buffers), "keys=" + Script,
                            "!", std::string("video/x-raw,format=RGB,framerate=") + rate.rate, "!",
                            "filesink", "location=" + (folder / "out.rgb")}));
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::string written = ReadWholeFile(folder / "out.rgb");
        ASSERT_EQ(written.size(), buffers * RendererFrames::FrameBytes);
        for (long n = 0; n < buffers; ++n) {
            // lround takes halves away from zero, so at 140 a second buffers 0 to 4 show frames 0,
            // 1, 1, 2, 2. At 35 they show 0, 2, 4, 6, 8.
            const long frame = std::lround(static_cast<double>(n) / rate.perSecond * 70);
            EXPECT_TRUE(written.compare(n * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                                        expected.Frame(frame)) == 0)
                << "buffer " << n << ", frame " << frame;
        }
    }
}

// With no caps filter in the pipeline and a sink that takes anything, the format is the element's
// own choice. The -v switch makes gst-launch print it.
TEST(ElementTest, WithoutCapsNegotiates320x200At70) {
    TemporaryFolder folder;
    const Outcome run = RunToEnd(WithElement(
        folder, {"gst-launch-1.0", "-v", "ostrelsrc", "num-buffers=1", "!", "fakesink"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("caps = video/x-raw, format=(string)RGB, width=(int)320, "
                              "height=(int)200, framerate=(fraction)70/1"),
              std::string::npos)
        << run.output;
}

// gst-inspect-1.0 documents every property the element adds, and a live
// one is said to be live by the pipeline that runs it.
TEST(ElementTest, DocumentsItsPropertiesAndCanBeLive) {
    TemporaryFolder folder;
    const Outcome inspect = RunToEnd(WithElement(folder, {"gst-inspect-1.0", "ostrelsrc"}));
    ASSERT_EQ(inspect.status, 0) << inspect.errors;
    // The strings include the padding gst-inspect puts between name and colon, so a change to that
    // layout fails here as well as a missing property.
    for (const char* property :
         {"keys                : Keys held on which frames", "reseed              : Holds Enter",
          "up                  : Holds the Up", "down                : Holds the Down",
          "left                : Holds the Left", "right               : Holds the Right",
          "is-live             : Makes frames in real time"})
        EXPECT_NE(inspect.output.find(property), std::string::npos) << property;
    // Seven buffers at the default 70 a second last a tenth of a second, so the real-time run ends
    // quickly.
    const Outcome shown = RunToEnd(WithElement(
        folder, {"gst-launch-1.0", "ostrelsrc", "is-live=true", "num-buffers=7", "!", "fakesink"}));
    ASSERT_EQ(shown.status, 0) << shown.errors;
    EXPECT_NE(shown.output.find("Pipeline is live"), std::string::npos) << shown.output;
}

// A seek to t shows frame lround(t * 70): forward, backward, repeated, and
// times a little either side of a frame's own.
TEST(ElementTest, SeeksToExactFramesInAnyOrder) {
    TemporaryFolder folder;
    // 0.0071 s and 0.0072 s lie either side of the half-way point between frames 0 and 1 (0.497
    // and 0.504), while 3.6714 s and 3.6715 s both round to frame 257. The repeated 3 asks for the
    // frame already shown.
    const std::vector<std::string> times{"4.2",    "0.5",    "3",    "3",   "0",      "1.2857",
                                         "0.0071", "0.0072", "4.27", "2.9", "3.6714", "3.6715"};
    std::vector<std::string> seek{"/usr/bin/python3", OSTREL_GST_SCRIPTS "/gst_seek.py", Script,
                                  folder / "out.rgb"};
    // The times go last and in the order asked, since the picture at position n of the output is
    // compared with the frame of times[n].
    seek.insert(seek.end(), times.begin(), times.end());
    const Outcome run = RunToEnd(WithElement(folder, seek));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string written = ReadWholeFile(folder / "out.rgb");
    ASSERT_EQ(written.size(), times.size() * RendererFrames::FrameBytes) << run.errors;
    const RendererFrames expected(Frames, Script);
    for (size_t at = 0; at < times.size(); ++at) {
        const long frame = std::lround(std::stod(times[at]) * 70);
        EXPECT_TRUE(written.compare(at * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                                    expected.Frame(frame)) == 0)
            << "seek to " << times[at] << " s, frame " << frame << ", asked " << at + 1 << "th";
    }
}

// What the element cannot do fails the pipeline with one message that
// says what was refused, and quotes no more than a short window of it.
TEST(ElementTest, RefusesWhatItCannotServeWithOneShortMessage) {
    // With "keys=" in front and its closing zero byte the argument is 131,016 bytes, just under
    // the 131,072 Linux allows for one. A longer one would keep the program from starting at all.
    const std::string longBadScript = "enter@1," + std::string(131000, 'x') + "@5";
    const struct {
        const char* name;
        std::vector<std::string> pipeline;
        std::string says;
    } cases[] = {
        {"a bad key",
         {"ostrelsrc", "keys=enter@3,lft@5", "!", "fakesink"},
         "keys refused at \"lft\": unknown key"},
        {"a long bad script",
         {"ostrelsrc", "keys=" + longBadScript, "!", "fakesink"},
         "keys refused at \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\": unknown key"},
        // Linked with caps beyond the template: GStreamer's own refusal.
        {"16384 x 16384",
         {"ostrelsrc", "!", "video/x-raw,width=16384,height=16384", "!", "fakesink"},
         "could not link ostrelsrc0 to fakesink0, ostrelsrc0 can't handle caps video/x-raw, "
         "width=(int)16384, height=(int)16384"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        TemporaryFolder folder;
        const Outcome run = RunToEnd(Launch(folder, refused.pipeline));
        // Both streams are joined, so the count and the length limit below hold for everything the
        // program printed, wherever the message went.
        const std::string shown = run.output + run.errors;
        // Above zero, not merely different from zero: a negative status does not pass as a
        // refusal.
        EXPECT_GT(run.status, 0) << "not a failure of its own: " << run.errors.substr(0, 2000);
        // Exactly once: none means the reason was not given, two that it was repeated.
        EXPECT_EQ(Occurrences(shown, refused.says), 1u) << shown.substr(0, 2000);
        EXPECT_LT(shown.size(), 2000u) << "a short message, not the whole input";
    }
}

}  // namespace
}  // namespace kalto::test
