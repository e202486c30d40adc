// kalto-view: shows the scene in an SDL window, scaled by whole numbers,
// or, with --window-id or --root, in another program's window
// (ForeignWindow.h). Screen.h owns the window and how it is drawn on.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EndingSignal.h"
#include "FramePacer.h"
#include "FramePixels.h"
#include "FrameRateOverlay.h"
#include "PicturesFolder.h"
#include "RunProgram.h"
#include "SceneHost.h"
#include "SceneModule.h"
#include "Screen.h"
#include "ViewOptions.h"

namespace {

using namespace kalto;

constexpr char Program[] = "kalto-view";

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

// The picture is drawn at most this often, whatever the scene's rate.
constexpr long DrawsPerSecond = 70;

class Viewer {
public:
    Viewer(const ViewOptions& options, SceneHost& host, Screen& screen)
        : options_(options),
          host_(host),
          screen_(screen),
          foreign_(screen.Foreign()),
          paused_(options.paused) {
        // The scene's repaint request comes while it starts up.
        host_.SetRepaintHandler([this] { whole_ = true; });
    }

    // False, with `error` set, when the window could no longer be drawn on.
    bool Run(std::string& error) {
        host_.Start();
        if (!Present(true, error)) return false;
        long shown = 1;
        FramePacer pacer(options_.rate);
        FramePacer::Limit draws(DrawsPerSecond);
        FrameRateMeter meter;
        UpdateTitle();
        while (true) {
            const bool stepping = options_.frames == 0 || shown < options_.frames;
            // Another program's window is its owner's to end: after the last
            // frame the picture stays, redrawn as the window changes.
            if (!stepping && foreign_ == nullptr) return true;
            if (!pacer.WaitForNextFrame(Ending)) return true;
            SDL_Event event;
            while (SDL_PollEvent(&event)) Handle(event);
            if (quit_ || Ending() || (foreign_ != nullptr && foreign_->Gone())) return true;
            bool now = whole_;
            if (stepping && (!paused_ || stepOnce_)) {
                // A frame stepped by hand, and the last one, are shown at once.
                now = now || stepOnce_ || shown + 1 == options_.frames;
                stepOnce_ = false;
                host_.Advance(KeysForThisFrame());
                ++shown;
                pending_ = true;
                if (meter.Count(fps_)) UpdateTitle();
            }
            if ((now || (pending_ && draws.Allows(pacer.Due()))) && !Present(whole_, error))
                return false;
            if (saveFrame_) SaveFrame();
        }
    }

private:
    void Handle(const SDL_Event& event) {
        if (foreign_ != nullptr) foreign_->Notice(event);
        if (event.type == SDL_QUIT) quit_ = true;
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            whole_ = true;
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
        const long every = options_.reseedSeconds * options_.rate;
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

    bool Present(bool whole, std::string& error) {
        // A destroyed window has no pixels left to draw into; events queued
        // before its end may still ask for a repaint.
        if (foreign_ != nullptr && foreign_->Gone()) return true;
        pending_ = false;
        whole_ = false;
        const std::string overlay = options_.showFrameRate ? FrameRateText(fps_) : "";
        return screen_.Draw().Show(host_.Frame(), host_.Colours(), overlay, whole, error);
    }

    void UpdateTitle() {
        if (foreign_ != nullptr) return;  // the window's title is its owner's
        char title[96];
        std::snprintf(title, sizeof title, "%s - %.1f fps%s", Program, fps_,
                      paused_ ? " - paused (Space steps)" : "");
        SDL_SetWindowTitle(screen_.Window(), title);
    }

    void ToggleFullscreen() {
        SDL_Window* window = screen_.Window();
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void SaveFrame() {
        saveFrame_ = false;
        char name[40];
        std::snprintf(name, sizeof name, "kalto-frame-%06ld.png", host_.FrameNumber());
        const std::string folder =
            options_.saveFolder.empty() ? PicturesFolder() : options_.saveFolder;
        const std::string path = folder + "/" + name;
        std::string error;
        if (SavePalettedPng(path, host_.Frame(), host_.Colours(), error)) {
            std::printf("%s: saved %s\n", Program, path.c_str());
            std::fflush(stdout);
        } else {
            Complain(Program, error);
        }
    }

    const ViewOptions& options_;
    SceneHost& host_;
    Screen& screen_;
    ForeignWindow* foreign_;
    bool paused_;
    bool whole_ = false;    // the window's contents are to be drawn anew
    bool pending_ = false;  // a frame not shown yet
    bool stepOnce_ = false;
    bool saveFrame_ = false;
    bool quit_ = false;
    KeySet tapped_ = 0;
    double fps_ = 0;
};

int View(const ViewOptions& options) {
    if (!options.display.empty()) setenv("DISPLAY", options.display.c_str(), 1);
    std::string error;
    auto module =
        SceneModule::Open(options.module.empty() ? DefaultModulePath() : options.module, error);
    if (module == nullptr) return Fail(Program, error);
    std::unique_ptr<Screen> screen = Screen::Open(options, error);
    if (screen == nullptr) return Fail(Program, error);
    SceneHost host(module->GetScene());
    return Viewer(options, host, *screen).Run(error) ? 0 : Fail(Program, error);
}

}  // namespace

int main(int argc, char** argv) {
    kalto::CatchEndingSignals();
    const int status =
        kalto::RunProgram(Program, argc, argv, kalto::ParseViewOptions, kalto::ViewUsage, View);
    if (const int signal = kalto::EndingSignal()) kalto::EndBySignal(signal);
    return status;
}
