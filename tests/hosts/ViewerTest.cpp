// kalto-view on a virtual X display: it runs and quits on its own, and a
// key held down on its window reaches the scene. Unattended, in a window
// the test makes as a screensaver daemon would: it shows the renderer's
// frames there, follows the window's size, and ends when told to or when
// the window or the display goes.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "FramePixels.h"
#include "Pictures.h"
#include "Process.h"
#include "TestWindow.h"

namespace kalto::test {
namespace {

const std::string Viewer = KALTO_VIEW_PATH;

// An X server of the test's own on a free display; ended with the test.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartServer("1280x1024x24");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Under AddressSanitizer, the system libraries SDL loads and unloads
        // (libX11, D-Bus, the GL driver) leave allocations that show up as
        // leaks without a trace into this project. The viewer alone runs
        // without leak detection; the host library it shares with the
        // renderer is checked for leaks in the renderer's tests.
        const char* options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(),
               1);
    }

    // Starts the X server, with one screen of this size and depth, in place
    // of any the test had.
    void StartServer(const std::string& screen) {
        server.reset();
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        server = std::make_unique<ChildProcess>(
            // -noreset: the server would otherwise reset, refusing
            // connections for a moment, whenever its last client leaves.
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                     "tcp", "-noreset"},
            "", folder / "xvfb.log", pipeEnds[1]);
        close(pipeEnds[1]);
        std::string number;
        pollfd ready{pipeEnds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) == 1 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        ASSERT_TRUE(server->Started());
        ASSERT_FALSE(number.empty())
            << "Xvfb gave no display: " << ReadWholeFile(folder / "xvfb.log");
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    // Runs xdotool; its standard output.
    std::string XdoTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        const Outcome run = RunToEnd(arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        return run.output;
    }

    // The lines the viewer has printed so far, once there are `count`
    // (or HangSeconds have passed).
    std::string WaitForLines(const std::string& file, size_t count) {
        std::string text;
        WaitUntil([&] {
            text = ReadWholeFile(file);
            return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= count;
        });
        return text;
    }

    TemporaryFolder folder;
    std::unique_ptr<ChildProcess> server;
};

TEST_F(ViewerTest, RunsTheGivenFramesAndQuits) {
    ChildProcess viewer({Viewer, "--frames", "140"}, folder / "out", folder / "err");
    ASSERT_TRUE(viewer.Started());
    EXPECT_EQ(viewer.Wait(HangSeconds), 0) << ReadWholeFile(folder / "err");
}

// The window is the one the desktop entry names (StartupWMClass), and it
// carries the viewer's icon.
TEST_F(ViewerTest, WindowHasTheDesktopEntrysClassAndTheIcon) {
    std::string entryClass;
    std::istringstream entry(ReadWholeFile(KALTO_DESKTOP_ENTRY_PATH));
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("StartupWMClass=", 0) == 0) entryClass = line.substr(line.find('=') + 1);
    ASSERT_FALSE(entryClass.empty()) << KALTO_DESKTOP_ENTRY_PATH << " has no StartupWMClass";
    ChildProcess viewer({Viewer}, folder / "out", folder / "err");
    ASSERT_TRUE(viewer.Started());
    // The viewer makes its window again when it falls back from the GPU
    // to its own drawing: the window asked about is the one still there.
    std::string id;
    Outcome properties{};
    const bool answered = WaitUntil([&] {
        const Outcome search = RunToEnd(
            {"xdotool", "search", "--onlyvisible", "--limit", "1", "--name", "^kalto-view"});
        if (search.status != 0 || search.output.empty()) return false;
        id = search.output.substr(0, search.output.find('\n'));
        properties = RunToEnd({"xprop", "-id", id, "WM_CLASS", "_NET_WM_ICON"});
        return properties.status == 0;
    });
    ASSERT_TRUE(answered) << "no window of the viewer's answered: " << properties.errors;
    XdoTool({"windowfocus", "--sync", id});
    XdoTool({"key", "Escape"});
    EXPECT_EQ(viewer.Wait(30), 0) << ReadWholeFile(folder / "err");
    EXPECT_NE(properties.output.find("WM_CLASS(STRING) = \"" + entryClass + "\", \"" + entryClass +
                                     "\"\n"),
              std::string::npos)
        << properties.output.substr(0, 200);
    EXPECT_NE(properties.output.find("Icon (48 x 48)"), std::string::npos)
        << properties.output.substr(0, 200);
}

// Paused, so that each Space makes exactly one frame: frame 1 without a
// key, then frame 2 with Enter held down, the first re-seed after start-up
// and so pattern 1. F12 saves each of them in the pictures folder that the
// user's user-dirs.dirs names, as xdg-user-dir does.
TEST_F(ViewerTest, HeldEnterReachesTheScene) {
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_directories(folder / "Shots");
    std::ofstream(folder / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
    setenv("HOME", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ChildProcess viewer({Viewer, "--paused"}, folder / "out", folder / "err");
    ASSERT_TRUE(viewer.Started());
    const std::string window =
        XdoTool({"search", "--sync", "--limit", "1", "--name", "^kalto-view"});
    ASSERT_FALSE(window.empty());
    const std::string id = window.substr(0, window.find('\n'));
    XdoTool({"windowfocus", "--sync", id});
    XdoTool({"key", "--delay", "100", "space", "F12"});
    WaitForLines(folder / "out", 1);
    XdoTool({"keydown", "Return", "sleep", "0.2", "key", "--delay", "100", "space", "F12"});
    const std::string both = WaitForLines(folder / "out", 2);
    XdoTool({"keyup", "Return", "key", "Escape"});
    EXPECT_EQ(viewer.Wait(HangSeconds), 0) << ReadWholeFile(folder / "err");

    EXPECT_EQ(both, "kalto-view: saved " + (folder / "Shots/kalto-frame-000001.png") +
                        "\nkalto-view: saved " + (folder / "Shots/kalto-frame-000002.png") + "\n");
    Picture withoutKey, withEnter;
    ASSERT_TRUE(ReadPng(folder / "Shots/kalto-frame-000001.png", withoutKey));
    ASSERT_TRUE(ReadPng(folder / "Shots/kalto-frame-000002.png", withEnter));
    EXPECT_FALSE(RowZeroIsStripes(withoutKey)) << "no key: a filter step";
    EXPECT_TRUE(RowZeroIsStripes(withEnter)) << "Enter held: re-seeded with pattern 1";
}

// --reseed and --pan in the viewer's own window: paused, Space makes frames
// 1 and 2 and F12 saves each; at 2 fps a re-seed every second falls on
// frame 2, and the arrows are held on both: the renderer's frame 2 with
// those keys.
TEST_F(ViewerTest, HoldsTheKeysItsOptionsName) {
    ChildProcess viewer({Viewer, "--paused", "--fps", "2", "--reseed", "1", "--pan", "up+right",
                         "--save-folder", folder.Path()},
                        folder / "out", folder / "err");
    ASSERT_TRUE(viewer.Started());
    const std::string window =
        XdoTool({"search", "--sync", "--limit", "1", "--name", "^kalto-view"});
    ASSERT_FALSE(window.empty());
    XdoTool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});
    // One frame and its picture at a time, whatever the frame rate.
    for (size_t frame = 1; frame <= 2; ++frame) {
        XdoTool({"key", "--delay", "100", "space", "F12"});
        WaitForLines(folder / "out", frame);
    }
    XdoTool({"key", "Escape"});
    EXPECT_EQ(viewer.Wait(HangSeconds), 0) << ReadWholeFile(folder / "err");

    const Outcome render = RunToEnd({KALTO_RENDER_PATH, "--frames", "3", "--keys",
                                     "enter@2,up+right@1-2", "--png", folder / "rendered"});
    ASSERT_EQ(render.status, 0) << render.errors;
    Picture shown, rendered;
    ASSERT_TRUE(ReadPng(folder / "kalto-frame-000002.png", shown));
    ASSERT_TRUE(ReadPng(folder / "rendered/frame-000002.png", rendered));
    EXPECT_TRUE(shown.pixels == rendered.pixels && shown.colours == rendered.colours);
}

// F12 on a frame already saved keeps the file and says so on standard
// error, naming no option the viewer does not have.
TEST_F(ViewerTest, KeepsAFrameFileThatExists) {
    std::ofstream(folder / "kalto-frame-000000.png") << "mine";
    ChildProcess viewer({Viewer, "--paused", "--save-folder", folder.Path()}, folder / "out",
                        folder / "err");
    ASSERT_TRUE(viewer.Started());
    const std::string window =
        XdoTool({"search", "--sync", "--limit", "1", "--name", "^kalto-view"});
    ASSERT_FALSE(window.empty());
    XdoTool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});
    XdoTool({"key", "--delay", "100", "F12"});
    const std::string errors = WaitForLines(folder / "err", 1);
    XdoTool({"key", "Escape"});
    EXPECT_EQ(viewer.Wait(HangSeconds), 0) << errors;
    EXPECT_EQ(errors,
              "kalto-view: " + (folder / "kalto-frame-000000.png") + ": exists, not overwritten\n");
    EXPECT_EQ(ReadWholeFile(folder / "out"), "");
    EXPECT_EQ(ReadWholeFile(folder / "kalto-frame-000000.png"), "mine");
}

// Refused before any window is made.
TEST(ViewerOptionsTest, RefusesRepeatedAndEmptyOptions) {
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--scale", "2", "--scale", "3"}, "kalto-view: --scale is given twice"},
        {{"--module", ""}, "kalto-view: --module needs a value, not an empty one"},
        {{"--fps", "+70"}, "kalto-view: --fps takes a whole number from 1 to 1000, not \"+70\""},
        {{"--module", "--paused"},
         "kalto-view: --module needs a file name, not the option --paused"},
    };
    for (const auto& refused : cases) {
        std::vector<std::string> command = refused.options;
        command.insert(command.begin(), Viewer);
        const Outcome run = RunToEnd(command);
        EXPECT_EQ(run.status, 2) << refused.message;
        EXPECT_EQ(run.errors.rfind(refused.message, 0), 0u) << run.errors;
    }
}

// Unattended ----------------------------------------------------------------

const std::string Renderer = KALTO_RENDER_PATH;
constexpr size_t FrameBytes = RgbFrameSize;

struct Rect {
    int x, y, width, height;
};

// The last of `frames` frames the renderer makes with these keys, rgb24.
std::vector<uint8_t> RenderedFrame(long frames, const std::string& keys = "") {
    TemporaryFolder folder;
    std::vector<std::string> command{Renderer, "--frames", std::to_string(frames), "--raw",
                                     folder / "frames.rgb"};
    if (!keys.empty()) command.insert(command.end(), {"--keys", keys});
    const Outcome run = RunToEnd(command);
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string all = ReadWholeFile(folder / "frames.rgb");
    if (all.size() < FrameBytes) return {};
    return std::vector<uint8_t>(all.end() - FrameBytes, all.end());
}

// "" when `shown` is `frame` scaled into `picture` by nearest neighbour
// with black around it; otherwise what is wrong, at the first wrong pixel.
// A shown pixel may be any source pixel under its own area: for whole
// scales exactly one, for a shrink any of the few it covers.
// Pixels in `ignored` are left out.
std::string Difference(const WindowPixels& shown, const std::vector<uint8_t>& frame,
                       const Rect& picture, const Rect& ignored = {0, 0, 0, 0}) {
    if (frame.size() != FrameBytes) return "no frame to compare with";
    const auto hex = [](const uint8_t* rgb) {
        char text[8];
        std::snprintf(text, sizeof text, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        return std::string(text);
    };
    static const uint8_t black[3] = {0, 0, 0};
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const uint8_t* seen = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
            if (x >= ignored.x && x < ignored.x + ignored.width && y >= ignored.y &&
                y < ignored.y + ignored.height)
                continue;
            const auto where = [&] { return std::to_string(x) + "," + std::to_string(y) + ": "; };
            const int px = x - picture.x;
            const int py = y - picture.y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                if (std::memcmp(seen, black, 3) != 0)
                    return where() + hex(seen) + " where the bars should be black";
                continue;
            }
            const int firstColumn = px * ostrel::FrameWidth / picture.width;
            const int lastColumn = ((px + 1) * ostrel::FrameWidth - 1) / picture.width;
            const int firstRow = py * ostrel::FrameHeight / picture.height;
            const int lastRow = ((py + 1) * ostrel::FrameHeight - 1) / picture.height;
            bool found = false;
            std::string candidates;
            for (int row = firstRow; row <= lastRow; ++row)
                for (int column = firstColumn; column <= lastColumn; ++column) {
                    const uint8_t* source =
                        &frame[(static_cast<size_t>(row) * ostrel::FrameWidth + column) * 3];
                    found = found || std::memcmp(seen, source, 3) == 0;
                    if (!found) candidates += " " + hex(source);
                }
            if (!found) return where() + hex(seen) + " where the frame has" + candidates;
        }
    return "";
}

// An X server of the test's own, as for the window tests above.
class UnattendedViewerTest : public ViewerTest {
protected:
    // Waits for `window` to show `frame` in `picture`, then makes sure it
    // still does a little later: the viewer holds its last frame. "" or the
    // last difference seen.
    std::string WaitForPicture(const TestWindow& window, const std::vector<uint8_t>& frame,
                               const Rect& picture, const Rect& ignored = {0, 0, 0, 0}) {
        std::string difference;
        if (!WaitUntil([&] {
                difference = Difference(window.Read(), frame, picture, ignored);
                return difference.empty();
            }))
            return difference;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        difference = Difference(window.Read(), frame, picture, ignored);
        return difference.empty() ? "" : "changed after it was shown: " + difference;
    }

    // Waits for the viewer to draw anything into `window`.
    bool WaitForDrawing(const TestWindow& window) {
        return WaitUntil([&] {
            const WindowPixels pixels = window.Read();
            const size_t middle =
                (static_cast<size_t>(pixels.height / 2) * pixels.width + pixels.width / 2) * 3;
            return pixels.rgb.size() > middle &&
                   std::memcmp(&pixels.rgb[middle], TestWindow::Background, 3) != 0;
        });
    }

    // Whether `window` shows nothing but its own background.
    static bool Untouched(const TestWindow& window) {
        const WindowPixels pixels = window.Read();
        for (size_t at = 0; at < pixels.rgb.size(); at += 3)
            if (std::memcmp(&pixels.rgb[at], TestWindow::Background, 3) != 0) return false;
        return !pixels.rgb.empty();
    }
};

// Frame 29 (the 30th) stays in the window, redrawn at each size: a whole-
// number scale with black bars, and shrunk below 1x for a small preview;
// by the viewer's own drawing and through the GPU's renderer (on this
// display, OpenGL done in software) alike.
TEST_F(UnattendedViewerTest, ShowsTheFrameInTheWindowAtEachSize) {
    const std::vector<uint8_t> frame = RenderedFrame(30);
    const struct {
        int width, height;
        Rect picture;
    } sizes[] = {
        {640, 400, {0, 0, 640, 400}},     // 2x, filling it
        {1000, 700, {20, 50, 960, 600}},  // 3x with bars all round
        {160, 100, {0, 0, 160, 100}},     // 0.5x
        {200, 150, {0, 12, 200, 125}},    // 0.625x with bars above and below
    };
    for (const std::string renderer : {"software", "gpu"}) {
        auto window = TestWindow::Make(640, 400);
        ASSERT_NE(window, nullptr);
        ChildProcess viewer(
            {Viewer, "--window-id", window->HexId(), "--frames", "30", "--renderer", renderer}, "",
            folder / "err");
        ASSERT_TRUE(viewer.Started());
        for (const auto& size : sizes) {
            window->Resize(size.width, size.height);
            EXPECT_EQ(WaitForPicture(*window, frame, size.picture), "")
                << renderer << ", " << size.width << "x" << size.height << "\n"
                << ReadWholeFile(folder / "err");
        }
    }
}

// Enter for one frame every second (--fps 140: frame 140), and the arrows
// on every frame: the renderer's frame with those keys.
TEST_F(UnattendedViewerTest, ReseedsAndPansByItself) {
    auto window = TestWindow::Make(320, 200);
    ASSERT_NE(window, nullptr);
    ChildProcess viewer({Viewer, "--window-id", window->HexId(), "--frames", "150", "--fps", "140",
                         "--reseed", "1", "--pan", "up+right"},
                        "", folder / "err");
    ASSERT_TRUE(viewer.Started());
    EXPECT_EQ(
        WaitForPicture(*window, RenderedFrame(150, "enter@140,up+right@1-149"), {0, 0, 320, 200}),
        "")
        << ReadWholeFile(folder / "err");
}

// --root draws into the window $XSCREENSAVER_WINDOW names, as a screensaver
// daemon starts it, or else into the root window; a --window-id given as
// well (a settings program's preview) wins.
TEST_F(UnattendedViewerTest, RootMeansTheScreensaversWindow) {
    const std::vector<uint8_t> frame = RenderedFrame(5);
    const auto drawsInto = [&](const std::string& environment,
                               const std::vector<std::string>& options, const TestWindow& window,
                               const Rect& picture) {
        if (environment.empty())
            unsetenv("XSCREENSAVER_WINDOW");
        else
            setenv("XSCREENSAVER_WINDOW", environment.c_str(), 1);
        std::vector<std::string> command{Viewer, "--frames", "5"};
        command.insert(command.end(), options.begin(), options.end());
        ChildProcess viewer(command, "", folder / "err");
        unsetenv("XSCREENSAVER_WINDOW");
        EXPECT_TRUE(viewer.Started());
        return WaitForPicture(window, frame, picture) + ReadWholeFile(folder / "err");
    };
    {
        // Side by side: a window reads back only where nothing covers it. The
        // preview first, while the daemon's window is still blank.
        auto daemons = TestWindow::Make(640, 400);
        auto preview = TestWindow::Make(320, 200, 700, 0);
        ASSERT_TRUE(daemons && preview);
        EXPECT_EQ(
            drawsInto(daemons->HexId(), {"--root", "--window-id", std::to_string(preview->Id())},
                      *preview, {0, 0, 320, 200}),
            "");
        EXPECT_TRUE(Untouched(*daemons)) << "--window-id wins, yet the daemon's window was drawn";
        EXPECT_EQ(drawsInto(daemons->HexId(), {"--root"}, *daemons, {0, 0, 640, 400}), "");
    }
    auto root = TestWindow::Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(drawsInto("", {"--root"}, *root, {0, 112, 1280, 800}), "");
}

// Where it cannot draw it says so in one line and exits 1, at once: with no
// display (SDL would first print a message of its own), into an input-only
// window (every drawing request would be refused, 70 times a second), on a
// screen of 8-bit colour indices (the picture would stay black).
TEST_F(UnattendedViewerTest, RefusesToDrawWhereItCannot) {
    const struct {
        std::string screen;
        bool inputOnly;  // --window-id names such a window
        std::vector<std::string> options;
        std::string message;  // WINDOW for the window's id
    } cases[] = {
        {"1280x1024x24",
         false,
         {"env", "-u", "DISPLAY", "-u", "SDL_VIDEODRIVER", "-u", "XDG_RUNTIME_DIR", Viewer},
         "kalto-view: no display to open a window on: DISPLAY is not set (kalto-render records "
         "without one)\n"},
        {"1280x1024x24",
         true,
         {Viewer, "--window-id", "WINDOW"},
         "kalto-view: window WINDOW is input-only: nothing can be drawn on it\n"},
        {"1280x1024x8",
         false,
         {Viewer, "--root"},
         "kalto-view: cannot draw on window WINDOW: its visual is 8-bit PseudoColor, and "
         "kalto-view draws on TrueColor of 15 bits or more\n"},
        {"1280x1024x8",
         false,
         {Viewer},
         "kalto-view: cannot draw on the screen: its visual is 8-bit PseudoColor, and kalto-view "
         "draws on TrueColor of 15 bits or more\n"},
    };
    const auto replace = [](std::string text, const std::string& id) {
        const size_t at = text.find("WINDOW");
        return at == std::string::npos ? text : text.replace(at, 6, id);
    };
    for (const auto& c : cases) {
        if (c.screen != "1280x1024x24") StartServer(c.screen);
        std::unique_ptr<TestWindow> window =
            c.inputOnly ? TestWindow::MakeInputOnly(320, 200) : TestWindow::Root();
        ASSERT_NE(window, nullptr);
        std::vector<std::string> command;
        for (const std::string& word : c.options) command.push_back(replace(word, window->HexId()));
        ChildProcess viewer(command, "", folder / "err");
        ASSERT_TRUE(viewer.Started());
        const std::string what = c.screen + ": " + replace(c.options.back(), window->HexId());
        EXPECT_EQ(viewer.Wait(HangSeconds), 1) << what;
        const std::string errors = ReadWholeFile(folder / "err");
        EXPECT_EQ(errors, replace(c.message, window->HexId())) << what;
    }
}

// SIGTERM and SIGINT end it by the same signal, in another program's window
// and in its own, whenever it comes (a viewer that sleeps through it is
// still running at the end of the wait).
TEST_F(UnattendedViewerTest, EndsByTheSignalItIsSent) {
    const struct {
        int signal;
        bool ownWindow;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}, {SIGINT, true}};
    for (const auto& run : cases) {
        // A fresh window each time, blank until this viewer draws.
        auto window = TestWindow::Make(320, 200);
        ASSERT_NE(window, nullptr);
        const std::string what = std::string(strsignal(run.signal)) +
                                 (run.ownWindow ? ", own window" : ", given window");
        std::vector<std::string> command{Viewer};
        if (!run.ownWindow) command.insert(command.end(), {"--window-id", window->HexId()});
        ChildProcess viewer(command, "", folder / "err");
        ASSERT_TRUE(viewer.Started());
        if (run.ownWindow)
            XdoTool({"search", "--sync", "--limit", "1", "--name", "^kalto-view"});
        else
            ASSERT_TRUE(WaitForDrawing(*window)) << what;
        ASSERT_TRUE(viewer.Signal(run.signal));
        const int status = viewer.WaitForStatus(HangSeconds);
        ASSERT_NE(status, -1) << what << ": still running";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == run.signal)
            << what << ": status " << status << "\n"
            << ReadWholeFile(folder / "err");
    }
}

// Never left running: destroying its window ends it, and so does losing
// the display.
TEST_F(UnattendedViewerTest, EndsWhenTheWindowOrTheDisplayGoes) {
    {
        auto window = TestWindow::Make(320, 200);
        ASSERT_NE(window, nullptr);
        ChildProcess viewer({Viewer, "--window-id", window->HexId()}, "", folder / "err");
        ASSERT_TRUE(WaitForDrawing(*window));
        window->Destroy();
        EXPECT_EQ(viewer.Wait(HangSeconds), 0) << "window destroyed\n"
                                               << ReadWholeFile(folder / "err");
    }
    // The root window: the frame held there shows it is running.
    const std::vector<uint8_t> frame = RenderedFrame(5);
    ChildProcess viewer({Viewer, "--root", "--frames", "5"}, "", folder / "err");
    {
        auto root = TestWindow::Root();
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(WaitForPicture(*root, frame, {0, 112, 1280, 800}), "");
    }
    server.reset();
    EXPECT_EQ(viewer.Wait(HangSeconds), 1) << "display gone\n" << ReadWholeFile(folder / "err");
}

// Debian's screensaver daemon starts the viewer as its configuration says,
// with options spelt as the hacks' are, in its own window, which the viewer
// fills, with the frame rate over the lower left corner (white, a colour
// the scene's green never is); it ends the viewer with SIGTERM when the
// screen is unblanked, and the viewer ends by that signal.
TEST_F(UnattendedViewerTest, RunsUnderTheScreensaverDaemon) {
    // The daemon's graphics helper ends without waiting for the saver it
    // ended; the saver then comes to this process to be waited for.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The daemon starts no saver as root: then it runs as nobody, with a copy
    // of the viewer and the module where nobody can read them.
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    ASSERT_TRUE(geteuid() != 0 || nobody != nullptr) << "no user nobody";
    namespace fs = std::filesystem;
    const std::string bin = folder / "bin";
    const std::string home = folder / "home";
    fs::create_directories(bin);
    fs::create_directories(home);
    fs::copy_file(Viewer, bin + "/kalto-view");
    fs::copy_file(OSTREL_MODULE_PATH, bin + "/Ostrel.Kalto.so");
    std::ofstream(home + "/.xscreensaver")
        << "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
           "dpmsEnabled: False\n"
           "programs: \"Ostrel\" " +
               bin + "/kalto-view -root -frames 5 -fps \\n\n";
    std::vector<std::string> command{"xscreensaver", "-no-splash", "-verbose"};
    if (nobody != nullptr) {
        chmod(folder.Path().c_str(), 0755);
        for (const std::string& path : {home, home + "/.xscreensaver"})
            ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        command.insert(command.begin(),
                       {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
    }
    const char* ownHome = std::getenv("HOME");
    const std::string keptHome = ownHome ? ownHome : "";
    setenv("HOME", home.c_str(), 1);
    ChildProcess daemon(command, folder / "daemon.out", folder / "daemon.log");
    setenv("HOME", keptHome.c_str(), 1);
    ASSERT_TRUE(daemon.Started());

    // Blank the screen as soon as the daemon answers.
    Outcome blank{-1, "", ""};
    WaitUntil([&] {
        blank = RunToEnd({"xscreensaver-command", "-activate"});
        return blank.status == 0;
    });
    ASSERT_EQ(blank.status, 0) << blank.errors << ReadWholeFile(folder / "daemon.log");
    auto root = TestWindow::Root();
    ASSERT_NE(root, nullptr);
    const Rect overlay{0, 812, 320, 100};
    EXPECT_EQ(WaitForPicture(*root, RenderedFrame(5), {0, 112, 1280, 800}, overlay), "")
        << ReadWholeFile(folder / "daemon.log");
    const WindowPixels shown = root->Read();
    size_t white = 0;
    for (int y = overlay.y; y < overlay.y + overlay.height; ++y)
        for (int x = overlay.x; x < overlay.x + overlay.width; ++x) {
            const uint8_t* pixel = &shown.rgb[(static_cast<size_t>(y) * shown.width + x) * 3];
            white += pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
        }
    EXPECT_GT(white, 0u) << "no frame rate shown";

    const Outcome unblank = RunToEnd({"xscreensaver-command", "-deactivate"});
    EXPECT_EQ(unblank.status, 0) << unblank.errors;
    // The log names the saver's process: forked "COMMAND" in pid N on window W.
    int status = -1;
    pid_t saver = 0;
    WaitUntil([&] {
        const std::string log = ReadWholeFile(folder / "daemon.log");
        const size_t forked = log.find("/kalto-view -root -frames 5 -fps\" in pid ");
        if (forked != std::string::npos)
            saver = static_cast<pid_t>(std::atol(log.c_str() + log.find(" pid ", forked) + 5));
        int seen = 0;
        if (saver > 0 && waitpid(saver, &seen, WNOHANG) == saver) status = seen;
        return status != -1;
    });
    ASSERT_GT(saver, 0) << ReadWholeFile(folder / "daemon.log");
    ASSERT_NE(status, -1) << "the saver did not end\n" << ReadWholeFile(folder / "daemon.log");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "status " << status << "\n"
        << ReadWholeFile(folder / "daemon.log");
}

}  // namespace
}  // namespace kalto::test
