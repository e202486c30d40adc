/* A Win32 host for the scene module: loads Ostrel.Kalto, shows its frame in
 * a window and drives it at 70 frames a second, as the Kalto host does.
 * Built with mingw as a Windows (GUI) program, for Windows XP and later;
 * binds to the scene only through the C view of its binary contract
 * (SceneAbi.h). What it says goes where HostMessages.h says.
 *
 *   ostrel_win32_host.exe [--module PATH] [--frames N] [--scale S] [--version]
 *
 * --module  the scene module (default: Ostrel.Kalto beside this program)
 * --frames  exit after N frames (default: run until the window is closed)
 * --scale   the window shows the 320 x 200 frame S times enlarged (default 2)
 * --version prints the program's version and exits
 * --help    (or /?) says how it is used and exits
 *
 * Hold Enter to re-seed the picture, the arrow keys to pan it. Exit status
 * 0, or 2 for bad arguments, 3 when the module cannot be loaded, has no
 * GetClass or makes no scene, 4 when the window cannot be made. */
#include <errno.h>
#include <ostrel/SceneAbi.h>
#include <ostrel/Version.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
/* after windows.h, which it needs */
#include <commctrl.h>

#include "HostMessages.h"
#include "ModuleLoader.h"
#include "PictureRows.h"

enum { FramesPerSecond = 70 };

static const char Program[] = "ostrel_win32_host";

static const char Usage[] =
    "usage: ostrel_win32_host [--module PATH] [--frames N] [--scale 1-8] [--version] [--help]";

typedef struct HostOptions {
    char module[MAX_PATH];
    long frames; /* 0: until the window is closed */
    int scale;
    int version;
    int help;
} HostOptions;

/* The 8-bit picture: its BITMAPINFO with the whole colour table, and the
 * frame. The scene writes both; the host shows them. */
static struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
} bitmap;
static uint8_t frame[OSTREL_FRAME_SIZE];

/* What the window shows, drawn by our own code (PictureRows.h): the frame
 * stretched over a DIB section of the client area's size, made again only
 * when that size changes, so that no frame maps or allocates anything. */
static struct {
    HDC window; /* the window's own (CS_OWNDC) */
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous; /* the device context's bitmap before ours */
    uint32_t* pixels;
    OstrelPicture picture;
    OstrelShownFrame shown;
} surface;

static void FreeSurface(void) {
    if (surface.dc) {
        SelectObject(surface.dc, surface.previous);
        DeleteObject(surface.bitmap);
        DeleteDC(surface.dc);
    }
    free(surface.picture.columns);
    surface.dc = NULL;
    surface.picture.columns = NULL;
    surface.picture.width = surface.picture.height = 0;
}

/* A surface for a client area of width x height, the picture mapped onto
 * it; 0 when there is no memory for it (nothing is shown then). */
static int MakeSurface(int width, int height) {
    FreeSurface();
    BITMAPINFOHEADER format;
    ZeroMemory(&format, sizeof format);
    format.biSize = sizeof format;
    format.biWidth = width;
    format.biHeight = -height; /* top-down */
    format.biPlanes = 1;
    format.biBitCount = 32;
    format.biCompression = BI_RGB;
    void* bits = NULL;
    surface.dc = CreateCompatibleDC(surface.window);
    surface.bitmap = CreateDIBSection(surface.window, (const BITMAPINFO*)&format, DIB_RGB_COLORS,
                                      &bits, NULL, 0);
    uint16_t* maps = (uint16_t*)malloc(sizeof *maps * ((size_t)width + (size_t)height));
    if (!surface.dc || !surface.bitmap || !maps) {
        if (surface.bitmap) DeleteObject(surface.bitmap);
        if (surface.dc) DeleteDC(surface.dc);
        free(maps);
        surface.dc = NULL;
        return 0;
    }
    surface.previous = SelectObject(surface.dc, surface.bitmap);
    surface.pixels = (uint32_t*)bits;
    OstrelPicture picture = {0, 0, width, height, maps, maps + width};
    surface.picture = picture;
    OstrelMapPicture(&surface.picture);
    return 1;
}

/* Shows the frame rows that changed since the last call, all of them when
 * `whole` or the size or the colours have changed: one BitBlt. */
static void PaintFrame(HWND window, int whole) {
    RECT client;
    GetClientRect(window, &client);
    if (client.right < 1 || client.bottom < 1) return;
    if (client.right != surface.picture.width || client.bottom != surface.picture.height) {
        if (!MakeSurface(client.right, client.bottom)) return;
        whole = 1;
    }
    int first = 0, last = 0, top = 0, height = 0;
    if (!OstrelRowsToDraw(&surface.shown, frame, bitmap.colours, whole, &first, &last)) return;
    OstrelDrawRows(frame, surface.shown.colours, &surface.picture, first, last, surface.pixels,
                   surface.picture.width, &top, &height);
    if (height > 0)
        BitBlt(surface.window, 0, top, surface.picture.width, height, surface.dc, 0, top, SRCCOPY);
}

/* WM_PAINT comes from the system and from the scene (right after it has
 * written the colour table); either way the whole frame is shown again. */
static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            ValidateRect(window, NULL);
            PaintFrame(window, 1);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, w, l);
    }
}

/* Refuses the command line: says why, then how it is used. */
static int Refuse(const char* reason, const char* option, const char* value) {
    char why[MAX_PATH + 256];
    snprintf(why, sizeof why, reason, option, value);
    Say(1, "%s: %s\n%s", Program, why, Usage);
    return 0;
}

/* The answer to --help and /?, on the console or in a message box. */
static void SayUsage(void) {
    Say(0,
        "%s\n"
        "Shows the Ostrel scene in a window, 70 frames a second.\n"
        "  --module PATH  the scene module (default: Ostrel.Kalto beside this program)\n"
        "  --frames N     end after N frames (default: when the window is closed)\n"
        "  --scale S      the picture S times enlarged, 1 to 8 (default 2)\n"
        "  --version      the program's version\n"
        "  --help, /?     this text\n"
        "Hold Enter to re-seed the picture, the arrow keys to pan it.",
        Usage);
}

/* `text` as a whole number from `lowest` to `highest`: digits only. */
static int ReadNumber(const char* text, long lowest, long highest, long* number) {
    if (*text < '0' || *text > '9') return 0;
    char* end = NULL;
    errno = 0;
    *number = strtol(text, &end, 10);
    return *end == '\0' && errno == 0 && *number >= lowest && *number <= highest;
}

static int ParseOptions(int argc, char** argv, HostOptions* options) {
    static const char* const names[] = {"--module", "--frames", "--scale", "--version"};
    int seen[4] = {0, 0, 0, 0};
    ModuleBesideProgram(options->module, sizeof options->module);
    options->frames = 0;
    options->scale = 2;
    options->version = 0;
    options->help = 0;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (strcmp(option, "--help") == 0 || strcmp(option, "/?") == 0) {
            options->help = 1;
            return 1;
        }
        int known = -1;
        for (int n = 0; n < 4; ++n)
            if (strcmp(option, names[n]) == 0) known = n;
        if (known < 0) return Refuse("unknown option %s", option, "");
        if (seen[known]++) return Refuse("%s is given twice", option, "");
        if (known == 3) {
            options->version = 1;
            continue;
        }
        const char* value = i + 1 < argc ? argv[++i] : NULL;
        if (!value || !*value) return Refuse("%s needs a value", option, "");
        long number = 0;
        if (known == 0) {
            if (snprintf(options->module, sizeof options->module, "%s", value) >=
                (int)sizeof options->module)
                return Refuse("%s: the path \"%s\" is too long", option, value);
        } else if (known == 1) {
            if (!ReadNumber(value, 1, 1000000000, &number))
                return Refuse("%s takes a whole number from 1 to 1000000000, not \"%s\"", option,
                              value);
            options->frames = number;
        } else {
            if (!ReadNumber(value, 1, 8, &number))
                return Refuse("%s takes a whole number from 1 to 8, not \"%s\"", option, value);
            options->scale = (int)number;
        }
    }
    return 1;
}

static HWND MakeWindow(int scale) {
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = "OstrelWin32Host";
    if (!RegisterClassA(&windowClass)) return NULL;
    RECT outer = {0, 0, OSTREL_FRAME_WIDTH * scale, OSTREL_FRAME_HEIGHT * scale};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA("OstrelWin32Host", "Ostrel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                NULL, NULL, windowClass.hInstance, NULL);
    if (window) {
        surface.window = GetDC(window);
        ShowWindow(window, SW_SHOWNORMAL);
    }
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
        /* Rounded up: a wait that ends before the deadline would make the
         * loop spin, asking the system for messages, until it comes. */
        const DWORD wait =
            (DWORD)(((deadline - now.QuadPart) * 1000 + ticksPerSecond - 1) / ticksPerSecond);
        MsgWaitForMultipleObjects(0, NULL, FALSE, wait, QS_ALLINPUT);
    }
}

int main(int argc, char** argv) {
    HostOptions options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    if (options.help) {
        SayUsage();
        return 0;
    }
    if (options.version) {
        Say(0, "%s %s", Program, OSTREL_VERSION_STRING);
        return 0;
    }
    /* The manifest asks for version 6 of the common controls (the message
     * boxes' look); Windows XP loads it only for a program that asks. */
    InitCommonControls();
    char error[MAX_PATH + 384];
    OstrelGetClass getClass = LoadSceneModule(options.module, error, sizeof error);
    if (!getClass) {
        Say(1, "%s: %s", Program, error);
        return 3;
    }
    OstrelScene* scene = getClass();
    if (!scene) {
        Say(1, "%s: %s made no scene (GetClass returned null)", Program, options.module);
        return 3;
    }
    HWND window = MakeWindow(options.scale);
    if (!window) {
        Say(1, "%s: cannot make a window (error %lu)", Program, (unsigned long)GetLastError());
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
        PaintFrame(window, 0);
        next.QuadPart += period;
        if (!PumpMessagesUntil(next.QuadPart, frequency.QuadPart)) break;
    }

    scene->table->Destroy(scene, OSTREL_DESTROY_FREE);
    if (IsWindow(window)) DestroyWindow(window);
    FreeSurface();
    return 0;
}
