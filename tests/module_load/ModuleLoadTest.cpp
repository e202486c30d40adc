// Loads the built module the way a host does (dlopen, GetClass) and drives
// it through the Scene interface, with or without the host services.
//
// Built twice: once as a host that exports the three services, once as a
// host that provides none of them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

std::set<int> heldKeys;
std::vector<void*> repaintedWindows;

}  // namespace

#ifdef HOST_PROVIDES_SERVICES
extern "C" int KaltoHostKeyDown(int virtualKey) { return heldKeys.count(virtualKey) ? 1 : 0; }

extern "C" void KaltoHostRepaint(void* window) { repaintedWindows.push_back(window); }

extern "C" void KaltoHostSystemPalette(KaltoPaletteEntry entries[256]) {
    for (int i = 0; i < 256; ++i) entries[i] = {1, 2, 3, 4};
}
constexpr bool ProvidesServices = true;
#else
constexpr bool ProvidesServices = false;
#endif

namespace {

using ostrel::FrameSize;
using ostrel::Scene;

struct Bitmap {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
};

// The first row of pattern 1: stripes of 16-31 and 128-143, eight pixels
// each.
bool LooksLikeBlocks(const std::vector<uint8_t>& frame) {
    for (int x = 0; x < ostrel::FrameWidth; ++x) {
        const int low = (x / 8) % 2 ? 128 : 16;
        if (frame[x] < low || frame[x] > low + 15) return false;
    }
    return true;
}

class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = dlopen(OSTREL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        getClass = reinterpret_cast<Scene* (*)()>(dlsym(module, "GetClass"));
        ASSERT_NE(getClass, nullptr);
        view.window = &window;
        view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&bitmap);
        std::memset(bitmap.colours, 0xA5, sizeof bitmap.colours);
    }
    void TearDown() override {
        heldKeys.clear();
        if (module) dlclose(module);
    }

    void* module = nullptr;
    Scene* (*getClass)() = nullptr;
    int window = 0;
    Bitmap bitmap;
    ostrel::HostView view{};
    std::vector<uint8_t> frame = std::vector<uint8_t>(FrameSize, 0);
};

// One test, in one process, so the generator is as the module was loaded.
TEST_F(ModuleLoadTest, StartsUpStepsAndReseedsThroughTheHostServices) {
    Scene* scene = getClass();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->tag, 0x0F0F0F0Fu);

    scene->SetHost(&view);
    scene->Attach(frame.data());
    EXPECT_EQ(scene->ready, 1);
    EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 4)),
              (std::vector<uint8_t>{41, 35, 190, 132}))
        << "a freshly loaded module starts its generator at the fixed state";
    EXPECT_EQ(bitmap.colours[200].rgbGreen, 200);

    heldKeys = {KALTO_VK_RETURN};
    scene->Step();
    if (ProvidesServices) {
        EXPECT_EQ(repaintedWindows, std::vector<void*>{&window});
        EXPECT_TRUE(LooksLikeBlocks(frame)) << "Enter held: the first refill is pattern 1";
    } else {
        EXPECT_FALSE(LooksLikeBlocks(frame)) << "no key service: Enter is never down";
    }
    delete scene;
}

}  // namespace
