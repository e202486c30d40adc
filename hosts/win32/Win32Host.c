/* A Win32 host for the scene module: loads Ostrel.Kalto, shows its frame in
 * a window and drives it at 70 frames a second, as the Kalto host does.
 * Built with mingw; binds to the scene only through the C view of its
 * binary contract (SceneAbi.h).
 *
 *   ostrel_win32_host.exe [--module PATH] [--frames N] [--scale S]
 *
 * --module  the scene module (default: Ostrel.Kalto beside this program)
 * --frames  exit after N frames (default: run until the window is closed)
 * --scale   the window shows the 320 x 200 frame S times enlarged (default 2)
 *
 * Hold Enter to re-seed the picture, the arrow keys to pan it. Exit status
 * 0, or 2 for bad arguments, 3 when the module cannot be loaded, has no
 * GetClass or makes no scene, 4 when the window cannot be made. */
#include <ostrel/SceneAbi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "ModuleLoader.h"

enum { FramesPerSecond = 70 };

typedef struct HostOptions {
    char module[MAX_PATH];
    long frames; /* 0: until the window is closed */
    int scale;
} HostOptions;

/* The 8-bit picture: its BITMAPINFO with the whole colour table, and the
 * frame. The scene writes both; the host shows them. */
static struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
} bitmap;
static uint8_t frame[OSTREL_FRAME_SIZE];

static void PaintFrame(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, OSTREL_FRAME_WIDTH,
                  OSTREL_FRAME_HEIGHT, frame, (const BITMAPINFO*)&bitmap, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
}

/* WM_PAINT comes from the system and from the scene (right after it has
 * written the colour table); either way the whole frame is shown again. */
static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            ValidateRect(window, NULL);
            PaintFrame(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, w, l);
    }
}

static int ParseOptions(int argc, char** argv, HostOptions* options) {
    ModuleBesideProgram(options->module, sizeof options->module);
    options->frames = 0;
    options->scale = 2;
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : NULL;
        char* end = NULL;
        if (strcmp(argv[i], "--module") == 0 && value) {
            snprintf(options->module, sizeof options->module, "%s", value);
        } else if (strcmp(argv[i], "--frames") == 0 && value) {
            options->frames = strtol(value, &end, 10);
            if (*end || options->frames < 1) return 0;
        } else if (strcmp(argv[i], "--scale") == 0 && value) {
            options->scale = (int)strtol(value, &end, 10);
            if (*end || options->scale < 1 || options->scale > 8) return 0;
        } else {
            return 0;
        }
        ++i;
    }
    return 1;
}

static HWND MakeWindow(int scale) {
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.lpszClassName = "OstrelWin32Host";
    if (!RegisterClassA(&windowClass)) return NULL;
    RECT outer = {0, 0, OSTREL_FRAME_WIDTH * scale, OSTREL_FRAME_HEIGHT * scale};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("OstrelWin32Host", "Ostrel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                NULL, NULL, windowClass.hInstance, NULL);
    if (window) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

/* 320 x 200, 8 bits, top-down (row 0 first, as the frame is laid out). */
static void DescribeFrame(void) {
    bitmap.header.biSize = sizeof bitmap.header;
    bitmap.header.biWidth = OSTREL_FRAME_WIDTH;
    bitmap.header.biHeight = -OSTREL_FRAME_HEIGHT;
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 8;
    bitmap.header.biCompression = BI_RGB;
    bitmap.header.biClrUsed = 256;
}

/* Handles the window's messages until `deadline` (performance-counter
 * ticks). Returns 0 once the window has been closed. */
static int PumpMessagesUntil(LONGLONG deadline, LONGLONG ticksPerSecond) {
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return 0;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        if (now.QuadPart >= deadline) return 1;
        const DWORD wait = (DWORD)((deadline - now.QuadPart) * 1000 / ticksPerSecond);
        MsgWaitForMultipleObjects(0, NULL, FALSE, wait, QS_ALLINPUT);
    }
}

int main(int argc, char** argv) {
    HostOptions options;
    if (!ParseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: %s [--module PATH] [--frames N] [--scale 1-8]\n", argv[0]);
        return 2;
    }
    char error[MAX_PATH + 128];
    OstrelGetClass getClass = LoadSceneModule(options.module, error, sizeof error);
    if (!getClass) {
        fprintf(stderr, "ostrel_win32_host: %s\n", error);
        return 3;
    }
    OstrelScene* scene = getClass();
    if (!scene) {
        fprintf(stderr, "ostrel_win32_host: %s made no scene (GetClass returned null)\n",
                options.module);
        return 3;
    }
    HWND window = MakeWindow(options.scale);
    if (!window) {
        fprintf(stderr, "ostrel_win32_host: cannot make a window (error %lu)\n",
                (unsigned long)GetLastError());
        scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
        return 4;
    }

    DescribeFrame();
    OstrelHostView view;
    ZeroMemory(&view, sizeof view);
    view.window = window;
    view.bitmapInfo = (BITMAPINFO*)&bitmap;
    scene->table->SetHost(scene, &view);
    scene->table->Attach(scene, frame);

    LARGE_INTEGER frequency, next;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&next);
    const LONGLONG period = frequency.QuadPart / FramesPerSecond;
    for (long shown = 0; options.frames == 0 || shown < options.frames; ++shown) {
        scene->table->Step(scene);
        scene->table->PanPoll(scene);
        PaintFrame(window);
        next.QuadPart += period;
        if (!PumpMessagesUntil(next.QuadPart, frequency.QuadPart)) break;
    }

    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
    if (IsWindow(window)) DestroyWindow(window);
    return 0;
}
