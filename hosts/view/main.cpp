// kalto-view: shows the scene in an SDL window, scaled by whole numbers.
//
// SDL has no palette textures, so every shown frame is expanded through the
// colour table into an rgb24 streaming texture. With --window-id or --root
// it draws into another program's window instead (ForeignWindow.h), with
// SDL's software renderer, the one that needs nothing of a window SDL did
// not make.
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EndingSignal.h"
#include "ForeignWindow.h"
#include "FramePacer.h"
#include "FramePixels.h"
#include "Letterbox.h"
#include "RunProgram.h"
#include "SceneHost.h"
#include "SceneModule.h"
#include "ViewOptions.h"

namespace {

using namespace kalto;

constexpr char Program[] = "kalto-view";

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
    return 1;
}

// The scene's key for an SDL key, or 0.
KeySet SceneKeyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyEnter;
        case SDL_SCANCODE_UP:
            return KeyUp;
        case SDL_SCANCODE_DOWN:
            return KeyDown;
        case SDL_SCANCODE_LEFT:
            return KeyLeft;
        case SDL_SCANCODE_RIGHT:
            return KeyRight;
        default:
            return 0;
    }
}

bool Ending() { return EndingSignal() != 0; }

class Viewer {
public:
    // `foreign` is the window when it is another program's, null otherwise.
    Viewer(const ViewOptions& options, SceneHost& host, SDL_Window* window, SDL_Renderer* renderer,
           SDL_Texture* texture, ForeignWindow* foreign)
        : options_(options),
          host_(host),
          window_(window),
          renderer_(renderer),
          texture_(texture),
          foreign_(foreign),
          paused_(options.paused) {
        // The scene's repaint request comes while it starts up.
        host_.SetRepaintHandler([this] { Present(); });
    }

    void Run() {
        host_.Start();
        Present();
        long shown = 1;
        FramePacer pacer(options_.fps);
        FrameRateMeter meter;
        UpdateTitle();
        while (true) {
            const bool stepping = options_.frames == 0 || shown < options_.frames;
            // Another program's window is its owner's to end: after the last
            // frame the picture stays, redrawn as the window changes.
            if (!stepping && foreign_ == nullptr) return;
            if (!pacer.WaitForNextFrame(Ending)) return;
            SDL_Event event;
            while (SDL_PollEvent(&event)) Handle(event);
            if (quit_ || Ending() || (foreign_ != nullptr && foreign_->Gone())) return;
            if (stepping && (!paused_ || stepOnce_)) {
                stepOnce_ = false;
                host_.Advance(KeysForThisFrame());
                Present();
                ++shown;
                if (meter.Count(fps_)) UpdateTitle();
            }
            if (saveFrame_) SaveFrame();
        }
    }

private:
    void Handle(const SDL_Event& event) {
        if (foreign_ != nullptr) foreign_->Notice(event);
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            Present();
        if (event.type != SDL_KEYDOWN) return;
        // A tap between two frames still counts for the next one.
        tapped_ |= SceneKeyFor(event.key.keysym.scancode);
        const bool repeat = event.key.repeat != 0;
        switch (event.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_q:
                quit_ = true;
                break;
            case SDLK_p:
                if (!repeat) paused_ = !paused_;
                UpdateTitle();
                break;
            case SDLK_SPACE:
                stepOnce_ = paused_;
                break;
            case SDLK_F11:
                if (!repeat) ToggleFullscreen();
                break;
            case SDLK_F12:
                saveFrame_ = !repeat;
                break;
            default:
                break;
        }
    }

    // The scene keys held now, those pressed since the last frame, and those
    // the options hold. Another program's window has no keyboard of ours.
    KeySet KeysForThisFrame() {
        KeySet keys = options_.pan;
        const long every = options_.reseedSeconds * options_.fps;
        if (every > 0 && (host_.FrameNumber() + 1) % every == 0) keys |= KeyEnter;
        if (foreign_ != nullptr) return keys;
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        keys |= tapped_;
        tapped_ = 0;
        for (SDL_Scancode code : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_UP,
                                  SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
            if (state[code]) keys |= SceneKeyFor(code);
        return keys;
    }

    void Present() {
        // A destroyed window has no pixels left to draw into; events queued
        // before its end may still ask for a repaint.
        if (foreign_ != nullptr && foreign_->Gone()) return;
        ExpandToRgb(host_.Frame(), host_.Colours(), rgb_.data());
        SDL_UpdateTexture(texture_, nullptr, rgb_.data(), ostrel::FrameWidth * 3);
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PictureRect fit = FitPicture(width, height, options_.fourByThree);
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    void UpdateTitle() {
        if (foreign_ != nullptr) return;  // the window's title is its owner's
        char title[96];
        std::snprintf(title, sizeof title, "%s - %.1f fps%s", Program, fps_,
                      paused_ ? " - paused (Space steps)" : "");
        SDL_SetWindowTitle(window_, title);
    }

    void ToggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void SaveFrame() {
        saveFrame_ = false;
        char name[40];
        std::snprintf(name, sizeof name, "kalto-frame-%06ld.png", host_.FrameNumber());
        char folder[PATH_MAX];
        const std::string path =
            (getcwd(folder, sizeof folder) ? std::string(folder) + "/" : std::string()) + name;
        std::string error;
        if (SavePalettedPng(path, host_.Frame(), host_.Colours(), error)) {
            std::printf("%s: saved %s\n", Program, path.c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "%s: %s\n", Program, error.c_str());
        }
    }

    const ViewOptions& options_;
    SceneHost& host_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    ForeignWindow* foreign_;
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(RgbFrameSize);
    bool paused_;
    bool stepOnce_ = false;
    bool saveFrame_ = false;
    bool quit_ = false;
    KeySet tapped_ = 0;
    double fps_ = 0;
};

int View(const ViewOptions& options) {
    std::string error;
    auto module =
        SceneModule::Open(options.module.empty() ? DefaultModulePath() : options.module, error);
    if (module == nullptr) return Fail(error);

    const bool foreignWanted = options.windowId != 0 || options.root;
    unsigned long foreignId = 0;
    if (foreignWanted) {
        foreignId = FindForeignWindow(options.windowId, error);
        if (foreignId == 0) return Fail(error);
        // SDL would otherwise hold the screensaver off while it runs.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // The signals are ours (EndingSignal.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return Fail(std::string("cannot open a window: ") + SDL_GetError());
    // Without a display SDL falls back to drawing nowhere; only someone who
    // asks for that (SDL_VIDEODRIVER) gets it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_Quit();
        return Fail("no display to open a window on (kalto-render records without one)");
    }
    int result = 1;
    {
        // Nearest-neighbour scaling, and no waiting for the display's refresh:
        // the pacer keeps the time.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        std::unique_ptr<ForeignWindow> foreign;
        SdlPtr<SDL_Window> own;
        SDL_Window* window = nullptr;
        if (foreignWanted) {
            foreign = ForeignWindow::Open(foreignId, error);
            if (foreign != nullptr) window = foreign->Window();
        } else {
            own.reset(SDL_CreateWindow(Program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       ostrel::FrameWidth * options.scale,
                                       PictureHeight(options.fourByThree) * options.scale,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
            window = own.get();
            if (window == nullptr) error = std::string("cannot open a window: ") + SDL_GetError();
        }
        SdlPtr<SDL_Renderer> renderer(
            window ? SDL_CreateRenderer(window, -1, foreign ? SDL_RENDERER_SOFTWARE : 0) : nullptr);
        if (window != nullptr && renderer == nullptr)
            error = std::string("cannot draw: ") + SDL_GetError();
        SdlPtr<SDL_Texture> texture(renderer
                                        ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB24,
                                                            SDL_TEXTUREACCESS_STREAMING,
                                                            ostrel::FrameWidth, ostrel::FrameHeight)
                                        : nullptr);
        if (renderer != nullptr && texture == nullptr)
            error = std::string("cannot draw: ") + SDL_GetError();
        if (texture == nullptr) {
            Fail(error);
        } else {
            SceneHost host(module->GetScene());
            Viewer(options, host, window, renderer.get(), texture.get(), foreign.get()).Run();
            result = 0;
        }
    }
    SDL_Quit();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    kalto::CatchEndingSignals();
    const int status =
        kalto::RunProgram(Program, argc, argv, kalto::ParseViewOptions, kalto::ViewUsage, View);
    if (const int signal = kalto::EndingSignal()) kalto::EndBySignal(signal);
    return status;
}
