#include "Screen.h"

#include "Letterbox.h"
#include "RendererChoice.h"
#include "WindowIcon.h"

namespace kalto {
namespace {

bool Set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && *value != '\0';
}

// The renderer OpenGL has on this display, or "" when there is none. A
// hidden window of the probe's own: the one shown may never need OpenGL.
std::string OpenGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        constexpr unsigned GlRenderer = 0x1F01;
        using GetString = const unsigned char* (*)(unsigned);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* text = getString ? getString(GlRenderer) : nullptr;
        if (text != nullptr) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

}  // namespace

std::unique_ptr<Screen> Screen::Open(const ViewOptions& options, std::string& error) {
    // SDL would try Wayland next and print a message of its own there.
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        error =
            "no display to open a window on: DISPLAY is not set (kalto-render records "
            "without one)";
        return nullptr;
    }
    const bool foreignWanted = options.windowId != 0 || options.root;
    unsigned long foreignId = 0;
    if (foreignWanted) {
        foreignId = FindForeignWindow(options.windowId, error);
        if (foreignId == 0) return nullptr;
        // SDL would otherwise hold the screensaver off while it runs.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // The signals are ours (EndingSignal.h); the window surface is the X
    // server's image, not an OpenGL texture; nearest-neighbour scaling; no
    // waiting for the display's refresh: the pacer keeps the time.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    std::unique_ptr<Screen> screen(new Screen);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    screen->video_ = true;
    // Without a display SDL falls back to drawing nowhere; only someone who
    // asks for that (SDL_VIDEODRIVER) gets it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !Set("SDL_VIDEODRIVER")) {
        error = "no display to open a window on (kalto-render records without one)";
        return nullptr;
    }
    const bool gpu = options.renderer == Renderer::Gpu ||
                     (options.renderer == Renderer::Auto && IsHardwareRenderer(OpenGlRenderer()));
    if (foreignWanted) {
        if (gpu) SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
        screen->foreign_ = ForeignWindow::Open(foreignId, error);
        if (screen->foreign_ == nullptr) return nullptr;
        screen->window_ = screen->foreign_->Window();
    } else {
        if (driver == "x11" && !CanDrawOnScreen(error)) return nullptr;
        screen->own_ = SDL_CreateWindow(
            "kalto-view", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
            ostrel::FrameWidth * options.scale, PictureHeight(options.fourByThree) * options.scale,
            // Made for OpenGL from the start when the GPU draws:
            // SDL would otherwise make the window again.
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gpu ? SDL_WINDOW_OPENGL : 0));
        if (screen->own_ == nullptr) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        screen->window_ = screen->own_;
        SetWindowIcon(screen->own_);
    }
    screen->drawing_ = gpu ? OpenGpuDrawing(screen->window_, options.fourByThree, error)
                           : OpenSoftwareDrawing(screen->window_, options.fourByThree, error);
    // A window whose memory SDL cannot hand out (Wayland's) still has the
    // renderer, for auto.
    if (screen->drawing_ == nullptr && !gpu && options.renderer == Renderer::Auto &&
        driver != "x11")
        screen->drawing_ = OpenGpuDrawing(screen->window_, options.fourByThree, error);
    if (screen->drawing_ == nullptr) return nullptr;
    return screen;
}

Screen::~Screen() {
    drawing_.reset();
    foreign_.reset();
    if (own_ != nullptr) SDL_DestroyWindow(own_);
    if (video_) SDL_Quit();
}

}  // namespace kalto
