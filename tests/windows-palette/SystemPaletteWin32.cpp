// The System palette preset in the 32-bit Windows build (the platform layer
// and the effect compiled as the DLL is), against the display's palette read here on its own: entry
// i of the colour table must hold the display's entry i in its own components, with rgbReserved 0,
// and black where the display wrote nothing. Run under Wine with one argument that says what the
// display is:
//   palette      8 bits a pixel: all 256 entries delivered, a colour cube
//   no-palette   true colour: none reported, yet the static colours written
// Exits 0 when the table is right; 1, with the reason on the console, at a
// wrong entry or a display other than the argument says; 2 on a bad argument.
#include <stdint.h>

#include "../../src/effect/PalettePresets.h"
#include "../../src/platform/Platform.h"
#include "../support/windows/Win32Console.h"

// GDI32's PALETTEENTRY, declared here apart from the platform layer's
// record, so that a wrong layout there shows as wrong colours.
struct DisplayEntry {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

extern "C" {
__declspec(dllimport) void* __stdcall GetDesktopWindow();
__declspec(dllimport) void* __stdcall GetWindowDC(void* window);
__declspec(dllimport) int __stdcall ReleaseDC(void* window, void* dc);
__declspec(dllimport) unsigned __stdcall GetSystemPaletteEntries(void* dc, unsigned start,
                                                                 unsigned count,
                                                                 DisplayEntry* entries);
__declspec(dllimport) const char* __stdcall GetCommandLineA();
}

namespace {

using namespace ostrel;
using console::Write;
using console::WriteNumber;

// The display's palette, read from a zeroed table: what the display leaves
// alone is black, as the preset has it.
bool ReadDisplay(DisplayEntry (&entries)[ColourTableSize], unsigned& delivered) {
    for (DisplayEntry& e : entries) e = {0, 0, 0, 0};
    void* const desktop = GetDesktopWindow();
    void* const dc = GetWindowDC(desktop);
    if (!dc) return false;
    delivered = GetSystemPaletteEntries(dc, 0, ColourTableSize, entries);
    ReleaseDC(desktop, dc);
    return true;
}

void WriteColour(const char* what, int red, int green, int blue) {
    Write(what);
    Write(" red ");
    WriteNumber(static_cast<uint32_t>(red));
    Write(" green ");
    WriteNumber(static_cast<uint32_t>(green));
    Write(" blue ");
    WriteNumber(static_cast<uint32_t>(blue));
}

bool TableMatches(const RGBQUAD* table, const DisplayEntry* display) {
    for (int i = 0; i < ColourTableSize; ++i) {
        const RGBQUAD& q = table[i];
        const DisplayEntry& d = display[i];
        if (q.rgbRed == d.peRed && q.rgbGreen == d.peGreen && q.rgbBlue == d.peBlue &&
            q.rgbReserved == 0)
            continue;
        Write("entry ");
        WriteNumber(static_cast<uint32_t>(i));
        WriteColour(": the table has", q.rgbRed, q.rgbGreen, q.rgbBlue);
        Write(" reserved ");
        WriteNumber(q.rgbReserved);
        WriteColour("; the display has", d.peRed, d.peGreen, d.peBlue);
        Write("\r\n");
        return false;
    }
    return true;
}

bool Fail(const char* message) {
    Write(message);
    Write("\r\n");
    return false;
}

// Without these the comparison would prove little. A palette display must
// deliver every entry, with colours that tell each component from the
// others, or a table with two of them swapped would pass. A true-colour
// display reports no entries yet writes its static colours, which must
// reach the table all the same: the preset does not look at the count.
bool DisplayIsAsExpected(bool palette, unsigned delivered, const DisplayEntry* display) {
    bool redNotGreen = false, greenNotBlue = false, redNotBlue = false, notBlack = false;
    for (int i = 0; i < ColourTableSize; ++i) {
        const DisplayEntry& d = display[i];
        redNotGreen |= d.peRed != d.peGreen;
        greenNotBlue |= d.peGreen != d.peBlue;
        redNotBlue |= d.peRed != d.peBlue;
        notBlack |= (d.peRed | d.peGreen | d.peBlue) != 0;
    }
    Write("the display reported ");
    WriteNumber(delivered);
    Write(" entries\r\n");
    if (palette) {
        if (delivered != ColourTableSize)
            return Fail("a palette display must deliver all 256 entries");
        if (!(redNotGreen && greenNotBlue && redNotBlue))
            return Fail("the display's palette does not tell red, green and blue apart");
    } else {
        if (delivered != 0) return Fail("a true-colour display must report no entries");
        if (!notBlack) return Fail("the true-colour display wrote no colours");
    }
    return true;
}

bool SameText(const char* a, const char* b) {
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// The last word of the command line: the program takes one argument.
const char* Argument() {
    const char* line = GetCommandLineA();
    const char* word = line;
    for (const char* c = line; *c != 0; ++c)
        if (*c == ' ') word = c + 1;
    return word;
}

int Run() {
    const char* argument = Argument();
    const bool palette = SameText(argument, "palette");
    if (!palette && !SameText(argument, "no-palette")) {
        Write("usage: ostrel_system_palette.exe palette|no-palette\r\n");
        return 2;
    }
    // Marked, so that an entry the preset leaves alone shows.
    RGBQUAD table[ColourTableSize];
    for (RGBQUAD& q : table) q = {0xA5, 0xA5, 0xA5, 0xA5};
    // What the scene does for the System preset: the platform layer reads
    // the display into a black table, the effect writes it.
    platform::PaletteEntry entries[platform::SystemPaletteSize] = {};
    platform::ReadSystemPalette(nullptr, entries);
    WriteSystemPalette(table, entries);
    DisplayEntry display[ColourTableSize];
    unsigned delivered = 0;
    if (!ReadDisplay(display, delivered)) {
        Fail("the desktop window has no device context");
        return 1;
    }
    if (!DisplayIsAsExpected(palette, delivered, display) || !TableMatches(table, display))
        return 1;
    int black = 0;
    for (const RGBQUAD& q : table) black += (q.rgbRed | q.rgbGreen | q.rgbBlue) == 0;
    Write("the System preset matches the display's palette in all 256 entries, ");
    WriteNumber(static_cast<uint32_t>(black));
    Write(" of them black\r\n");
    return 0;
}

}  // namespace

extern "C" void __stdcall SystemPaletteMain() { ExitProcess(static_cast<uint32_t>(Run())); }
