// kalto-view on a virtual X display: it runs and quits on its own, and a
// key held down on its window reaches the scene.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "Pictures.h"
#include "Process.h"

namespace kalto::test {
namespace {

const std::string Viewer = KALTO_VIEW_PATH;

// An X server of the test's own on a free display; ended with the test.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"},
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

    // Runs xdotool; its standard output.
    std::string XdoTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        const Outcome run = RunToEnd(arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        return run.output;
    }

    // The lines the viewer has printed so far, waiting up to ten seconds
    // for the `count`th.
    std::string WaitForLines(const std::string& file, size_t count) {
        std::string text;
        for (int tries = 0; tries < 1000; ++tries) {
            text = ReadWholeFile(file);
            size_t lines = 0;
            for (char c : text) lines += c == '\n';
            if (lines >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    TemporaryFolder folder;
    std::unique_ptr<ChildProcess> server;
};

TEST_F(ViewerTest, RunsTheGivenFramesAndQuits) {
    ChildProcess viewer({Viewer, "--frames", "140"}, folder / "out", folder / "err");
    ASSERT_TRUE(viewer.Started());
    EXPECT_EQ(viewer.Wait(60), 0) << ReadWholeFile(folder / "err");
}

// Paused, so that each Space makes exactly one frame: frame 1 without a
// key, then frame 2 with Enter held down, the first re-seed after start-up
// and so pattern 1. F12 saves each of them.
TEST_F(ViewerTest, HeldEnterReachesTheScene) {
    ChildProcess viewer({Viewer, "--paused"}, folder / "out", folder / "err", -1, folder.Path());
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
    EXPECT_EQ(viewer.Wait(30), 0) << ReadWholeFile(folder / "err");

    EXPECT_EQ(both, "kalto-view: saved " + (folder / "kalto-frame-000001.png") +
                        "\nkalto-view: saved " + (folder / "kalto-frame-000002.png") + "\n");
    Picture withoutKey, withEnter;
    ASSERT_TRUE(ReadPng(folder / "kalto-frame-000001.png", withoutKey));
    ASSERT_TRUE(ReadPng(folder / "kalto-frame-000002.png", withEnter));
    EXPECT_FALSE(RowZeroIsStripes(withoutKey)) << "no key: a filter step";
    EXPECT_TRUE(RowZeroIsStripes(withEnter)) << "Enter held: re-seeded with pattern 1";
}

// F12 on a frame already saved keeps the file and says so on standard
// error, naming no option the viewer does not have.
TEST_F(ViewerTest, KeepsAFrameFileThatExists) {
    std::ofstream(folder / "kalto-frame-000000.png") << "mine";
    ChildProcess viewer({Viewer, "--paused"}, folder / "out", folder / "err", -1, folder.Path());
    ASSERT_TRUE(viewer.Started());
    const std::string window =
        XdoTool({"search", "--sync", "--limit", "1", "--name", "^kalto-view"});
    ASSERT_FALSE(window.empty());
    XdoTool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});
    XdoTool({"key", "--delay", "100", "F12"});
    const std::string errors = WaitForLines(folder / "err", 1);
    XdoTool({"key", "Escape"});
    EXPECT_EQ(viewer.Wait(30), 0) << errors;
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
    };
    for (const auto& refused : cases) {
        std::vector<std::string> command = refused.options;
        command.insert(command.begin(), Viewer);
        const Outcome run = RunToEnd(command);
        EXPECT_EQ(run.status, 2) << refused.message;
        EXPECT_EQ(run.errors.rfind(refused.message, 0), 0u) << run.errors;
    }
}

}  // namespace
}  // namespace kalto::test
