// Everything the viewer draws with, owned in one place and released in
// order: SDL's video, the window (its own or another program's) and the
// drawing path chosen for it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "Drawing.h"
#include "ForeignWindow.h"
#include "ViewOptions.h"

namespace kalto {

class Screen {
public:
    // Opens the display and the window `options` ask for, and the drawing
    // path: with --renderer auto, the GPU's when OpenGL there is done by
    // hardware, otherwise the viewer's own. Null, with `error` set, when
    // there is no display or no window that can be drawn on.
    static std::unique_ptr<Screen> Open(const ViewOptions& options, std::string& error);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    SDL_Window* Window() const { return window_; }
    // Another program's window, or null for the viewer's own.
    ForeignWindow* Foreign() const { return foreign_.get(); }
    Drawing& Draw() const { return *drawing_; }

private:
    Screen() = default;

    // In the order of release, last first.
    bool video_ = false;
    std::unique_ptr<ForeignWindow> foreign_;
    SDL_Window* own_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Drawing> drawing_;
};

}  // namespace kalto
