// The few Windows records a scene writes into, with their Windows layout.
// On Windows they come from <windows.h>; elsewhere, and in the Windows DLL
// (built freestanding, without the system's headers, OSTREL_NO_WINDOWS_H),
// the module declares them itself, byte for byte the same, so hosts on every
// system hand over the same structures. Plain C, so C hosts can use it.
#pragma once

#if defined(_WIN32) && !defined(OSTREL_NO_WINDOWS_H)
#include <windows.h>
#else
#include <stdint.h>

typedef struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;

// As on Windows, the colour table is declared with one entry; a host
// allocates room for all 256 right after the header.
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;
#endif
