/* The Windows side of the cross-build comparison: loads Ostrel.Kalto under
 * Wine as the Kalto host does (through the C view) and runs the script read
 * from standard input, printing one frame hash per call. Keys are held
 * through SendInput, so the module sees them through GetAsyncKeyState; the
 * repaint requests go to a message-only window.
 *
 *   ostrel_scripted_run.exe MODULE < script */
#include <ostrel/SceneAbi.h>
#include <stdio.h>
#include <windows.h>

#include "../../hosts/win32/ModuleLoader.h"
#include "SceneScript.h"
#include "WineKeys.h"

typedef struct WindowsRun {
    OstrelScene* scene;
    OstrelHostView view;
    uint8_t frame[OSTREL_FRAME_SIZE];
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bitmap;
    unsigned heldKeys;
} WindowsRun;

static WindowsRun run;

static void Attach(void* context) {
    WindowsRun* r = context;
    r->scene->table->SetHost(r->scene, &r->view);
    r->scene->table->Attach(r->scene, r->frame);
}

static void Step(void* context) {
    WindowsRun* r = context;
    r->scene->table->Step(r->scene);
}

static void Pan(void* context) {
    WindowsRun* r = context;
    r->scene->table->Pan(r->scene, 3, -4);
}

static void PanPoll(void* context) {
    WindowsRun* r = context;
    r->scene->table->PanPoll(r->scene);
}

static void HoldKeys(void* context, unsigned keys) {
    WindowsRun* r = context;
    for (int k = 0; k < 5; ++k) {
        const unsigned bit = 1u << k;
        if ((keys & bit) && !(r->heldKeys & bit)) PressKey((WORD)ScriptKeyCodes[k]);
        if (!(keys & bit) && (r->heldKeys & bit)) ReleaseKey((WORD)ScriptKeyCodes[k]);
    }
    r->heldKeys = keys;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s MODULE < script\n", argv[0]);
        return 100;
    }
    char error[512];
    OstrelGetClass getClass = LoadSceneModule(argv[1], error, sizeof error);
    run.scene = getClass ? getClass() : NULL;
    if (!run.scene) {
        fprintf(stderr, "%s\n", getClass ? "GetClass made no scene" : error);
        return 101;
    }
    run.view.window = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    run.view.bitmapInfo = (BITMAPINFO*)&run.bitmap;

    SceneDriver driver = {&run, Attach, Step, Pan, PanPoll, HoldKeys, run.frame};
    const int failedLine = RunSceneScript(stdin, &driver, stdout);
    run.scene->table->Destroy(run.scene, OSTREL_DESTROY_FREE);
    if (failedLine) fprintf(stderr, "script line %d is not understood\n", failedLine);
    return failedLine ? 1 : 0;
}
