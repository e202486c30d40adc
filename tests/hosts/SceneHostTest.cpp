// The host library's side of the contract, against a scene that records
// what is asked of it: the order of the calls in the frame loop, frame 0 as
// the start-up picture, and the host services answering for the host.
#include <gtest/gtest.h>
#include <ostrel/HostServices.h>

#include <string>
#include <utility>
#include <vector>

#include "SceneHost.h"

namespace kalto {
namespace {

// What the module does with the HostView's window off Windows.
const KaltoHostServices& ServicesOf(const ostrel::HostView* view) {
    // The view's window field carries a pointer to the KaltoHostServices table, so the scene
    // reaches the host through the view alone. The cast is valid only for a view whose window was
    // filled that way.
    return *static_cast<const KaltoHostServices*>(view->window);
}

// Writes its call count into pixel 0 and records every call, with the
// keys the host services report while it runs.
class RecordingScene : public ostrel::Scene {
public:
    // A reference, so the vector must outlive the scene. Two scenes can share one log, and their
    // entries then interleave in call order.
    std::vector<std::string>& log;
    explicit RecordingScene(std::vector<std::string>& calls) : log(calls) {}

    void SetHost(ostrel::HostView* view) override {
        // The base call comes first because Attach and HeldKeys reach the services through host
        // later.
        Scene::SetHost(view);
        log.push_back("SetHost");
    }
    void Attach(uint8_t* pixels) override {
        Scene::Attach(pixels);
        // As the module does: colours, a repaint request, then the picture.
        host->bitmapInfo->bmiColors[255].rgbGreen = 255;
        // The request is made before this call logs itself, so "repaint" stands between "SetHost"
        // and "Attach" in the expected log.
        ServicesOf(host).repaint(ServicesOf(host).context);
        // Each Step adds one to this start value, so frame n shows 100 + n, and a skipped or
        // doubled step shows up as a wrong pixel.
        frame[0] = 100;
        log.push_back("Attach");
    }
    void Step() override {
        ++frame[0];
        // The keys are read while the step runs, so the entry proves they were already held when
        // Step was called, not set afterwards.
        log.push_back("Step" + HeldKeys());
    }
    // The frame-loop test expects no "Pan" entry, so a loop that called this instead of PanPoll
    // would fail there.
    void Pan(int32_t, int32_t) override { log.push_back("Pan"); }
    void PanPoll() override { log.push_back("PanPoll" + HeldKeys()); }

private:
    std::string HeldKeys() const {
        const KaltoHostServices& services = ServicesOf(host);
        std::string keys;
        // The order of this table fixes the order of the names in the log: KeyUp | KeyRight gives
        // " up right" and KeyDown | KeyLeft gives " down left", however the bits are combined.
        const std::pair<int, const char*> names[] = {{KALTO_VK_RETURN, " enter"},
                                                     {KALTO_VK_UP, " up"},
                                                     {KALTO_VK_DOWN, " down"},
                                                     {KALTO_VK_LEFT, " left"},
                                                     {KALTO_VK_RIGHT, " right"}};
        for (const auto& [code, name] : names)
            if (services.keyDown(services.context, code)) keys += name;
        return keys;
    }
};

TEST(SceneHostTest, FrameLoopHoldsKeysThenStepsThenPansThenShows) {
    std::vector<std::string> log;
    RecordingScene scene(log);
    SceneHost host(scene);
    // Set before the loop runs, since the only repaint request comes from Attach during the start.
    host.SetRepaintHandler([&] { log.push_back("repaint"); });
    // Indexed by frame number. The entry for frame 0 leaves no trace in the log, because no step
    // comes before the start-up picture.
    const KeySet keys[] = {0, KeyEnter, KeyUp | KeyRight, KeyDown | KeyLeft};
    RunFrames(
        host, 4, [&](long number) { return keys[number]; },
        [&](const SceneHost& shown) {
            log.push_back("show " + std::to_string(shown.FrameNumber()) + " pixel " +
                          std::to_string(shown.Frame()[0]));
            return true;
        });
    // Four frames are the start-up picture and three steps, so the last one shown is frame 3 with
    // pixel 100 + 3 = 103.
    EXPECT_EQ(
        log, (std::vector<std::string>{"SetHost", "repaint", "Attach", "show 0 pixel 100",  //
                                       "Step enter", "PanPoll enter", "show 1 pixel 101",   //
                                       "Step up right", "PanPoll up right", "show 2 pixel 102",
                                       "Step down left", "PanPoll down left", "show 3 pixel 103"}));
    EXPECT_EQ(host.Colours()[255].rgbGreen, 255) << "the scene writes the host's colour table";
}

TEST(SceneHostTest, FrameLoopStopsWhenShowingFails) {
    std::vector<std::string> log;
    RecordingScene scene(log);
    SceneHost host(scene);
    long shown = 0;
    // The first show gives 1 < 2 and goes on, the second gives 2 < 2 and stops. The loop therefore
    // ends on frame 1, without a further step, although ten frames were asked for.
    RunFrames(
        host, 10, [](long) { return KeySet{0}; }, [&](const SceneHost&) { return ++shown < 2; });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(host.FrameNumber(), 1);
}

TEST(SceneHostTest, EachHostsServicesAnswerForItsOwnSceneOnly) {
    std::vector<std::string> log;
    RecordingScene first(log), second(log);
    SceneHost left(first), enter(second);
    int leftRepaints = 0, enterRepaints = 0;
    left.SetRepaintHandler([&] { ++leftRepaints; });
    enter.SetRepaintHandler([&] { ++enterRepaints; });
    left.Start();
    enter.Start();
    // The keys stay held after Advance returns, which is what lets the checks below ask for them
    // outside a step.
    left.Advance(KeyLeft);
    enter.Advance(KeyEnter);
    const KaltoHostServices& leftServices = left.Services();
    const KaltoHostServices& enterServices = enter.Services();
    EXPECT_EQ(leftServices.version, unsigned{KALTO_HOST_SERVICES_VERSION});
    EXPECT_TRUE(leftServices.keyDown(leftServices.context, KALTO_VK_LEFT));
    EXPECT_FALSE(leftServices.keyDown(leftServices.context, KALTO_VK_RETURN));
    EXPECT_FALSE(leftServices.keyDown(leftServices.context, 'L'))
        << "keys no scene listens to are never down";
    EXPECT_TRUE(enterServices.keyDown(enterServices.context, KALTO_VK_RETURN));
    EXPECT_FALSE(enterServices.keyDown(enterServices.context, KALTO_VK_LEFT));
    // The one request comes from each scene's own Attach. A handler shared between the hosts would
    // leave one count at 2 and the other at 0.
    EXPECT_EQ(leftRepaints, 1);
    EXPECT_EQ(enterRepaints, 1);

    KaltoPaletteEntry palette[256];
    // Filled with values other than zero first, so the zeros checked below can only come from the
    // call.
    for (KaltoPaletteEntry& entry : palette) entry = {1, 2, 3, 4};
    leftServices.systemPalette(leftServices.context, palette);
    for (const KaltoPaletteEntry& entry : palette)
        ASSERT_TRUE(entry.red == 0 && entry.green == 0 && entry.blue == 0 && entry.flags == 0)
            << "a true-colour display has a black system palette";
}

}  // namespace
}  // namespace kalto
