// The native side of the cross-build comparison: loads Ostrel.Kalto.so as
// a Linux host does and runs the script read from standard input, printing
// one frame hash per call. The held keys reach the module through the
// key service of the table the view hands it.
#include <dlfcn.h>
#include <ostrel/HostServices.h>
#include <ostrel/Scene.h>

#include <cstdio>
#include <vector>

#include "SceneScript.h"

namespace {

unsigned heldKeys = 0;

struct NativeRun {
    ostrel::Scene* scene;
    ostrel::HostView view{};
    std::vector<uint8_t> frame = std::vector<uint8_t>(ostrel::FrameSize, 0);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bitmap{};
};

NativeRun& Run(void* context) { return *static_cast<NativeRun*>(context); }

int KeyDown(void*, int virtualKey) {
    for (int k = 0; k < 5; ++k)
        if (ScriptKeyCodes[k] == virtualKey) return (heldKeys >> k) & 1u;
    return 0;
}

const KaltoHostServices services = {KALTO_HOST_SERVICES_VERSION, nullptr, KeyDown, nullptr,
                                    nullptr};

}  // namespace

int main() {
    void* module = dlopen(OSTREL_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto getClass = reinterpret_cast<ostrel::Scene* (*)()>(dlsym(module, "GetClass"));
    NativeRun run{getClass ? getClass() : nullptr};
    if (!run.scene) {
        std::fprintf(stderr, "no scene from %s\n", OSTREL_MODULE_PATH);
        return 1;
    }
    run.view.window = const_cast<KaltoHostServices*>(&services);
    run.view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&run.bitmap);

    SceneDriver driver{};
    driver.context = &run;
    driver.attach = [](void* c) {
        Run(c).scene->SetHost(&Run(c).view);
        Run(c).scene->Attach(Run(c).frame.data());
    };
    driver.step = [](void* c) { Run(c).scene->Step(); };
    driver.pan = [](void* c) { Run(c).scene->Pan(3, -4); };
    driver.panPoll = [](void* c) { Run(c).scene->PanPoll(); };
    driver.holdKeys = [](void*, unsigned keys) { heldKeys = keys; };
    driver.frame = run.frame.data();

    const int failedLine = RunSceneScript(stdin, &driver, stdout);
    delete run.scene;
    dlclose(module);
    if (failedLine) std::fprintf(stderr, "script line %d is not understood\n", failedLine);
    return failedLine ? 1 : 0;
}
