// Without a GPU, SDL's renderers cost several times the scene: its OpenGL
// one is done in software by Mesa, and its software one converts the
// frame and stretches it again. Here each shown pixel is written once, by
// a table lookup, into the window surface, which SDL hands to the X server
// as it is (with SDL_HINT_FRAMEBUFFER_ACCELERATION off).
#include <algorithm>
#include <cstring>

#include "Drawing.h"
#include "FrameRateOverlay.h"
#include "PictureScaler.h"

namespace kalto {
namespace {

class SoftwareDrawing : public Drawing {
public:
    SoftwareDrawing(SDL_Window* window, bool fourByThree)
        : window_(window), fourByThree_(fourByThree) {}

    bool Show(const uint8_t* frame, const RGBQUAD* colours, const std::string& overlay, bool whole,
              std::string& error) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) {
            error = std::string("cannot draw: ") + SDL_GetError();
            return false;
        }
        // A new surface after a resize: nothing of the old one is in it.
        if (surface != surface_ || surface->w != width_ || surface->h != height_) whole = true;
        surface_ = surface;
        width_ = surface->w;
        height_ = surface->h;
        if (std::memcmp(colours, colours_, sizeof colours_) != 0) {
            std::memcpy(colours_, colours, sizeof colours_);
            for (int i = 0; i < 256; ++i)
                table_[i] = SDL_MapRGB(surface->format, colours[i].rgbRed, colours[i].rgbGreen,
                                       colours[i].rgbBlue);
            whole = true;
        }
        const PictureRect picture = FitPicture(width_, height_, fourByThree_);
        int firstRow = 0;
        int lastRow = ostrel::FrameHeight - 1;
        const bool changed = whole || ChangedRows(shown_, frame, firstRow, lastRow);
        if (!overlay.empty()) {
            // The rows under the text, redrawn with it each time.
            const PictureRect area = OverlayArea(picture, overlay);
            firstRow = std::min(
                firstRow, (area.y - picture.y) * ostrel::FrameHeight / std::max(1, picture.height));
            lastRow = ostrel::FrameHeight - 1;
        } else if (!changed) {
            return true;
        }
        std::memcpy(shown_, frame, sizeof shown_);

        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            error = std::string("cannot draw: ") + SDL_GetError();
            return false;
        }
        const PixelBuffer buffer{static_cast<uint8_t*>(surface->pixels), surface->pitch,
                                 surface->format->BytesPerPixel, width_, height_};
        const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
        if (whole) FillAround(picture, black, buffer);
        ScaleRows(frame, table_, picture, firstRow, lastRow, buffer);
        if (!overlay.empty())
            DrawOverlay(picture, overlay, SDL_MapRGB(surface->format, 255, 255, 255), black,
                        buffer);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

        SDL_Rect band{picture.x, 0, picture.width, 0};
        WindowRowsOf(picture, firstRow, lastRow, band.y, band.h);
        const int updated = whole ? SDL_UpdateWindowSurface(window_)
                                  : SDL_UpdateWindowSurfaceRects(window_, &band, 1);
        if (updated != 0) {
            error = std::string("cannot draw: ") + SDL_GetError();
            return false;
        }
        return true;
    }

private:
    SDL_Window* window_;
    bool fourByThree_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    // The colours and the frame last shown.
    RGBQUAD colours_[256] = {};
    PixelTable table_ = {};
    uint8_t shown_[ostrel::FrameSize] = {};
};

}  // namespace

std::unique_ptr<Drawing> OpenSoftwareDrawing(SDL_Window* window, bool fourByThree,
                                             std::string& error) {
    // Asked before the surface, which SDL cannot make on colour indices.
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    const int bytes = SDL_BYTESPERPIXEL(format);
    if (SDL_ISPIXELFORMAT_INDEXED(format) || (bytes != 2 && bytes != 4)) {
        error = "cannot draw on a screen of " + std::to_string(SDL_BITSPERPIXEL(format)) + "-bit " +
                (SDL_ISPIXELFORMAT_INDEXED(format) ? "colour indices (PseudoColor)" : "colour") +
                ": kalto-view draws on TrueColor of 15 bits or more";
        return nullptr;
    }
    if (SDL_GetWindowSurface(window) == nullptr) {
        error = std::string("cannot draw: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Drawing>(new SoftwareDrawing(window, fourByThree));
}

}  // namespace kalto
