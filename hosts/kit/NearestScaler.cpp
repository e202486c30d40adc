#include "NearestScaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kalto::kit {
namespace {

// The source index under the centre of output pixel `at` of `size`:
// floor((at + 1/2) * source / size).
uint16_t SourceUnder(uint64_t at, uint64_t size, uint64_t source) {
    return static_cast<uint16_t>((2 * at + 1) * source / (2 * size));
}

// Pictures from this size on are written with streaming stores.
constexpr size_t StreamedFrom = size_t{16} << 20;

// A store of 16 bytes writes a colour's pixel this many times: 4 RGBA,
// 5 RGB (and a byte of the sixth, which the next store overwrites).
constexpr size_t StoreBytes = 16;
constexpr size_t PixelsPerStore(size_t pixelBytes) { return StoreBytes / pixelBytes; }

// Each colour's pixel repeated over a store, for the layout, and once in
// four bytes (for Rgb the fourth is the next pixel's, overwritten by it).
struct Patterns {
    alignas(StoreBytes) uint8_t of[256][StoreBytes];
    uint32_t single[256];
};

template <size_t PixelBytes>
void Fill(const RGBQUAD* colours, Patterns& patterns) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t pixel[4] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 255};
        uint8_t* pattern = patterns.of[i];
        for (size_t at = 0; at + PixelBytes <= StoreBytes; at += PixelBytes)
            std::memcpy(pattern + at, pixel, PixelBytes);
        pattern[StoreBytes - 1] = pixel[(StoreBytes - 1) % PixelBytes];
        std::memcpy(&patterns.single[i], pixel, 4);
    }
}

// A frame row at its own width: one store a pixel, four pixels a turn.
template <size_t PixelBytes>
void CopyRow(const uint8_t* source, const Patterns& patterns, uint8_t* out) {
    for (int s = 0; s < ostrel::FrameWidth; s += 4, out += 4 * PixelBytes) {
        const uint32_t pixels[4] = {patterns.single[source[s]], patterns.single[source[s + 1]],
                                    patterns.single[source[s + 2]], patterns.single[source[s + 3]]};
        for (size_t i = 0; i < 4; ++i) std::memcpy(out + i * PixelBytes, &pixels[i], 4);
    }
}

// Expands one frame row: frame column s shown run[s] times. Each run is
// written with whole stores of its pattern, the last of which may reach
// past it; the runs after it overwrite that, so every pixel ends as its own
// run's, and at most StoreBytes past the row's end is written.
template <size_t PixelBytes>
void ExpandRow(const uint8_t* source, const Patterns& patterns, const uint16_t* run, uint8_t* out) {
    constexpr size_t step = PixelsPerStore(PixelBytes) * PixelBytes;
    for (int s = 0; s < ostrel::FrameWidth; ++s) {
        const uint8_t* pattern = patterns.of[source[s]];
        const size_t shown = run[s];
        uint8_t* at = out;
        size_t stored = 0;
        do {
            std::memcpy(at, pattern, StoreBytes);
            at += step;
            stored += PixelsPerStore(PixelBytes);
        } while (stored < shown);
        out += shown * PixelBytes;
    }
}

// Copies a row past the caches, where the processor can: writing a line
// the caches do not hold then costs no read of it first.
void StreamRow(const uint8_t* from, uint8_t* to, size_t bytes) {
#if defined(__SSE2__)
    size_t head = (StoreBytes - reinterpret_cast<uintptr_t>(to) % StoreBytes) % StoreBytes;
    if (head > bytes) head = bytes;
    std::memcpy(to, from, head);
    size_t at = head;
    for (; at + 4 * StoreBytes <= bytes; at += 4 * StoreBytes)
        for (size_t part = 0; part < 4 * StoreBytes; part += StoreBytes)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + part),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + part)));
    for (; at + StoreBytes <= bytes; at += StoreBytes)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    std::memcpy(to + at, from + at, bytes - at);
#else
    std::memcpy(to, from, bytes);
#endif
}

// Streaming stores are ordered with the stores after them.
void EndStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Whether a picture of `bytes` is written with streaming stores: one too
// big to stay in the caches.
bool Streams(size_t bytes) {
#if defined(__SSE2__)
    return bytes >= StreamedFrom;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace

NearestScaler::NearestScaler(unsigned width, unsigned height)
    : width_(width),
      height_(height),
      run_(ostrel::FrameWidth),
      sourceRow_(height),
      row_(size_t{width} * 4 + StoreBytes) {
    for (unsigned x = 0; x < width; ++x) ++run_[SourceUnder(x, width, ostrel::FrameWidth)];
    for (unsigned y = 0; y < height; ++y)
        sourceRow_[y] = SourceUnder(y, height, ostrel::FrameHeight);
}

void NearestScaler::Draw(const uint8_t* frame, const RGBQUAD* colours, uint8_t* out, size_t stride,
                         Layout layout) {
    const size_t pixelBytes = layout == Rgba ? 4 : 3;
    Patterns patterns;
    if (layout == Rgba)
        Fill<4>(colours, patterns);
    else
        Fill<3>(colours, patterns);
    const bool ownWidth = width_ == unsigned{ostrel::FrameWidth};
    const auto expand = [&](const uint8_t* source, uint8_t* to) {
        if (layout == Rgba)
            ownWidth ? CopyRow<4>(source, patterns, to)
                     : ExpandRow<4>(source, patterns, run_.data(), to);
        else
            ownWidth ? CopyRow<3>(source, patterns, to)
                     : ExpandRow<3>(source, patterns, run_.data(), to);
    };
    const size_t rowBytes = width_ * pixelBytes;
    const bool streams = Streams(rowBytes * height_);
    for (unsigned y = 0; y < height_; ++y) {
        uint8_t* row = out + y * stride;
        const uint8_t* source = frame + sourceRow_[y] * ostrel::FrameWidth;
        // Rows that show the same frame row are copies of the first.
        const bool repeats = y > 0 && sourceRow_[y] == sourceRow_[y - 1];
        if (streams) {
            if (!repeats) expand(source, row_.data());
            StreamRow(row_.data(), row, rowBytes);
        } else if (repeats) {
            std::memcpy(row, row - stride, rowBytes);
        } else if (stride == rowBytes && (height_ - 1 - y) * rowBytes >= StoreBytes) {
            // What reaches past the row lands in the rows after, drawn
            // after it.
            expand(source, row);
        } else {
            expand(source, row_.data());
            std::memcpy(row, row_.data(), rowBytes);
        }
    }
    if (streams) EndStreaming();
}

void NearestScaler::Draw(const uint8_t* frame, const RGBQUAD* colours, uint32_t* out) {
    Draw(frame, colours, reinterpret_cast<uint8_t*>(out), size_t{width_} * 4, Rgba);
}

}  // namespace kalto::kit
