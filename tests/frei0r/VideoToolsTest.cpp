// The plugin in the video tools people use, run as they run them: ffmpeg,
// melt and GStreamer each write raw rgb24 frames that must be exactly the
// renderer's. They find the plugin through FREI0R_PATH.
#include <gtest/gtest.h>

#include <fstream>

#include "Process.h"
#include "RendererFrames.h"

namespace kalto::test {
namespace {

constexpr long Frames = 300;
// Re-seeds and pans.
const std::string Script = "enter@30-32,up+right@60-70,left@90-95,down@120,enter@200-201,enter@270";

// `tool` with the plugin's folder to search (and, in the sanitizer build,
// the sanitizers' run-time, which must come first in a program built
// without them).
std::vector<std::string> WithPlugin(const TemporaryFolder& folder, std::vector<std::string> tool) {
    std::vector<std::string> command{"env", "FREI0R_PATH=" KALTO_FREI0R_FOLDER,
                                     "GST_REGISTRY=" + (folder / "gst-registry.bin")};
    if (std::string(KALTO_SANITIZER_PRELOAD) != "")
        command.insert(command.end(), {"LD_PRELOAD=" KALTO_SANITIZER_PRELOAD,
                                       // The tools' own leaks are not the plugin's.
                                       "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"});
    command.insert(command.end(), tool.begin(), tool.end());
    return command;
}

void ExpectRenderersFrames(const TemporaryFolder& folder, const std::vector<std::string>& tool,
                           const std::string& keys) {
    const Outcome run = RunToEnd(WithPlugin(folder, tool));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string written = ReadWholeFile(folder / "out.rgb");
    const RendererFrames expected(Frames, keys);
    EXPECT_EQ(written.size(), expected.All().size()) << run.errors;
    EXPECT_EQ(FirstDifferentFrame(written, expected), -1) << run.errors;
}

// ffmpeg sets the parameters by position, booleans as y or n, and gives
// times in milliseconds; commas in a value are escaped in a filter graph.
std::vector<std::string> FFmpeg(const TemporaryFolder& folder, const std::string& keys) {
    std::string source = "frei0r_src=size=320x200:framerate=70:filter_name=kalto";
    source += ":filter_params=n|n|n|n|n|";
    for (char c : keys) source += c == ',' ? std::string("\\,") : std::string(1, c);
    source += "|y";
    const std::vector<std::string> input{"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i"};
    const std::vector<std::string> output{
        "-frames:v", std::to_string(Frames), "-f", "rawvideo", "-pix_fmt", "rgb24", "-y"};
    std::vector<std::string> command = input;
    command.push_back(source);
    command.insert(command.end(), output.begin(), output.end());
    command.push_back(folder / "out.rgb");
    return command;
}

TEST(VideoToolsTest, FFmpegWithoutKeys) {
    TemporaryFolder folder;
    ExpectRenderersFrames(folder, FFmpeg(folder, ""), "");
}

TEST(VideoToolsTest, FFmpegWithAKeyScript) {
    TemporaryFolder folder;
    ExpectRenderersFrames(folder, FFmpeg(folder, Script), Script);
}

// A profile of 70 frames a second, 320 x 200, square pixels.
std::string Profile(const TemporaryFolder& folder) {
    std::ofstream(folder / "kalto.profile")
        << "description=Kalto\nframe_rate_num=70\nframe_rate_den=1\nwidth=320\nheight=200\n"
           "progressive=1\nsample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=8\n"
           "display_aspect_den=5\ncolorspace=601\n";
    return folder / "kalto.profile";
}

std::vector<std::string> Melt(const TemporaryFolder& folder, std::vector<std::string> producer,
                              std::vector<std::string> consumerOptions) {
    std::vector<std::string> command{"melt", "-quiet", "-profile", Profile(folder)};
    command.insert(command.end(), producer.begin(), producer.end());
    command.insert(command.end(), {"-consumer", "avformat:" + (folder / "out.rgb"), "f=rawvideo",
                                   "vcodec=rawvideo", "pix_fmt=rgb24", "an=1"});
    command.insert(command.end(), consumerOptions.begin(), consumerOptions.end());
    return command;
}

const std::string MeltLength = "out=" + std::to_string(Frames - 1);

TEST(VideoToolsTest, Melt) {
    TemporaryFolder folder;
    ExpectRenderersFrames(folder, Melt(folder, {"frei0r.kalto", "keys=" + Script, MeltLength}, {}),
                          Script);
}

// Four worker threads, each with an instance of its own that sees every
// fourth frame or so.
TEST(VideoToolsTest, MeltWithFourWorkerThreads) {
    TemporaryFolder folder;
    ExpectRenderersFrames(
        folder, Melt(folder, {"frei0r.kalto", "keys=" + Script, MeltLength}, {"real_time=-4"}),
        Script);
}

// One producer on two tracks, the upper laid over the lower: melt makes an
// instance for each, interleaves them and asks one for a frame before the
// one it asks next.
TEST(VideoToolsTest, MeltWithTheProducerOnTwoTracks) {
    TemporaryFolder folder;
    std::string project =
        "<mlt>\n"
        "  <producer id='kalto' in='0' out='LAST'>\n"
        "    <property name='mlt_service'>frei0r.kalto</property>\n"
        "    <property name='keys'>SCRIPT</property>\n"
        "  </producer>\n"
        "  <playlist id='lower'><entry producer='kalto' in='0' out='LAST'/></playlist>\n"
        "  <playlist id='upper'><entry producer='kalto' in='0' out='LAST'/></playlist>\n"
        "  <tractor id='tracks' in='0' out='LAST'>\n"
        "    <multitrack><track producer='lower'/><track producer='upper'/></multitrack>\n"
        "    <transition mlt_service='affine' a_track='0' b_track='1'/>\n"
        "  </tractor>\n"
        "</mlt>\n";
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"LAST", std::to_string(Frames - 1)},
          {"SCRIPT", Script}})
        for (size_t at; (at = project.find(name)) != std::string::npos;)
            project.replace(at, name.size(), value);
    std::ofstream(folder / "two-tracks.mlt") << project;
    ExpectRenderersFrames(folder, Melt(folder, {folder / "two-tracks.mlt"}, {}), Script);
}

// An editor jumps around its timeline: MLT's Python binding seeks one
// producer backward and forward, to repeated frames and across checkpoints.
TEST(VideoToolsTest, MeltSeekingBackAndForth) {
    TemporaryFolder folder;
    const std::vector<long> order{299, 10, 280, 279, 0, 257, 257, 255, 3, 298, 128, 127, 200};
    std::vector<std::string> seek{"/usr/bin/python3", KALTO_MLT_SEEK_SCRIPT, Profile(folder),
                                  Script, folder / "out.rgb"};
    for (long number : order) seek.push_back(std::to_string(number));
    const Outcome run = RunToEnd(WithPlugin(folder, seek));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string written = ReadWholeFile(folder / "out.rgb");
    ASSERT_EQ(written.size(), order.size() * RendererFrames::FrameBytes) << run.errors;
    const RendererFrames expected(Frames, Script);
    for (size_t at = 0; at < order.size(); ++at)
        EXPECT_TRUE(written.compare(at * RendererFrames::FrameBytes, RendererFrames::FrameBytes,
                                    expected.Frame(order[at])) == 0)
            << "frame " << order[at] << ", asked " << at + 1 << "th";
}

TEST(VideoToolsTest, GStreamer) {
    TemporaryFolder folder;
    ExpectRenderersFrames(
        folder,
        {"gst-launch-1.0", "-q", "frei0r-src-ostrel", "keys=" + Script,
         "num-buffers=" + std::to_string(Frames), "!",
         "video/x-raw,width=320,height=200,framerate=70/1", "!", "videoconvert", "!",
         "video/x-raw,format=RGB", "!", "filesink", "location=" + (folder / "out.rgb")},
        Script);
}

}  // namespace
}  // namespace kalto::test
