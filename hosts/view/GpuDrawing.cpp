// With a GPU: the frame expanded once into a streaming texture of its own
// size, which the GPU scales into the window.
#include "Drawing.h"
#include "FrameRateOverlay.h"
#include "PictureScaler.h"

namespace kalto {
namespace {

// One overload for each SDL type, so that SdlPtr picks the right release call from its pointer
// type.
struct SdlDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// The texture is drawn at scale 1, so ScaleRows copies pixel for pixel and the overlay has one
// glyph pixel to a frame pixel. The GPU then enlarges both together.
constexpr PictureRect WholeFrame{0, 0, ostrel::FrameWidth, ostrel::FrameHeight};

// Redraws everything on each call, so it keeps no earlier frame and ignores the flag that asks for
// a whole redraw.
class GpuDrawing : public Drawing {
public:
    GpuDrawing(bool fourByThree, SdlPtr<SDL_Renderer> renderer, SdlPtr<SDL_Texture> texture)
        : fourByThree_(fourByThree),
          renderer_(std::move(renderer)),
          texture_(std::move(texture)),
          format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)) {}

    bool Show(const uint8_t* frame, const RGBQUAD* colours, const std::string& overlay, bool,
              std::string& error) override {
        // The constructor cannot report a failed allocation, so it is caught here, before the
        // first use.
        if (format_ == nullptr) {
            error = std::string("cannot draw: ") + SDL_GetError();
            return false;
        }
        // Built anew for each frame, so a change of colours needs no tracking.
        PixelTable table;
        for (int i = 0; i < 256; ++i)
            table[i] = SDL_MapRGB(format_.get(), colours[i].rgbRed, colours[i].rgbGreen,
                                  colours[i].rgbBlue);
        void* pixels = nullptr;
        int pitch = 0;
        // Locked texture memory need not hold the previous frame, so every pixel has to be written
        // before the unlock; ScaleRows over all rows does that. The pitch is SDL's choice and may
        // exceed the width in bytes.
        if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) {
            error = std::string("cannot draw: ") + SDL_GetError();
            return false;
        }
        const PixelBuffer buffer{static_cast<uint8_t*>(pixels), pitch, 4, ostrel::FrameWidth,
                                 ostrel::FrameHeight};
        ScaleRows(frame, table, WholeFrame, 0, ostrel::FrameHeight - 1, buffer);
        if (!overlay.empty())
            DrawOverlay(WholeFrame, overlay, SDL_MapRGB(format_.get(), 255, 255, 255),
                        SDL_MapRGB(format_.get(), 0, 0, 0), buffer);
        SDL_UnlockTexture(texture_.get());
        int width = 0;
        int height = 0;
        // Asked each frame and in output pixels, which can differ from the window's size on a
        // high-DPI display; a resize is thus picked up by the next frame.
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        const PictureRect fit = FitPicture(width, height, fourByThree_);
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        // The clear paints the bars around the picture, so it has to come before the copy.
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
        SDL_RenderPresent(renderer_.get());
        return true;
    }

private:
    bool fourByThree_;
    // Declared before the texture so that it is destroyed after it: SDL frees a renderer's
    // textures along with the renderer, and the texture's own release must not come second.
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    SdlPtr<SDL_PixelFormat> format_;
};

}  // namespace

std::unique_ptr<Drawing> OpenGpuDrawing(SDL_Window* window, bool fourByThree, std::string& error) {
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    SdlPtr<SDL_Texture> texture(renderer
                                    ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING,
                                                        ostrel::FrameWidth, ostrel::FrameHeight)
                                    : nullptr);
    // Covers both failures: without a renderer no texture is tried, so SDL's error is still the
    // renderer's.
    if (texture == nullptr) {
        error = std::string("cannot draw with the GPU: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Drawing>(
        new GpuDrawing(fourByThree, std::move(renderer), std::move(texture)));
}

}  // namespace kalto
