/* The scene's frame drawn by our own code into 32-bit pixels, those of a
 * top-down DIB section of 32 bits a pixel (blue, green, red and 0 from the
 * low byte up: a colour table's RGBQUAD read as one number), so that a
 * Windows host shows a frame with one BitBlt and maps no memory for it:
 * StretchDIBits makes and frees a copy of the picture on every call.
 *
 * Each pixel of a picture shows the frame pixel under its centre: a
 * whole-number scale repeats each frame pixel, a shrunk picture skips some.
 * Only the frame rows that changed since the last picture are drawn, each
 * expanded through the colour table once and copied where the scale
 * repeats it.
 *
 * Plain C for the Win32 host (mingw) and the screen saver (compiled as C++
 * with the scene, with no run-time library: it calls memcpy alone);
 * nothing here allocates: the caller owns every buffer. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { OstrelPictureFrameWidth = 320, OstrelPictureFrameHeight = 200 };

/* Where a picture goes in the pixels, and the frame column and row that
 * each of its columns and rows shows (OstrelMapPicture fills them). */
typedef struct OstrelPicture {
    int x;
    int y;
    int width; /* at least 1, as the height */
    int height;
    uint16_t* columns; /* `width` entries */
    uint16_t* rows;    /* `height` entries */
} OstrelPicture;

/* What the pixels show now: the colours and the frame last drawn. */
typedef struct OstrelShownFrame {
    uint32_t colours[256];
    uint8_t frame[OstrelPictureFrameWidth * OstrelPictureFrameHeight];
} OstrelShownFrame;

/* Fills `picture`'s columns and rows for its width and height. */
void OstrelMapPicture(OstrelPicture* picture);

/* The frame rows to draw now: all of them when `whole` or when a colour
 * of `colourTable` (256 RGBQUADs) has changed, else the band of rows in
 * which `frame` differs from the one shown; `shown` then holds `frame` and
 * the colours. Returns 0 when there is nothing to draw. */
int OstrelRowsToDraw(OstrelShownFrame* shown, const uint8_t* frame, const void* colourTable,
                     int whole, int* firstRow, int* lastRow);

/* Frame rows `firstRow` to `lastRow` of `frame` drawn into `picture` in
 * `pixels` (rows `stride` pixels apart) through `colours`; the rows of the
 * pixels drawn are *top to *top + *height - 1 (*height 0 when a shrunk
 * picture shows none of those frame rows). */
void OstrelDrawRows(const uint8_t* frame, const uint32_t* colours, const OstrelPicture* picture,
                    int firstRow, int lastRow, uint32_t* pixels, int stride, int* top, int* height);

#ifdef __cplusplus
}
#endif
