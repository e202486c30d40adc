#include "SaverWindow.h"

#include <ostrel/Scene.h>

#include "../Platform.h"
#include "PictureLayout.h"
#include "PictureRows.h"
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

void PaintAll();

struct Bitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// What the window shows, drawn by our own code (PictureRows.h): a DIB
// section of the window's size with its own device context, made again
// only when that size changes, so no frame maps or allocates anything.
struct Surface {
    win32::DeviceContext dc;
    win32::Handle bitmap;
    win32::Handle previous;  // the device context's bitmap before ours
    uint32_t* pixels;
    int width;
    int height;
    uint16_t* maps;  // the pictures' columns and rows
};

// Everything the window procedure needs; one saver per process.
struct Saver {
    ostrel::Scene* scene;
    ostrel::HostView view;
    Bitmap bitmap;  // the frame's, whose colours the scene writes
    uint8_t frame[ostrel::FrameSize];
    win32::Window window;
    win32::DeviceContext dc;  // the window's own (CS_OWNDC)
    bool fullScreen;
    OstrelPicture pictures[MaxPictures];
    int pictureCount;
    Surface surface;
    OstrelShownFrame shown;
    bool mouseSeen;
    int mouseX;
    int mouseY;
    unsigned held;  // HeldKey bits while a frame is made
};
Saver state;

void Describe(Bitmap& bitmap, int width, int height, int bitsPerPixel) {
    bitmap.header.biSize = sizeof bitmap.header;
    bitmap.header.biWidth = width;
    bitmap.header.biHeight = -height;  // top-down: row 0 first, as the frame is
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = static_cast<uint16_t>(bitsPerPixel);
    bitmap.header.biClrUsed = bitsPerPixel == 8 ? 256 : 0;
}

void FreeSurface() {
    Surface& surface = state.surface;
    if (surface.dc != nullptr) {
        SelectObject(surface.dc, surface.previous);
        DeleteObject(surface.bitmap);
        DeleteDC(surface.dc);
    }
    ostrel::platform::FreeBytes(surface.maps);
    surface = {};
}

// The picture for `area` of the virtual screen, placed in a window whose
// top left corner is `corner` there.
PictureRect Fit(win32::Rect area, const win32::Point& corner) {
    PictureRect picture = FitPicture(area.right - area.left, area.bottom - area.top);
    picture.x += area.left - corner.x;
    picture.y += area.top - corner.y;
    return picture;
}

// The monitors' pictures while they are counted.
struct Layout {
    win32::Point corner;  // the window's top left on the virtual screen
    PictureRect pictures[MaxPictures];
    int count;
};

win32::Bool __stdcall AddMonitor(win32::Monitor, win32::DeviceContext, win32::Rect* monitor,
                                 win32::LParam data) {
    Layout* layout = reinterpret_cast<Layout*>(data);
    if (layout->count == MaxPictures) return 0;
    layout->pictures[layout->count++] = Fit(*monitor, layout->corner);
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
void PlacePictures(const win32::Rect& client, Layout& layout) {
    layout.count = 0;
    if (state.fullScreen) {
        layout.corner = {GetSystemMetrics(win32::MetricVirtualX),
                         GetSystemMetrics(win32::MetricVirtualY)};
        EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<win32::LParam>(&layout));
    }
    if (layout.count == 0) layout.pictures[layout.count++] = Fit(client, {0, 0});
}

// The surface for a client area of this size, black, with the pictures
// placed and mapped (none for an empty area); false when there is no
// memory for it.
bool MakeSurface(const win32::Rect& client) {
    FreeSurface();
    state.pictureCount = 0;
    if (client.right < 1 || client.bottom < 1) return true;
    Layout layout;
    PlacePictures(client, layout);
    int mapSize = 0;
    for (int i = 0; i < layout.count; ++i)
        mapSize += layout.pictures[i].width + layout.pictures[i].height;
    Surface& surface = state.surface;
    surface.width = client.right;
    surface.height = client.bottom;
    Bitmap format = {};
    Describe(format, surface.width, surface.height, 32);
    void* bits = nullptr;
    surface.dc = CreateCompatibleDC(state.dc);
    surface.bitmap = CreateDIBSection(state.dc, reinterpret_cast<const BITMAPINFO*>(&format),
                                      win32::DibRgbColours, &bits, nullptr, 0);
    surface.maps = static_cast<uint16_t*>(
        ostrel::platform::AllocateBytes(sizeof(uint16_t) * static_cast<size_t>(mapSize)));
    if (surface.dc == nullptr || surface.bitmap == nullptr || surface.maps == nullptr) {
        if (surface.bitmap != nullptr) DeleteObject(surface.bitmap);
        if (surface.dc != nullptr) DeleteDC(surface.dc);
        ostrel::platform::FreeBytes(surface.maps);
        surface = {};
        state.pictureCount = 0;
        return false;
    }
    surface.previous = SelectObject(surface.dc, surface.bitmap);
    surface.pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < surface.width * surface.height; ++i) surface.pixels[i] = 0;
    uint16_t* map = surface.maps;
    state.pictureCount = 0;
    for (int i = 0; i < layout.count; ++i) {
        const PictureRect& p = layout.pictures[i];
        // A picture must lie in the surface (a monitor outside the virtual
        // screen stays black).
        if (p.width < 1 || p.height < 1 || p.x < 0 || p.y < 0 || p.x + p.width > surface.width ||
            p.y + p.height > surface.height)
            continue;
        OstrelPicture& picture = state.pictures[state.pictureCount++];
        picture = {p.x, p.y, p.width, p.height, map, map + p.width};
        map += p.width + p.height;
        OstrelMapPicture(&picture);
    }
    return true;
}

// Draws the frame rows that changed (all when `whole`) into the surface
// and shows them: one BitBlt a picture, or of the whole window.
void Show(bool whole) {
    int first = 0;
    int last = 0;
    if (state.surface.dc == nullptr ||
        !OstrelRowsToDraw(&state.shown, state.frame, state.bitmap.colours, whole, &first, &last))
        return;
    const Surface& surface = state.surface;
    for (int i = 0; i < state.pictureCount; ++i) {
        const OstrelPicture& picture = state.pictures[i];
        int top = 0;
        int height = 0;
        OstrelDrawRows(state.frame, state.shown.colours, &picture, first, last, surface.pixels,
                       surface.width, &top, &height);
        if (!whole && height > 0)
            BitBlt(state.dc, picture.x, top, picture.width, height, surface.dc, picture.x, top,
                   win32::RasterCopy);
    }
    if (whole)
        BitBlt(state.dc, 0, 0, surface.width, surface.height, surface.dc, 0, 0, win32::RasterCopy);
}

// The whole window again, on a new surface when its size has changed.
void PaintAll() {
    if (state.dc == nullptr) return;
    win32::Rect client;
    GetClientRect(state.window, &client);
    if ((client.right != state.surface.width || client.bottom != state.surface.height) &&
        !MakeSurface(client))
        return;
    Show(true);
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
            Show(false);
        }
        // Rounded up: a wait that ends before the frame is due would make
        // the loop spin, asking the system for messages, until it is.
        const double wait = (due - Now()) * 1000.0 / ticksPerSecond;
        MsgWaitForMultipleObjects(0, nullptr, 0, wait > 0 ? static_cast<win32::Dword>(wait) + 1 : 0,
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
    win32::Rect client;
    GetClientRect(state.window, &client);
    if (!MakeSurface(client)) {
        if (state.fullScreen) Tell(nullptr, MessageKind::Problem, "No memory for the picture.");
        DestroyWindow(state.window);
        delete state.scene;
        return 1;
    }
    if (state.fullScreen) {
        SetForegroundWindow(state.window);
        ShowCursor(0);
    }

    Describe(state.bitmap, ostrel::FrameWidth, ostrel::FrameHeight, 8);
    state.view.window = state.window;
    state.view.bitmapInfo = reinterpret_cast<BITMAPINFO*>(&state.bitmap);
    state.scene->SetHost(&state.view);
    state.scene->Attach(state.frame);
    PaintAll();
    RunFrames(settings);

    delete state.scene;
    FreeSurface();
    if (state.fullScreen) ShowCursor(1);
    return 0;
}

}  // namespace kalto::saver

// The scene asks here which keys are down: those the settings hold for the
// frame being made, never the keyboard's.
bool ostrel::platform::ProgramHoldsKey(void*, int virtualKey) {
    return (kalto::saver::state.held & kalto::saver::HeldKeyFor(virtualKey)) != 0;
}
