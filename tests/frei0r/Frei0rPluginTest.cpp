// The plugin through the frei0r API, as a host drives it: what it says it
// is, its parameters, and that every frame is the renderer's whatever the
// order of the calls, the number of instances, the threads and the size.
#include <gtest/gtest.h>
#include <ostrel/Version.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

#include "LoadedPlugin.h"
#include "RendererFrames.h"

namespace kalto::test {
namespace {

enum { Reseed, Up, Down, Left, Right, Keys, Milliseconds, ParameterCount };

// Re-seeds and pans on both sides of the checkpoints at 256 and 512.
const std::string Script =
    "enter@30-32,up+right@60-70,left@90-95,down@250-260,enter@300,up@505-515";
constexpr long Frames = 560;
// Re-seeds and pans within the first 76 frames, for the tests of fewer.
const std::string ShortScript = "enter@30-32,up+right@60-70";

class Frei0rPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(plugin.Error(), "");
        ASSERT_EQ(plugin.init(), 1);
    }
    void TearDown() override { plugin.deinit(); }

    LoadedPlugin plugin{KALTO_FREI0R_PATH};
};

TEST_F(Frei0rPluginTest, DescribesASourceWithSevenParametersInOrder) {
    f0r_plugin_info_t info{};
    plugin.getPluginInfo(&info);
    // The title hosts show; GStreamer's element is frei0r-src-ostrel.
    EXPECT_STREQ(info.name, "Ostrel");
    ASSERT_NE(info.author, nullptr);
    EXPECT_NE(std::string(info.author).find("Ostrel"), std::string::npos);
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_SOURCE);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    EXPECT_EQ(info.major_version, OSTREL_VERSION_MAJOR);
    EXPECT_EQ(info.minor_version, OSTREL_VERSION_MINOR);
    ASSERT_NE(info.explanation, nullptr);
    const std::string explanation = info.explanation;
    EXPECT_NE(explanation.find("70 frames a second"), std::string::npos);
    EXPECT_LE(explanation.size(), 100u) << "a line in a host's list: " << explanation;
    ASSERT_EQ(info.num_params, ParameterCount);

    const struct {
        const char* name;
        int type;
    } expected[ParameterCount] = {{"reseed", F0R_PARAM_BOOL},      {"up", F0R_PARAM_BOOL},
                                  {"down", F0R_PARAM_BOOL},        {"left", F0R_PARAM_BOOL},
                                  {"right", F0R_PARAM_BOOL},       {"keys", F0R_PARAM_STRING},
                                  {"milliseconds", F0R_PARAM_BOOL}};
    for (int index = 0; index < ParameterCount; ++index) {
        f0r_param_info_t parameter{};
        plugin.getParamInfo(&parameter, index);
        EXPECT_STREQ(parameter.name, expected[index].name) << index;
        EXPECT_EQ(parameter.type, expected[index].type) << index;
        EXPECT_NE(parameter.explanation, nullptr) << index;
    }
    f0r_param_info_t last{};
    plugin.getParamInfo(&last, ParameterCount - 1);
    EXPECT_STREQ(last.explanation, "times given in milliseconds (ffmpeg 5's frei0r_src)");

    // Hosts call these again, with instances made in between.
    plugin.deinit();
    ASSERT_EQ(plugin.init(), 1);
    EXPECT_FALSE(PluginInstance(plugin, 0, 200).Made()) << "no picture is zero wide";
}

TEST_F(Frei0rPluginTest, ParametersReadBackAndABadScriptKeepsThePreviousOne) {
    PluginInstance instance(plugin, 320, 200);
    ASSERT_TRUE(instance.Made());
    for (int index : {Reseed, Up, Down, Left, Right, Milliseconds}) {
        EXPECT_EQ(instance.GetBool(index), 0.0) << index;
        instance.SetBool(index, 1.0);
        EXPECT_EQ(instance.GetBool(index), 1.0) << index;
        instance.SetBool(index, 0.49);
        EXPECT_EQ(instance.GetBool(index), 0.0) << "below one half is false: " << index;
        instance.SetBool(index, 0.5);
        EXPECT_EQ(instance.GetBool(index), 1.0) << index;
        instance.SetBool(index, 0.0);
    }
    EXPECT_EQ(instance.GetString(Keys), "");
    instance.SetString(Keys, "enter@3,left@5-9");
    EXPECT_EQ(instance.GetString(Keys), "enter@3,left@5-9");

    testing::internal::CaptureStderr();
    instance.SetString(Keys, "enter@3,lft@5");
    instance.SetString(Keys, "enter@3,lft@5");  // hosts set parameters on every frame
    instance.SetString(Keys, "enter@3,\nleft@5");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << "a line each: " << errors;
    EXPECT_NE(errors.find("\"lft\""), std::string::npos) << "names the bad token: " << errors;
    EXPECT_NE(errors.find("\" left\""), std::string::npos) << "on one line: " << errors;
    EXPECT_EQ(instance.GetString(Keys), "enter@3,left@5-9");

    instance.SetString(Keys, "");
    EXPECT_EQ(instance.GetString(Keys), "") << "the empty script holds no key";
}

// A host that seeks: shuffled times, backward and forward, repeats, and
// times a little off the frame's own.
TEST_F(Frei0rPluginTest, EveryFrameIsTheRenderersInWhateverOrderAsked) {
    const RendererFrames expected(Frames, Script);
    PluginInstance instance(plugin, 320, 200);
    ASSERT_TRUE(instance.Made());
    instance.SetString(Keys, Script);

    // Around the checkpoints at 256 and 512: back to one, back past one,
    // forward past one, repeats; then frames at random.
    std::vector<long> order{Frames - 1, 300, 300, 299, 513, 511, 256, 255, 0, 0, 1, 257, 257};
    std::mt19937 random(9);
    std::uniform_int_distribution<long> anyFrame(0, Frames - 1);
    for (int pick = 0; pick < 12; ++pick) order.push_back(anyFrame(random));

    for (size_t at = 0; at < order.size(); ++at) {
        const long number = order[at];
        const double offset = (at % 3 == 0 ? 0.3 : at % 3 == 1 ? -0.3 : 0.0) / 70;
        const double time = std::max(0.0, static_cast<double>(number) / 70 + offset);
        ASSERT_TRUE(RgbOf(instance.Update(time)) == expected.Frame(number))
            << "frame " << number << ", call " << at;
    }
}

TEST_F(Frei0rPluginTest, TimesInMillisecondsWithTheSwitchSet) {
    const long frames = 80;
    const RendererFrames expected(frames, ShortScript);
    PluginInstance instance(plugin, 320, 200);
    instance.SetString(Keys, ShortScript);
    instance.SetBool(Milliseconds, 1.0);
    for (long number = 0; number < frames; ++number) {
        // As ffmpeg 5 gives them: whole milliseconds.
        const double time = std::round(static_cast<double>(number) * 1000 / 70);
        ASSERT_TRUE(RgbOf(instance.Update(time)) == expected.Frame(number)) << number;
    }
}

// Instances share the scene code, not their pictures: each starts as a
// freshly loaded module and keeps to its own frames, interleaved, made in
// the middle of another's run, or seeking backward.
TEST_F(Frei0rPluginTest, InstancesInOneProcessEachGiveTheirOwnFrames) {
    const long frames = 200;
    const RendererFrames expected(frames, ShortScript);
    PluginInstance forward(plugin, 320, 200);
    PluginInstance backward(plugin, 320, 200);
    forward.SetString(Keys, ShortScript);
    backward.SetString(Keys, ShortScript);
    std::unique_ptr<PluginInstance> late;
    for (long number = 0; number < frames; ++number) {
        ASSERT_TRUE(forward.RgbAt(number) == expected.Frame(number)) << "forward " << number;
        if (number % 20 == 0) {
            const long back = frames - 1 - number;
            ASSERT_TRUE(backward.RgbAt(back) == expected.Frame(back)) << "backward " << back;
        }
        if (number == 100) {
            late = std::make_unique<PluginInstance>(plugin, 320, 200);
            late->SetString(Keys, ShortScript);
        }
        if (late) {
            ASSERT_TRUE(late->RgbAt(number - 100) == expected.Frame(number - 100))
                << "late " << number - 100;
        }
        // A probe of another size, made and gone, as hosts do.
        if (number % 50 == 0) PluginInstance(plugin, 640, 480).Update(0.1);
    }
}

// frei0r lets a host update different instances on different threads at
// once.
TEST_F(Frei0rPluginTest, InstancesOnThreadsAtOnceEachGiveTheirOwnFrames) {
    const long frames = 150;
    const RendererFrames expected(frames, ShortScript);
    std::vector<std::string> made[3];
    std::vector<std::thread> threads;
    for (auto& pictures : made)
        threads.emplace_back([&] {
            PluginInstance instance(plugin, 320, 200);
            instance.SetString(Keys, ShortScript);
            for (long number = 0; number < frames; ++number)
                pictures.push_back(instance.RgbAt(number));
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& pictures : made) {
        ASSERT_EQ(pictures.size(), static_cast<size_t>(frames)) << "instance " << &pictures - made;
        for (long number = 0; number < frames; ++number)
            ASSERT_TRUE(pictures[number] == expected.Frame(number)) << number;
    }
}

// The switches hold keys from the frame they are set on, as a script naming
// those frames does; frames made ahead with the switches as they were are
// not shown again once they have changed.
TEST_F(Frei0rPluginTest, SwitchesHoldKeysFromTheFrameTheyAreSetOn) {
    const long frames = 120;
    const RendererFrames expected(frames, "enter@20,up+left@40-59,down+right@60-70");
    PluginInstance instance(plugin, 320, 200);
    for (long number = 0; number < frames; ++number) {
        instance.SetBool(Reseed, number == 20);
        instance.SetBool(Up, number >= 40 && number < 60);
        instance.SetBool(Left, number >= 40 && number < 60);
        instance.SetBool(Down, number >= 60 && number <= 70);
        instance.SetBool(Right, number >= 60 && number <= 70);
        ASSERT_TRUE(instance.RgbAt(number) == expected.Frame(number)) << number;
    }

    const RendererFrames heldAfterASeek(291, "up@101-110");
    PluginInstance seeking(plugin, 320, 200);
    seeking.RgbAt(290);  // and a checkpoint at 256, made with no key held
    ASSERT_TRUE(seeking.RgbAt(100) == heldAfterASeek.Frame(100));
    seeking.SetBool(Up, 1.0);
    for (long number = 101; number <= 110; ++number) seeking.RgbAt(number);
    seeking.SetBool(Up, 0.0);
    EXPECT_TRUE(seeking.RgbAt(290) == heldAfterASeek.Frame(290));
}

// A new script changes only the frames from its first difference on: the
// ones before are kept, the ones after are made again.
TEST_F(Frei0rPluginTest, ANewScriptRemakesTheFramesItChanges) {
    const long frames = 280;
    const std::string before = "up@10-20,enter@200";
    const std::string after = "up@10-20,left@150-160,enter@210";
    const RendererFrames expectedBefore(frames, before);
    const RendererFrames expectedAfter(frames, after);
    PluginInstance instance(plugin, 320, 200);
    instance.SetString(Keys, before);
    ASSERT_TRUE(instance.RgbAt(frames - 1) == expectedBefore.Frame(frames - 1));
    instance.SetString(Keys, after);
    for (long number : {frames - 1L, 149L, 150L, 270L, 100L, 260L})
        ASSERT_TRUE(instance.RgbAt(number) == expectedAfter.Frame(number)) << number;
    instance.SetString(Keys, "");
    const RendererFrames plain(frames, "");
    ASSERT_TRUE(instance.RgbAt(frames - 1) == plain.Frame(frames - 1));
}

// Output pixel (x, y) of a width x height picture shows frame pixel
// ((2x + 1) * 320 / 2width, (2y + 1) * 200 / 2height), the one under its
// centre.
std::string NearestPixel(const std::string& frame, long x, long y, long width, long height) {
    const long column = (2 * x + 1) * 320 / (2 * width);
    const long row = (2 * y + 1) * 200 / (2 * height);
    return frame.substr((row * 320 + column) * 3, 3);
}

TEST_F(Frei0rPluginTest, OtherSizesShowTheFrameNearestNeighbour) {
    const long number = 75;
    const RendererFrames expected(number + 1, ShortScript);
    const std::string frame = expected.Frame(number);

    {
        PluginInstance triple(plugin, 960, 600);
        triple.SetString(Keys, ShortScript);
        const std::string picture = RgbOf(triple.Update(number / 70.0));
        for (long y = 0; y < 600; ++y)
            for (long x = 0; x < 960; ++x)
                ASSERT_EQ(
                    picture.compare((y * 960 + x) * 3, 3, frame, ((y / 3) * 320 + x / 3) * 3, 3), 0)
                    << "960 x 600 is three times: pixel " << x << ", " << y;
    }
    const struct { long width, height; } sizes[] = {{100, 63}, {1, 1}, {321, 199}, {8192, 4320}};
    for (const auto& size : sizes) {
        PluginInstance instance(plugin, static_cast<unsigned>(size.width),
                                static_cast<unsigned>(size.height));
        instance.SetString(Keys, ShortScript);
        ASSERT_TRUE(instance.Made()) << size.width << " x " << size.height;
        const std::string picture = RgbOf(instance.Update(number / 70.0));
        // Every pixel of the small ones; rows and columns spread over the large one.
        const long step = size.width > 1000 ? 97 : 1;
        for (long y = 0; y < size.height; y += step)
            for (long x = 0; x < size.width; x += step)
                ASSERT_EQ(picture.substr((y * size.width + x) * 3, 3),
                          NearestPixel(frame, x, y, size.width, size.height))
                    << size.width << " x " << size.height << ": pixel " << x << ", " << y;
        ASSERT_EQ(picture.substr(picture.size() - 3),
                  NearestPixel(frame, size.width - 1, size.height - 1, size.width, size.height));
    }
}

}  // namespace
}  // namespace kalto::test

namespace kalto::test {
namespace {

// What a host can ask that the plugin cannot serve: refused before any
// allocation (sizes), or shown as the bound allows (times), each said on
// one line, once.
TEST_F(Frei0rPluginTest, SizesAndTimesBeyondItsBoundsAreRefusedOrClampedAndSaidOnce) {
    const struct {
        unsigned width, height;
    } sizes[] = {{0, 200}, {320, 0}, {8193, 1}, {16384, 16384}, {4294967295u, 1}};
    for (const auto& size : sizes) {
        testing::internal::CaptureStderr();
        PluginInstance instance(plugin, size.width, size.height);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(instance.Made()) << size.width << " x " << size.height;
        EXPECT_NE(errors.find(std::to_string(size.width) + "x" + std::to_string(size.height) +
                              " picture is refused"),
                  std::string::npos)
            << errors;
    }

    const RendererFrames expected(6, "enter@3");
    const struct {
        const char* name;
        std::vector<double> times;  // in seconds, one call each
        std::string says;
        long shows;  // the frame the last call shows
    } times[] = {
        {"infinite", {2 / 70.0, INFINITY, INFINITY}, "is not a time", 2},
        {"minus infinite", {-INFINITY}, "is not a time", 0},
        {"not a number", {5 / 70.0, std::nan("")}, "is not a time", 5},
    };
    for (const auto& call : times) {
        SCOPED_TRACE(call.name);
        PluginInstance instance(plugin, 320, 200);
        instance.SetString(Keys, "enter@3");
        testing::internal::CaptureStderr();
        std::string shown;
        for (double time : call.times) shown = RgbOf(instance.Update(time));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(call.says), std::string::npos) << errors;
        EXPECT_TRUE(shown == expected.Frame(call.shows)) << "shows frame " << call.shows;
    }
}

// A long bad script is named by a short quote of its bad token, once.
TEST_F(Frei0rPluginTest, ALongBadScriptGivesOneShortMessage) {
    PluginInstance instance(plugin, 320, 200);
    testing::internal::CaptureStderr();
    instance.SetString(Keys, "enter@1," + std::string(131000, 'x') + "@5");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_LT(errors.size(), 300u) << errors.substr(0, 300);
    EXPECT_NE(errors.find("\"" + std::string(40, 'x') + "...\""), std::string::npos) << errors;
    EXPECT_EQ(instance.GetString(Keys), "");
}

}  // namespace
}  // namespace kalto::test
