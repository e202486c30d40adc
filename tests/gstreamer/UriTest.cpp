// ostrel:// in GStreamer's programs that open media by URI only: playbin
// from Python, gst-play-1.0 and ges-launch-1.0. Their frames must be
// exactly the renderer's.
#include <gtest/gtest.h>

#include <cmath>

#include "ElementTools.h"
#include "RendererFrames.h"

namespace kalto::test {
namespace {

const std::string Script = "enter@30-32,up+right@60-70,left@90-95,down@120,enter@200-201";

// From the start, then seeks forward, backward, and to a time between two
// frames' own.
TEST(UriTest, PlaybinGivesTheRenderersFramesIncludingAfterSeeks) {
    TemporaryFolder folder;
    const long played = 100;
    const std::vector<std::string> times{"3", "0.5", "2.1", "1.2857", "0"};
    std::vector<std::string> command{"/usr/bin/python3", OSTREL_GST_SCRIPTS "/gst_playbin.py",
                                     "ostrel://?keys=" + Script, folder / "out.rgb",
                                     std::to_string(played)};
    command.insert(command.end(), times.begin(), times.end());
    const Outcome run = RunToEnd(WithElement(folder, command));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string written = ReadWholeFile(folder / "out.rgb");
    ASSERT_EQ(written.size(), (played + times.size()) * RendererFrames::FrameBytes);
    const RendererFrames expected(300, Script);
    for (long frame = 0; frame < played; ++frame)
        ASSERT_TRUE(written.compare(frame * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                                    expected.Frame(frame)) == 0)
            << "frame " << frame;
    for (size_t at = 0; at < times.size(); ++at) {
        const long frame = std::lround(std::stod(times[at]) * 70);
        EXPECT_TRUE(written.compare((played + at) * RendererFrames::FrameBytes,
                                    RendererFrames::FrameBytes, expected.Frame(frame)) == 0)
            << "seek to " << times[at] << " s, frame " << frame;
    }
}

// Two seconds of frames (frames=140), at the pace of the clock, then the
// end of the stream: gst-play-1.0 quits by itself, with nothing to report.
TEST(UriTest, GstPlayPlaysItAndEndsCleanly) {
    TemporaryFolder folder;
    const Outcome run = RunToEnd(
        WithElement(folder, {"gst-play-1.0", "--no-interactive", "--videosink=fakesink sync=true",
                             "ostrel://?keys=enter@30&frames=140"}));
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Now playing ostrel://?keys=enter@30&frames=140"), std::string::npos)
        << run.output;
    // Its position line, with the stream's length as the duration.
    EXPECT_NE(run.output.find(" / 0:00:02.0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Reached end of play list."), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
    for (const char* fault : {"ERROR", "WARNING", "rror"})
        EXPECT_EQ(run.output.find(fault), std::string::npos) << run.output;
}

// A clip of one second from 2 s into the scene, rendered to a lossless
// file (raw RGB in Matroska): its frames are the renderer's 140 to 209.
// On ges-launch-1.0's command line, which cuts a URI at its '?', and from
// a project file (clip.xges), whose URI has a key script.
TEST(UriTest, GesRendersAClipFromItsInPoint) {
    const struct {
        const char* name;
        std::vector<std::string> timeline;
        const char* keys;
    } cases[] = {
        {"the command line",
         {"--track-types=video", "+clip", "ostrel://", "inpoint=2.0", "duration=1.0",
          "--video-caps", "video/x-raw,format=RGB,width=320,height=200,framerate=70/1"},
         ""},
        {"a project", {"-l", "file://" OSTREL_GST_SCRIPTS "/clip.xges"}, "enter@150-152"},
    };
    for (const auto& rendered : cases) {
        SCOPED_TRACE(rendered.name);
        TemporaryFolder folder;
        std::vector<std::string> command{"ges-launch-1.0"};
        command.insert(command.end(), rendered.timeline.begin(), rendered.timeline.end());
        command.insert(command.end(), {"-o", "file://" + (folder / "clip.mkv"), "-f",
                                       "video/x-matroska:video/x-raw,format=RGB"});
        const Outcome render = RunToEnd(WithElement(folder, command));
        ASSERT_EQ(render.status, 0) << render.output << render.errors;
        const Outcome decode =
            RunToEnd(Launch(folder, {"filesrc", "location=" + (folder / "clip.mkv"), "!",
                                     "matroskademux", "!", "video/x-raw,format=RGB", "!",
                                     "filesink", "location=" + (folder / "clip.rgb")}));
        ASSERT_EQ(decode.status, 0) << decode.errors;
        const std::string written = ReadWholeFile(folder / "clip.rgb");
        ASSERT_EQ(written.size(), 70 * RendererFrames::FrameBytes);
        const RendererFrames expected(210, rendered.keys);
        for (long at = 0; at < 70; ++at)
            ASSERT_TRUE(written.compare(at * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                                        expected.Frame(140 + at)) == 0)
                << "clip frame " << at << ", scene frame " << 140 + at;
    }
}

// A bad address fails the pipeline with GStreamer's URI error, naming what
// is wrong, once.
TEST(UriTest, RefusesABadAddressNamingWhatIsWrong) {
    const struct {
        const char* uri;
        const char* says;
    } cases[] = {
        {"ostrel://?keys=enter@3&lft=5",
         "\"lft\": unknown parameter (ostrel:// takes keys, frames, reseed, pan, is-live)"},
        {"ostrel://?keys=enter@3,lft@5", "keys refused at \"lft\": unknown key"},
        {"ostrel://?frames=0", "frames=\"0\": expected 1 to 1000000000"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.uri);
        TemporaryFolder folder;
        const Outcome run = RunToEnd(
            Launch(folder, {"playbin", std::string("uri=") + refused.uri, "video-sink=fakesink"}));
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(Occurrences(run.output + run.errors, refused.says), 1u)
            << run.output << run.errors;
    }
}

}  // namespace
}  // namespace kalto::test
