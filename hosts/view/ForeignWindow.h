// Drawing into a window of another program on X11: a screensaver daemon's
// full-screen window, a settings program's preview, or the root window.
//
// SDL takes such a window over but selects no events on it, so it would
// never hear of a resize; this asks for structure and exposure events and
// for nothing else: never key or button input (only one client may select
// button presses on a window), no grab, no cursor change. Needs libX11.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace kalto {

// The X window to draw into: `windowId` when it is not 0, otherwise (for
// --root) the one $XSCREENSAVER_WINDOW names, or else the root window.
// 0, with `error` set, when there is no display or no such window, or
// when it cannot be drawn on (input-only, or not of true colour).
unsigned long FindForeignWindow(unsigned long windowId, std::string& error);

// Whether a window of the viewer's own on the X display can be drawn on:
// false, with `error` set, when the screen is not of true colour.
bool CanDrawOnScreen(std::string& error);

// One per process at a time: X reports errors to one handler per process.
class ForeignWindow {
public:
    // After SDL_Init with the x11 driver; null, with `error` set, on failure.
    static std::unique_ptr<ForeignWindow> Open(unsigned long id, std::string& error);
    // Releases SDL's hold; the X window stays its owner's.
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    SDL_Window* Window() const { return window_; }

    // Looks at an event for the window's end (Open enables SDL_SYSWMEVENT).
    void Notice(const SDL_Event& event);

    // Whether the window has been destroyed: its DestroyNotify came, or the
    // server refused a request on it as naming no window.
    bool Gone() const;

private:
    explicit ForeignWindow(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
};

}  // namespace kalto
