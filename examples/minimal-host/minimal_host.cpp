// The smallest host of an Ostrel scene: loads the module, runs the scene
// for FRAMES frames (70 unless given; 1 to 999999999) with Enter held on
// frame 40, and prints the FNV-1a hash of the last frame as the rgb24 bytes
// that `kalto-render --raw` writes for it.
//
//   minimal-host [FRAMES [MODULE]]     (MODULE: the installed one)
//
// Built with MINIMAL_HOST_LIBRARY it is a shared library instead, whose
// MinimalHostMain takes the same arguments: a host that is itself a plugin
// of another program, which may load it with RTLD_LOCAL.
#include <dlfcn.h>
#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstdio>
#include <cstring>

namespace {

// The frame being made, which the key service answers for.
struct Run {
    long frameNumber = 0;
};

int KeyDown(void* context, int virtualKey) {
    return virtualKey == KALTO_VK_RETURN && static_cast<Run*>(context)->frameNumber == 40;
}

// A frame count: decimal digits only, 1 to 999999999.
bool ReadFrames(const char* text, long& frames) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length) return false;
    frames = 0;
    for (const char* digit = text; *digit; ++digit) frames = frames * 10 + (*digit - '0');
    return frames >= 1;
}

}  // namespace

#ifdef MINIMAL_HOST_LIBRARY
extern "C" __attribute__((visibility("default"))) int MinimalHostMain(int argc, char** argv)
#else
int main(int argc, char** argv)
#endif
{
    long frames = 70;
    if (argc > 1 && !ReadFrames(argv[1], frames)) {
        std::fprintf(stderr,
                     "minimal-host: FRAMES is a whole number from 1 to 999999999, not \"%s\"\n",
                     argv[1]);
        return 2;
    }
    const char* path = argc > 2 ? argv[2] : OSTREL_MODULE_PATH;
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto getClass =
        module ? reinterpret_cast<ostrel::Scene* (*)()>(dlsym(module, "GetClass")) : nullptr;
    ostrel::Scene* scene = getClass ? getClass() : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "minimal-host: no scene from %s\n", path);
        if (module) dlclose(module);
        return 1;
    }
    // A BITMAPINFO with room for the whole colour table, which the scene writes.
    static struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bitmap = {{sizeof(BITMAPINFOHEADER), ostrel::FrameWidth, -ostrel::FrameHeight, 1, 8, 0, 0, 0,
                 0, 0, 0},
                {}};
    static uint8_t frame[ostrel::FrameSize];
    // The services travel with the view: the module asks this table, the
    // only one this host gives, and nothing else in the process.
    Run run;
    KaltoHostServices services = {KALTO_HOST_SERVICES_VERSION, &run, KeyDown, nullptr, nullptr};
    ostrel::HostView view = {};
    view.window = &services;
    view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&bitmap);

    scene->SetHost(&view);
    scene->Attach(frame);  // frame 0
    for (run.frameNumber = 1; run.frameNumber < frames; ++run.frameNumber) {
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
    std::fflush(stdout);
    delete scene;
    dlclose(module);
    return 0;
}
