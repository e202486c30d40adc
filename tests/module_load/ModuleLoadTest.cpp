// Loads the built module the way hosts do (dlopen with RTLD_LOCAL, GetClass)
// and drives it through the Scene interface. The services travel with each
// host's HostView: a host with none, two hosts with different keys in one
// process, and the example host built as a shared library and itself
// loaded with RTLD_LOCAL.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using ostrel::FrameSize;
using ostrel::Scene;

// A loaded module; closing it last unloads it, so the next load starts its
// generator afresh.
struct Module {
    explicit Module(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle) getClass = reinterpret_cast<Scene* (*)()>(dlsym(handle, "GetClass"));
    }
    ~Module() {
        if (handle) dlclose(handle);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    void* handle;
    Scene* (*getClass)() = nullptr;
};

// One host: its own services table, view, colour table and frame. The keys
// it holds on frame n are keysFor(n).
struct Host {
    explicit Host(std::function<std::set<int>(long)> keys) : keysFor(std::move(keys)) {
        view.window = &services;
        view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&bitmap);
    }
    static int KeyDown(void* context, int virtualKey) {
        Host& host = *static_cast<Host*>(context);
        ++host.keyQuestions;
        return host.keysFor(host.number).count(virtualKey) ? 1 : 0;
    }
    static void Repaint(void* context) { ++static_cast<Host*>(context)->repaints; }
    static void SystemPalette(void*, KaltoPaletteEntry entries[256]) {
        for (int i = 0; i < 256; ++i) entries[i] = {1, 2, 3, 4};
    }

    void Start(Scene* made) {
        scene = made;
        scene->SetHost(&view);
        scene->Attach(frame.data());
        number = 0;
    }
    void Advance() {
        ++number;
        scene->Step();
        scene->PanPoll();
    }
    // FNV-1a of the frame as rgb24, as examples/minimal-host prints it.
    std::string Hash() const {
        uint32_t hash = 2166136261u;
        for (uint8_t index : frame)
            for (uint8_t byte : {bitmap.colours[index].rgbRed, bitmap.colours[index].rgbGreen,
                                 bitmap.colours[index].rgbBlue})
                hash = (hash ^ byte) * 16777619u;
        char text[9];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
        return text;
    }

    std::function<std::set<int>(long)> keysFor;
    KaltoHostServices services{KALTO_HOST_SERVICES_VERSION, this, KeyDown, Repaint, SystemPalette};
    struct {
        BITMAPINFOHEADER header{};
        RGBQUAD colours[256]{};
    } bitmap;
    ostrel::HostView view{};
    std::vector<uint8_t> frame = std::vector<uint8_t>(FrameSize, 0);
    Scene* scene = nullptr;
    long number = -1;
    int keyQuestions = 0;
    int repaints = 0;
};

std::set<int> EnterOn40(long number) {
    return number == 40 ? std::set<int>{KALTO_VK_RETURN} : std::set<int>{};
}
std::set<int> NoKeys(long) { return {}; }
std::set<int> UpRightFrom10To50(long number) {
    return number >= 10 && number <= 50 ? std::set<int>{KALTO_VK_UP, KALTO_VK_RIGHT}
                                        : std::set<int>{};
}

// The hash of frame `frames - 1` of one host alone with a freshly loaded
// module.
std::string SoloHash(const std::function<std::set<int>(long)>& keys, long frames) {
    Module module(OSTREL_MODULE_PATH);
    Host host(keys);
    host.Start(module.getClass());
    while (host.number < frames - 1) host.Advance();
    const std::string hash = host.Hash();
    delete host.scene;
    return hash;
}

// The first row of pattern 1: stripes of 16-31 and 128-143, eight pixels
// each.
bool LooksLikeBlocks(const std::vector<uint8_t>& frame) {
    for (int x = 0; x < ostrel::FrameWidth; ++x) {
        const int low = (x / 8) % 2 ? 128 : 16;
        if (frame[x] < low || frame[x] > low + 15) return false;
    }
    return true;
}

TEST(ModuleLoadTest, StartsUpStepsAndReseedsThroughTheHostsTable) {
    Module module(OSTREL_MODULE_PATH);
    ASSERT_NE(module.getClass, nullptr) << dlerror();
    Host host([](long) { return std::set<int>{KALTO_VK_RETURN}; });
    host.Start(module.getClass());
    EXPECT_EQ(host.scene->tag, 0x0F0F0F0Fu);
    EXPECT_EQ(host.scene->ready, 1);
    EXPECT_EQ((std::vector<uint8_t>(host.frame.begin(), host.frame.begin() + 4)),
              (std::vector<uint8_t>{41, 35, 190, 132}))
        << "a freshly loaded module starts its generator at the fixed state";
    EXPECT_EQ(int{host.bitmap.colours[200].rgbGreen}, 200) << "entry 200 of the green ramp";
    EXPECT_EQ(host.repaints, 1) << "Attach asks the host's own repaint";
    host.Advance();
    EXPECT_TRUE(LooksLikeBlocks(host.frame)) << "Enter held: the first refill is pattern 1";
    delete host.scene;
}

// A null window, and a table of an older version, give no services: the
// module asks nothing and Enter is never down.
TEST(ModuleLoadTest, WithoutAUsableTableTheModuleDoesWithoutServices) {
    for (const unsigned version : {0u, 1u, unsigned{KALTO_HOST_SERVICES_VERSION}}) {
        SCOPED_TRACE("version " + std::to_string(version));
        Module module(OSTREL_MODULE_PATH);
        Host host([](long) { return std::set<int>{KALTO_VK_RETURN, KALTO_VK_UP}; });
        host.services.version = version;
        if (version == KALTO_HOST_SERVICES_VERSION) host.view.window = nullptr;
        host.Start(module.getClass());
        host.Advance();
        EXPECT_FALSE(LooksLikeBlocks(host.frame));
        EXPECT_EQ(host.keyQuestions, 0);
        EXPECT_EQ(host.repaints, 0);
        EXPECT_EQ(int{host.bitmap.colours[200].rgbGreen}, 200)
            << "entry 200: the palette is written all the same";
        delete host.scene;
    }
}

// Two hosts in one process, each with a module of its own (two plugins that
// each bring the module) and each with its own keys, interleaved frame by
// frame: each ends on the frame it makes alone.
TEST(ModuleLoadTest, TwoHostsWithDifferentKeysInOneProcess) {
    const long frames = 70;
    const std::string enterAlone = SoloHash(EnterOn40, frames);
    const std::string panAlone = SoloHash(UpRightFrom10To50, frames);
    ASSERT_NE(enterAlone, SoloHash(NoKeys, frames)) << "the keys reach the module";

    // A folder of this run's own: other runs may load copies of their own.
    std::string folder = (std::filesystem::temp_directory_path() / "module-load-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path copies(folder);
    const std::string firstPath = (copies / "first.so").string();
    const std::string secondPath = (copies / "second.so").string();
    for (const std::string& path : {firstPath, secondPath})
        std::filesystem::copy_file(OSTREL_MODULE_PATH, path,
                                   std::filesystem::copy_options::overwrite_existing);
    Module first(firstPath), second(secondPath);
    ASSERT_NE(first.getClass, second.getClass) << "two modules, two generators";
    Host enter(EnterOn40), pan(UpRightFrom10To50);
    enter.Start(first.getClass());
    pan.Start(second.getClass());
    while (enter.number < frames - 1) {
        enter.Advance();
        pan.Advance();
    }
    EXPECT_EQ(enter.Hash(), enterAlone);
    EXPECT_EQ(pan.Hash(), panAlone);
    delete enter.scene;
    delete pan.scene;
    std::filesystem::remove_all(copies);
}

// Two hosts sharing one module: each scene asks only the host whose view
// it was given.
TEST(ModuleLoadTest, EachSceneAsksOnlyItsOwnHost) {
    Module module(OSTREL_MODULE_PATH);
    Host asked(NoKeys), idle(NoKeys);
    asked.Start(module.getClass());
    idle.Start(module.getClass());
    for (int i = 0; i < 3; ++i) asked.Advance();
    EXPECT_EQ(asked.keyQuestions, 3 * 5)
        << "a frame with no key held: Enter, Up, Down, Right, Left";
    EXPECT_EQ(idle.keyQuestions, 0);
    delete asked.scene;
    delete idle.scene;
}

// The example host built as a shared library (a host inside a plugin),
// loaded with RTLD_LOCAL into a process that defines no service: it still
// gives the keyed frame.
TEST(ModuleLoadTest, ExampleHostAsALocalLibraryGivesTheKeyedFrame) {
    const long frames = 100;
    const std::string expected = SoloHash(EnterOn40, frames);
    void* library = dlopen(MINIMAL_HOST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto hostMain = reinterpret_cast<int (*)(int, char**)>(dlsym(library, "MinimalHostMain"));
    ASSERT_NE(hostMain, nullptr);
    std::string name = "minimal-host", count = std::to_string(frames), path = OSTREL_MODULE_PATH;
    char* argv[] = {name.data(), count.data(), path.data(), nullptr};
    testing::internal::CaptureStdout();
    const int status = hostMain(3, argv);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, expected + "\n");
    dlclose(library);
}

// A frame count the example cannot run is refused, naming it, before any
// frame is made.
TEST(ModuleLoadTest, ExampleHostRefusesFrameCountsItCannotRun) {
    void* library = dlopen(MINIMAL_HOST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto hostMain = reinterpret_cast<int (*)(int, char**)>(dlsym(library, "MinimalHostMain"));
    for (std::string count : {"abc", "-5", "99999999999999999999", "0", "", "12x", "1000000000"}) {
        SCOPED_TRACE("FRAMES \"" + count + "\"");
        std::string name = "minimal-host";
        char* argv[] = {name.data(), count.data(), nullptr};
        testing::internal::CaptureStderr();
        const int status = hostMain(2, argv);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_NE(message.find("\"" + count + "\""), std::string::npos) << message;
    }
    dlclose(library);
}

}  // namespace
