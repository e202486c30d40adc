#include "SaverWindow.h"

#include <ostrel/Scene.h>

#include "PictureLayout.h"
#include "ProgramKeys.h"
#include "SaverMessages.h"
#include "SaverResources.h"
#include "Win32.h"

namespace kalto::saver {

namespace {

// Monitors beyond this many are left black.
constexpr int MaxPictures = 16;
// Windows sends a mouse move when the saver's window appears, and a mouse
// on a desk jitters: a move ends the saver only beyond this many pixels
// from where the first one found it.
constexpr int MouseSlack = 4;
// After a short delay (a busy system, a timer that wakes late) the saver
// steps up to this many frames at once to keep 70 a second; after a longer
// stall it counts on from now.
constexpr int MaxCatchUp = 7;

const char ClassName[] = "OstrelScreenSaver";

struct Bitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// Everything the window procedure needs; one saver per process.
struct Saver {
    ostrel::Scene* scene;
    ostrel::HostView view;
    Bitmap bitmap;        // the frame's, whose colours the scene writes
    Bitmap shrunkBitmap;  // the shrunk picture's, with the same colours
    uint8_t frame[ostrel::FrameSize];
    uint8_t shrunk[ostrel::FrameSize];  // a shrunk picture is smaller than the frame
    win32::Window window;
    win32::DeviceContext dc;  // the window's own (CS_OWNDC)
    bool fullScreen;
    PictureRect pictures[MaxPictures];
    int pictureCount;
    bool mouseSeen;
    int mouseX;
    int mouseY;
    unsigned held;  // HeldKey bits while a frame is made
};
Saver state;

void Describe(Bitmap& bitmap, int width, int height) {
    bitmap.header.biSize = sizeof bitmap.header;
    bitmap.header.biWidth = width;
    bitmap.header.biHeight = -height;  // top-down: row 0 first, as the frame is
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = 8;
    bitmap.header.biClrUsed = 256;
}

void PaintPictures() {
    if (state.dc == nullptr) return;
    for (int i = 0; i < state.pictureCount; ++i) {
        const PictureRect& p = state.pictures[i];
        if (!IsShrunk(p)) {
            StretchDIBits(state.dc, p.x, p.y, p.width, p.height, 0, 0, ostrel::FrameWidth,
                          ostrel::FrameHeight, state.frame,
                          reinterpret_cast<const BITMAPINFO*>(&state.bitmap), win32::DibRgbColours,
                          win32::RasterCopy);
            continue;
        }
        const int stride = (p.width + 3) & ~3;  // DIB rows are whole 32-bit words
        ShrinkFrame(state.frame, p.width, p.height, state.shrunk, stride);
        Describe(state.shrunkBitmap, p.width, p.height);
        for (int c = 0; c < 256; ++c) state.shrunkBitmap.colours[c] = state.bitmap.colours[c];
        StretchDIBits(state.dc, p.x, p.y, p.width, p.height, 0, 0, p.width, p.height, state.shrunk,
                      reinterpret_cast<const BITMAPINFO*>(&state.shrunkBitmap),
                      win32::DibRgbColours, win32::RasterCopy);
    }
}

// The black bars, then the pictures over them.
void PaintAll() {
    if (state.dc == nullptr) return;
    win32::Rect client;
    GetClientRect(state.window, &client);
    FillRect(state.dc, &client, GetStockObject(win32::BlackBrush));
    PaintPictures();
}

win32::Bool __stdcall AddMonitor(win32::Monitor, win32::DeviceContext, win32::Rect* monitor,
                                 win32::LParam origin) {
    if (state.pictureCount == MaxPictures) return 0;
    const win32::Point* corner = reinterpret_cast<const win32::Point*>(origin);
    PictureRect picture =
        FitPicture(monitor->right - monitor->left, monitor->bottom - monitor->top);
    picture.x += monitor->left - corner->x;
    picture.y += monitor->top - corner->y;
    state.pictures[state.pictureCount++] = picture;
    return 1;
}

bool MovedTooFar(win32::LParam position) {
    const int x = static_cast<int16_t>(position & 0xFFFF);
    const int y = static_cast<int16_t>((position >> 16) & 0xFFFF);
    if (!state.mouseSeen) {
        state.mouseSeen = true;
        state.mouseX = x;
        state.mouseY = y;
        return false;
    }
    const int dx = x - state.mouseX;
    const int dy = y - state.mouseY;
    return dx > MouseSlack || dx < -MouseSlack || dy > MouseSlack || dy < -MouseSlack;
}

// What ends the full-screen saver: true when `message` is one of them.
bool EndsFullScreen(unsigned message, win32::LParam lParam) {
    switch (message) {
        case win32::MessageKeyDown:
        case win32::MessageSystemKeyDown:
        case win32::MessageLeftButtonDown:
        case win32::MessageRightButtonDown:
        case win32::MessageMiddleButtonDown:
        case win32::MessageExtraButtonDown:
            return true;
        case win32::MessageMouseMove:
            return MovedTooFar(lParam);
        default:
            return false;
    }
}

win32::LResult __stdcall WindowProcedure(win32::Window window, unsigned message,
                                         win32::WParam wParam, win32::LParam lParam) {
    switch (message) {
        // From the system, and from the scene right after it has written
        // the colours.
        case win32::MessagePaint:
            ValidateRect(window, nullptr);
            PaintAll();
            return 0;
        case win32::MessageEraseBackground:
            return 1;  // painted with the bars
        case win32::MessageDestroy:
            state.dc = nullptr;
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    if (state.fullScreen) {
        if (message == win32::MessageSetCursor) {
            SetCursor(nullptr);
            return 1;
        }
        if (EndsFullScreen(message, lParam)) {
            DestroyWindow(window);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

win32::Window MakeWindow(win32::Window previewParent) {
    const win32::Instance instance = GetModuleHandleA(nullptr);
    win32::WindowClass windowClass = {};
    windowClass.style = win32::ClassOwnDc;
    windowClass.procedure = WindowProcedure;
    windowClass.instance = instance;
    windowClass.icon = LoadIconA(instance, win32::ResourceNumber(SAVER_ICON));
    windowClass.className = ClassName;
    if (RegisterClassA(&windowClass) == 0) return nullptr;
    if (previewParent != nullptr) {
        win32::Rect size;
        if (!GetClientRect(previewParent, &size)) return nullptr;
        return CreateWindowExA(0, ClassName, "Ostrel", win32::StyleChild | win32::StyleVisible, 0,
                               0, size.right, size.bottom, previewParent, nullptr, instance,
                               nullptr);
    }
    return CreateWindowExA(
        win32::ExStyleTopmost | win32::ExStyleToolWindow, ClassName, "Ostrel",
        win32::StylePopup | win32::StyleVisible, GetSystemMetrics(win32::MetricVirtualX),
        GetSystemMetrics(win32::MetricVirtualY), GetSystemMetrics(win32::MetricVirtualWidth),
        GetSystemMetrics(win32::MetricVirtualHeight), nullptr, nullptr, instance, nullptr);
}

// Where the pictures go: one on each monitor, or one filling the preview.
void PlacePictures() {
    state.pictureCount = 0;
    if (state.fullScreen) {
        const win32::Point corner = {GetSystemMetrics(win32::MetricVirtualX),
                                     GetSystemMetrics(win32::MetricVirtualY)};
        EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<win32::LParam>(&corner));
    }
    if (state.pictureCount == 0) {
        win32::Rect client;
        GetClientRect(state.window, &client);
        state.pictures[state.pictureCount++] = FitPicture(client.right, client.bottom);
    }
}

// Handles the messages that wait; false once the window is gone.
bool PumpMessages() {
    win32::Message message;
    while (PeekMessageA(&message, nullptr, 0, 0, win32::PeekRemove)) {
        if (message.message == win32::MessageQuit) return false;
        DispatchMessageA(&message);
    }
    return true;
}

double Now() {
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count);
}

// Steps the scene 70 times a second by the performance counter, showing
// each new frame, until the window is gone.
void RunFrames(const SaverSettings& settings) {
    int64_t frequency = 0;
    QueryPerformanceFrequency(&frequency);
    const double ticksPerSecond = static_cast<double>(frequency);
    const double period = ticksPerSecond / FramesPerSecond;
    uint32_t frameNumber = 0;
    double due = Now() + period;
    while (PumpMessages()) {
        const double now = Now();
        if (now >= due) {
            for (int stepped = 0; now >= due && stepped < MaxCatchUp; ++stepped) {
                state.held = KeysForFrame(settings, ++frameNumber);
                state.scene->Step();
                state.scene->PanPoll();
                due += period;
            }
            state.held = 0;
            if (now >= due) due = now + period;
            PaintPictures();
        }
        const double wait = (due - Now()) * 1000.0 / ticksPerSecond;
        MsgWaitForMultipleObjects(0, nullptr, 0, wait > 0 ? static_cast<win32::Dword>(wait) : 0,
                                  win32::WakeOnAllInput);
    }
}

}  // namespace

int RunSaver(const SaverSettings& settings, void* previewParent) {
    state.fullScreen = previewParent == nullptr;
    state.scene = GetClass();
    if (state.scene == nullptr) {
        if (state.fullScreen) Tell(nullptr, MessageKind::Problem, "No memory for the scene.");
        return 1;
    }
    state.window = MakeWindow(previewParent);
    if (state.window == nullptr) {
        const uint32_t error = GetLastError();
        if (state.fullScreen)
            TellError(nullptr, "The screen saver's window could not be made", error);
        delete state.scene;
        return 1;
    }
    state.dc = GetDC(state.window);
    PlacePictures();
    if (state.fullScreen) {
        SetForegroundWindow(state.window);
        ShowCursor(0);
    }

    Describe(state.bitmap, ostrel::FrameWidth, ostrel::FrameHeight);
    state.view.window = state.window;
    state.view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&state.bitmap);
    state.scene->SetHost(&state.view);
    state.scene->Attach(state.frame);
    PaintAll();
    RunFrames(settings);

    delete state.scene;
    if (state.fullScreen) ShowCursor(1);
    return 0;
}

}  // namespace kalto::saver

// The scene asks here which keys are down: those the settings hold for the
// frame being made, never the keyboard's.
bool ostrel::platform::ProgramHoldsKey(void*, int virtualKey) {
    return (kalto::saver::state.held & kalto::saver::HeldKeyFor(virtualKey)) != 0;
}
