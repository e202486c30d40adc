// The smallest host of an Ostrel scene: loads the module, runs the scene
// for FRAMES frames (70 unless given) with Enter held on frame 40, and
// prints the FNV-1a hash of the last frame as the rgb24 bytes that
// `kalto-render --raw` writes for it.
//
//   minimal-host [FRAMES [MODULE]]     (MODULE: the installed one)
#include <dlfcn.h>
#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstdio>
#include <cstdlib>

namespace {
long frameNumber = 0;  // the frame being made
}

// A host service the module imports; the only one this host gives.
extern "C" int KaltoHostKeyDown(int virtualKey) {
    return virtualKey == KALTO_VK_RETURN && frameNumber == 40;
}

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 70;
    const char* path = argc > 2 ? argv[2] : OSTREL_MODULE_PATH;
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto getClass =
        module ? reinterpret_cast<ostrel::Scene* (*)()>(dlsym(module, "GetClass")) : nullptr;
    ostrel::Scene* scene = getClass ? getClass() : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "minimal-host: no scene from %s\n", path);
        return 1;
    }
    // A BITMAPINFO with room for the whole colour table, which the scene writes.
    static struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bitmap = {{sizeof(BITMAPINFOHEADER), ostrel::FrameWidth, -ostrel::FrameHeight, 1, 8}, {}};
    static uint8_t frame[ostrel::FrameSize];
    ostrel::HostView view = {};
    view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&bitmap);

    scene->SetHost(&view);
    scene->Attach(frame);  // frame 0
    for (frameNumber = 1; frameNumber < frames; ++frameNumber) {
        scene->Step();
        scene->PanPoll();
    }
    uint32_t hash = 2166136261u;
    auto add = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
    for (uint8_t index : frame) {
        const RGBQUAD& colour = bitmap.colours[index];
        add(colour.rgbRed);
        add(colour.rgbGreen);
        add(colour.rgbBlue);
    }
    std::printf("%08x\n", static_cast<unsigned>(hash));
    delete scene;
    dlclose(module);
    return 0;
}
