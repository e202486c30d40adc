// The two ways the viewer draws a frame into a window: its own expansion
// and scaling into the window's memory (cheap without a GPU), or a
// streaming texture that the GPU scales.
#pragma once

#include <SDL.h>
#include <ostrel/Scene.h>

#include <memory>
#include <string>

namespace kalto {

class Drawing {
public:
    virtual ~Drawing() = default;
    // Shows the frame, with `overlay` (if not empty) over its lower left
    // corner. `whole` when the window's contents were lost; otherwise only
    // what differs from the last frame shown may be drawn. False, with
    // `error` set, when the window can no longer be drawn on.
    virtual bool Show(const uint8_t* frame, const RGBQUAD* colours, const std::string& overlay,
                      bool whole, std::string& error) = 0;
};

// Into the window's memory (SDL's window surface, drawn to the X server
// directly): refuses a window whose pixels are not 2 or 4 bytes of true
// colour. Null with `error` set on failure.
std::unique_ptr<Drawing> OpenSoftwareDrawing(SDL_Window* window, bool fourByThree,
                                             std::string& error);

// Through SDL's accelerated renderer. Null with `error` set on failure.
std::unique_ptr<Drawing> OpenGpuDrawing(SDL_Window* window, bool fourByThree, std::string& error);

}  // namespace kalto
