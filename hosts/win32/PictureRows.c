#include "PictureRows.h"

#include <stddef.h>

/* The compilers' own: the screen saver is built without the C library's
 * headers (its run-time supplies memcpy). */
#define CopyBytes __builtin_memcpy

enum { Width = OstrelPictureFrameWidth, Height = OstrelPictureFrameHeight };

/* The frame position under the centre of picture position `at` of `size`
 * (sizes below 65536: no 64-bit arithmetic, which the saver cannot do). */
static uint16_t Under(int at, int size, int frameSize) {
    return (uint16_t)((2 * (uint32_t)at + 1) * (uint32_t)frameSize / (2 * (uint32_t)size));
}

void OstrelMapPicture(OstrelPicture* picture) {
    for (int x = 0; x < picture->width; ++x) picture->columns[x] = Under(x, picture->width, Width);
    for (int y = 0; y < picture->height; ++y) picture->rows[y] = Under(y, picture->height, Height);
}

/* By hand: the screen saver has no memcmp. */
static int SameRow(const uint8_t* a, const uint8_t* b) {
    for (int x = 0; x < Width; ++x)
        if (a[x] != b[x]) return 0;
    return 1;
}

int OstrelRowsToDraw(OstrelShownFrame* shown, const uint8_t* frame, const void* colourTable,
                     int whole, int* firstRow, int* lastRow) {
    const uint8_t* table = (const uint8_t*)colourTable;
    for (int i = 0; i < 256; ++i) {
        const uint32_t colour = (uint32_t)table[4 * i] | (uint32_t)table[4 * i + 1] << 8 |
                                (uint32_t)table[4 * i + 2] << 16;
        if (colour != shown->colours[i]) whole = 1;
        shown->colours[i] = colour;
    }
    int first = 0;
    int last = Height - 1;
    if (!whole) {
        while (first < Height && SameRow(shown->frame + first * Width, frame + first * Width))
            ++first;
        if (first == Height) return 0;
        while (SameRow(shown->frame + last * Width, frame + last * Width)) --last;
    }
    CopyBytes(shown->frame + first * Width, frame + first * Width,
              (size_t)(last - first + 1) * Width);
    *firstRow = first;
    *lastRow = last;
    return 1;
}

void OstrelDrawRows(const uint8_t* frame, const uint32_t* colours, const OstrelPicture* picture,
                    int firstRow, int lastRow, uint32_t* pixels, int stride, int* top,
                    int* height) {
    int y = 0;
    while (y < picture->height && picture->rows[y] < firstRow) ++y;
    *top = picture->y + y;
    const uint32_t* drawn = NULL; /* the row above, when it shows the same frame row */
    const int repeat = picture->width % Width == 0 ? picture->width / Width : 0;
    for (; y < picture->height && picture->rows[y] <= lastRow; ++y) {
        uint32_t* out = pixels + (ptrdiff_t)(picture->y + y) * stride + picture->x;
        if (drawn != NULL && picture->rows[y] == picture->rows[y - 1]) {
            CopyBytes(out, drawn, (size_t)picture->width * sizeof *out);
            continue;
        }
        const uint8_t* source = frame + picture->rows[y] * Width;
        if (repeat > 0) {
            /* A whole-number scale: each frame pixel's colour looked up
             * once and stored `repeat` times. */
            uint32_t* at = out;
            if (repeat == 4) { /* 1280 x 800: four stores the compiler makes one */
                for (int x = 0; x < Width; ++x, at += 4)
                    at[0] = at[1] = at[2] = at[3] = colours[source[x]];
            } else {
                for (int x = 0; x < Width; ++x) {
                    const uint32_t colour = colours[source[x]];
                    for (int k = 0; k < repeat; ++k) *at++ = colour;
                }
            }
        } else {
            for (int x = 0; x < picture->width; ++x) out[x] = colours[source[picture->columns[x]]];
        }
        drawn = out;
    }
    *height = picture->y + y - *top;
}
