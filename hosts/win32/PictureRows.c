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

/* A frame row expanded through `colours` into `copies` picture rows from
 * `out` at a whole-number scale of `repeat`: each colour looked up once and
 * stored straight into every row (a copy of a row already written would
 * read it all again). */
static void ExpandRepeated(const uint8_t* source, const uint32_t* colours, int repeat, int copies,
                           uint32_t* out, int stride) {
    if (repeat == 4 && copies == 4) { /* 1280 x 800 and the like */
        for (int x = 0; x < Width; ++x) {
            const uint32_t colour = colours[source[x]];
            for (int r = 0; r < 4; ++r) {
                uint32_t* at = out + (ptrdiff_t)r * stride + 4 * x;
                at[0] = at[1] = at[2] = at[3] = colour;
            }
        }
        return;
    }
    for (int x = 0; x < Width; ++x) {
        const uint32_t colour = colours[source[x]];
        for (int r = 0; r < copies; ++r) {
            uint32_t* at = out + (ptrdiff_t)r * stride + repeat * x;
            for (int k = 0; k < repeat; ++k) at[k] = colour;
        }
    }
}

void OstrelDrawRows(const uint8_t* frame, const uint32_t* colours, const OstrelPicture* picture,
                    int firstRow, int lastRow, uint32_t* pixels, int stride, int* top,
                    int* height) {
    int y = 0;
    while (y < picture->height && picture->rows[y] < firstRow) ++y;
    *top = picture->y + y;
    const int repeat = picture->width % Width == 0 ? picture->width / Width : 0;
    while (y < picture->height && picture->rows[y] <= lastRow) {
        /* The picture rows from y that show this frame row. */
        int copies = 1;
        while (y + copies < picture->height && picture->rows[y + copies] == picture->rows[y])
            ++copies;
        uint32_t* out = pixels + (ptrdiff_t)(picture->y + y) * stride + picture->x;
        const uint8_t* source = frame + picture->rows[y] * Width;
        if (repeat > 0) {
            ExpandRepeated(source, colours, repeat, copies, out, stride);
        } else {
            for (int x = 0; x < picture->width; ++x) out[x] = colours[source[picture->columns[x]]];
            for (int r = 1; r < copies; ++r)
                CopyBytes(out + (ptrdiff_t)r * stride, out, (size_t)picture->width * sizeof *out);
        }
        y += copies;
    }
    *height = picture->y + y - *top;
}
