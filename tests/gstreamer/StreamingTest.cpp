// ostrelsrc under an application that changes, queries and seeks it while
// it runs, as gst_streaming.py drives it, and what it refuses: one error,
// in its own words.
#include <gtest/gtest.h>

#include <algorithm>

#include <ostrel/Version.h>

#include "ElementTools.h"
#include "RendererFrames.h"

namespace kalto::test {
namespace {

Outcome Drive(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"/usr/bin/python3", OSTREL_GST_SCRIPTS "/gst_streaming.py"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunToEnd(WithElement(folder, command));
}

// GStreamer's own complaints (a buffer before its segment, a failed
// assertion) go to standard error.
void ExpectNoComplaint(const Outcome& run) {
    for (const char* complaint : {"WARNING", "CRITICAL", "segment"})
        EXPECT_EQ(run.errors.find(complaint), std::string::npos) << run.errors;
}

// is-live set while playing is kept for the next start, with one warning,
// and the stream goes on; a live source says its latency is a frame.
TEST(StreamingTest, IsLiveWaitsForTheNextStartAndALiveStreamHasAFramesLatency) {
    for (const char* driven : {"live-while-playing", "latency"}) {
        SCOPED_TRACE(driven);
        TemporaryFolder folder;
        const Outcome run = Drive(folder, {driven});
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        ExpectNoComplaint(run);
    }
}

// A seek at rate -1, or in bytes or buffers, is refused before anything is
// flushed: the stream goes on with the next buffer, exact.
TEST(StreamingTest, RefusesSeeksItCannotDoAndTheStreamGoesOn) {
    TemporaryFolder folder;
    const std::string keys = "enter@5-6,up@12-15";
    const Outcome run = Drive(folder, {"refused-seeks", keys, folder / "out.rgb"});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    ExpectNoComplaint(run);
    EXPECT_EQ(FirstDifferentFrame(ReadWholeFile(folder / "out.rgb"), RendererFrames(20, keys)), -1);
}

// Caps an application sets on a filter once linked: those at the edge are
// taken, those beyond it refused while negotiating, with one error, the
// element's own. The pad template says the same edges.
TEST(StreamingTest, TakesCapsToTheTemplatesEdgesAndRefusesBeyondThemOnce) {
    const struct {
        const char* caps;
        const char* says;  // "" for caps that are taken
    } cases[] = {
        {"width=8192,height=1", ""},
        {"width=1,height=8192", ""},
        {"framerate=1/1", ""},
        {"framerate=1000/1", ""},
        {"width=8193,height=1", "a 8193x1 picture is refused: 1 to 8192 pixels a side"},
        {"width=1,height=8193", "a 1x8193 picture is refused"},
        {"width=50000,height=50000", "a 50000x50000 picture is refused"},
        {"width=2147483647,height=1", "a 2147483647x1 picture is refused"},
        {"framerate=0/1", "framerate 0/1 is refused: 1/1 to 1000/1 frames a second"},
        {"framerate=1001/1", "framerate 1001/1 is refused"},
        {"format=I420",
         "the pipeline asks for what the element does not make: video/x-raw, RGB or RGBA, 1 to "
         "8192 pixels a side, 1/1 to 1000/1 frames a second"},
    };
    for (const auto& asked : cases) {
        SCOPED_TRACE(asked.caps);
        TemporaryFolder folder;
        const Outcome run =
            Drive(folder, {"errors", "ostrelsrc num-buffers=2 ! capsfilter name=filter ! fakesink",
                           std::string("video/x-raw,") + asked.caps});
        EXPECT_EQ(run.status, 0) << run.errors;
        ExpectNoComplaint(run);
        if (*asked.says == '\0') {
            EXPECT_EQ(run.output, "");
        } else {
            EXPECT_EQ(Occurrences(run.output, "ERROR: "), 1u) << run.output;
            EXPECT_NE(run.output.find(asked.says), std::string::npos) << run.output;
        }
    }
    TemporaryFolder folder;
    const Outcome inspect = RunToEnd(WithElement(folder, {"gst-inspect-1.0", "ostrelsrc"}));
    for (const char* edge :
         {"width: [ 1, 8192 ]", "height: [ 1, 8192 ]", "framerate: [ 1/1, 1000/1 ]"})
        EXPECT_NE(inspect.output.find(edge), std::string::npos) << inspect.output;
}

// A bad script fails the pipeline at its start with one error.
TEST(StreamingTest, ABadScriptPostsOneError) {
    TemporaryFolder folder;
    const Outcome run = Drive(folder, {"errors", "ostrelsrc keys=enter@3,lft@5 ! fakesink"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "ERROR: keys refused at \"lft\": unknown key \"lft\" (keys: enter, up, down, left, "
              "right)\n");
}

// A control source that holds a key's property on over a span of time
// holds the key on exactly the frames whose time is in it: the frames of
// the key script with those numbers. The five key properties are the
// controllable ones.
TEST(StreamingTest, ControlSourcesHoldKeysOnTheFramesOfTheirSpans) {
    TemporaryFolder folder;
    // Spans from a frame's own time, and from and to times between frames.
    const Outcome run = RunToEnd(WithElement(
        folder, {"/usr/bin/python3", OSTREL_GST_SCRIPTS "/gst_control.py", folder / "out.rgb",
                 "150", "reseed:30:33", "right:60:71:100.5:110.01", "up:139.9:140.1"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(
        FirstDifferentFrame(ReadWholeFile(folder / "out.rgb"),
                            RendererFrames(150, "enter@30-32,right@60-70,right@101-110,up@140")),
        -1);
    const Outcome inspect = RunToEnd(WithElement(folder, {"gst-inspect-1.0", "ostrelsrc"}));
    EXPECT_EQ(Occurrences(inspect.output, "controllable"), 5u) << inspect.output;
}

// What gst-inspect-1.0 says of the plugin and the element, from a fresh
// registry scan of the plugin alone, which logs no warning.
TEST(StreamingTest, DescribesItselfAsGStreamerExpectsWithoutAWarning) {
    TemporaryFolder folder;
    const Outcome inspect = RunToEnd(
        WithElement(folder, {"env", "GST_PLUGIN_SYSTEM_PATH_1_0=" + folder.Path(), "GST_DEBUG=2",
                             "GST_DEBUG_NO_COLOR=1", "gst-inspect-1.0", "ostrelsrc"}));
    ASSERT_EQ(inspect.status, 0) << inspect.errors;
    EXPECT_EQ(inspect.errors, "");
    for (const char* said :
         {"Long-name                Kalto scene source", "Klass                    Source/Video",
          "Description              Creates Kalto's flowing green noise",
          "Author                   Ostrel developers <ostrel@example.org>",
          "License                  MIT/X11", "Source release date      " OSTREL_RELEASE_DATE,
          "Binary package           Ostrel", "Origin URL               " OSTREL_HOMEPAGE_URL})
        EXPECT_NE(inspect.output.find(said), std::string::npos) << said << "\n" << inspect.output;
}

// Its log has a category of its own, as GStreamer's elements do.
TEST(StreamingTest, LogsUnderItsOwnDebugCategory) {
    TemporaryFolder folder;
    const Outcome run = RunToEnd(WithElement(
        folder, {"env", "GST_DEBUG=ostrelsrc:5", "GST_DEBUG_NO_COLOR=1", "gst-launch-1.0", "-q",
                 "ostrelsrc", "num-buffers=1", "!", "fakesink"}));
    EXPECT_EQ(run.status, 0) << run.errors;
    // A line of the category, from the element's source file (named by the
    // path the build gives it).
    bool logged = false;
    for (size_t from = 0; from < run.errors.size() && !logged;) {
        const size_t end = std::min(run.errors.find('\n', from), run.errors.size());
        const std::string line = run.errors.substr(from, end - from);
        logged = line.find(" ostrelsrc ") != std::string::npos &&
                 line.find("OstrelSrc.cpp:") != std::string::npos;
        from = end + 1;
    }
    EXPECT_TRUE(logged) << run.errors;
}

}  // namespace
}  // namespace kalto::test
