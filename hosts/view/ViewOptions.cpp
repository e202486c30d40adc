/*
 * Turns the command line into a ViewOptions and holds the usage text. Parsing goes over the
 * arguments twice before any option is read: once on the original words to settle what the first
 * --fps means, and once to respell one-dash options with two. CommandLine then runs a table of
 * handlers that fill one ViewOptions, and options that are not given keep the defaults of that
 * struct. A value a handler refuses ends the parse with a UsageError. Window ids have a parser of
 * their own, which answers 0 for text it cannot accept.
 */
#include "ViewOptions.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "CommandLine.h"

namespace kalto {

// The defaults quoted here, such as scale 3 and rate 70, are written out by hand; they come from
// the initialisers in ViewOptions and have to change with them. The keys at the end are those the
// viewer's event handling acts on.
const char ViewUsage[] =
    "Usage: kalto-view [options]\n"
    "Shows the scene in a window.\n"
    "\n"
    "  --scale N      whole-number scale of the 320x200 picture (3)\n"
    "  --aspect A     16:10 for square pixels (the default), 4:3 as on a CRT\n"
    "  --rate F       frames per second (70; --fps F as well)\n"
    "  --frames N     quit after N frames, frame 0 being the start-up picture\n"
    "  --paused       start paused\n"
    "  --fps          show the frame rate over the picture, as a hack's --fps\n"
    "  --no-fps       do not (the default)\n"
    "  --renderer R   software, gpu or auto: the GPU when there is one (auto)\n"
    "  --display D    the X display (else $DISPLAY)\n"
    "  --module PATH  the scene module (Ostrel.Kalto.so next to this program, or\n"
    "                 the installed one in ../lib/ostrel/)\n"
    "  --save-folder F  where F12 saves frames (the pictures folder, as\n"
    "                 xdg-user-dir PICTURES names it, else the home folder)\n"
    "  --help, -h     this text\n"
    "  --version      the program's version\n"
    "\n"
    "Unattended, as a screensaver:\n"
    "  --window-id ID draw into the X window ID (decimal, or hex after 0x)\n"
    "  --root         draw into the window $XSCREENSAVER_WINDOW, else the root\n"
    "                 window (--window-id wins when both are given)\n"
    "  --window       a window of its own (the default)\n"
    "  --reseed S     hold Enter for one frame every S seconds (S x rate frames)\n"
    "  --pan DIRS     hold these arrows on every frame, e.g. up+right\n"
    "In another program's window the viewer takes no input; after --frames N\n"
    "it keeps showing the last frame until the window goes or a signal comes.\n"
    "Every option may be written with one dash too (-root, -window-id ID), as\n"
    "screensaver hacks' options are.\n"
    "\n"
    "Keys: Enter and the arrows go to the scene while held; P pauses and, while\n"
    "paused, Space steps one frame; F11 toggles full screen; F12 saves the frame\n"
    "as kalto-frame-NNNNNN.png and says where; Esc or Q quits.\n";

namespace {

// The options that take a value; --fps does when one follows it.
bool TakesValue(const std::string& option) {
    // An option that takes a value has to be listed here as well as in the handler table.
    // Otherwise its value is taken for an option and respelled: a folder named -pics would become
    // --pics. --fps is left out because its value is optional.
    for (const char* name : {"--scale", "--aspect", "--rate", "--frames", "--module", "--window-id",
                             "--reseed", "--pan", "--renderer", "--display", "--save-folder"})
        if (option == name) return true;
    return false;
}

// An option in its two-dash spelling.
std::string LongForm(const std::string& word) {
    // -root becomes --root, while --root, plain words and two-character words such as -h pass
    // unchanged.
    return word.size() > 2 && word[0] == '-' && word[1] != '-' ? "-" + word : word;
}

// The command line with every option in its two-dash spelling; values are
// left as they are.
std::vector<std::string> TwoDashes(int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    // Starts at 1 because word 0 is the program's name.
    for (size_t i = 1; i < words.size(); ++i) {
        words[i] = LongForm(words[i]);
        // The test needs the two-dash spelling, so it comes after the respelling; the extra step
        // then jumps over the value.
        if (TakesValue(words[i])) ++i;
    }
    return words;
}

// Whether the first --fps (or -fps) has no value after it (an option
// follows, or nothing): a hack's --fps, which shows the frame rate.
bool FpsStandsAlone(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = LongForm(argv[i]);
        // "--fps 50" gives false, since 50 is a rate; "--fps --root" and a closing "--fps" give
        // true.
        if (option == "--fps") return i + 1 == argc || argv[i + 1][0] == '-';
        // Skips the value, so that a module path spelt -fps is not mistaken for the option.
        if (TakesValue(option)) ++i;
    }
    return false;
}

}  // namespace

ViewOptions ParseViewOptions(int argc, char** argv) {
    ViewOptions options;
    // Settled before reading starts, because the --fps handler must know whether to ask for a
    // number or leave the next word alone.
    const bool showsFrameRate = FpsStandsAlone(argc, argv);
    std::vector<std::string> words = TwoDashes(argc, argv);
    std::vector<char*> pointers;
    // These pointers lead into the strings of words, which must not be changed in size or
    // destroyed while CommandLine reads them.
    for (std::string& word : words) pointers.push_back(&word[0]);
    CommandLine(static_cast<int>(pointers.size()), pointers.data())
        .Read({
            {"--scale",
             [&](CommandLine& line) { options.scale = static_cast<int>(line.Number(1, 16)); }},
            {"--aspect",
             [&](CommandLine& line) {
                 const std::string aspect = line.Value();
                 if (aspect != "4:3" && aspect != "16:10")
                     throw UsageError("--aspect is 4:3 or 16:10, not \"" + aspect + "\"");
                 options.fourByThree = aspect == "4:3";
             }},
            {"--fps",
             [&](CommandLine& line) {
                 if (showsFrameRate)
                     options.showFrameRate = true;
                 else
                     options.rate = line.Number(1, 1000);
             }},
            {"--rate", [&](CommandLine& line) { options.rate = line.Number(1, 1000); }},
            {"--no-fps", [&](CommandLine&) { options.showFrameRate = false; }},
            {"--renderer",
             [&](CommandLine& line) {
                 const std::string renderer = line.Value();
                 if (renderer == "software")
                     options.renderer = Renderer::Software;
                 else if (renderer == "gpu")
                     options.renderer = Renderer::Gpu;
                 else if (renderer != "auto")
                     throw UsageError("--renderer is software, gpu or auto, not \"" + renderer +
                                      "\"");
             }},
            {"--display", [&](CommandLine& line) { options.display = line.Value(); }},
            // A window of its own, as without --root or --window-id.
            {"--window", [](CommandLine&) {}},
            {"--frames", [&](CommandLine& line) { options.frames = line.Number(1, 1000000000); }},
            {"--module", [&](CommandLine& line) { options.module = line.Path(); }},
            {"--save-folder", [&](CommandLine& line) { options.saveFolder = line.Path(); }},
            {"--paused", [&](CommandLine&) { options.paused = true; }},
            {"--help", [&](CommandLine&) { options.help = true; }},
            {"--version", [&](CommandLine&) { options.version = true; }},
            {"--window-id",
             [&](CommandLine& line) {
                 const std::string id = line.Value();
                 options.windowId = ParseWindowId(id);
                 // 0 stands for "no window given" in ViewOptions, so an id of 0 is refused along
                 // with malformed text.
                 if (options.windowId == 0)
                     throw UsageError(
                         "--window-id takes an X window id (0x1e00007, 31457287), not \"" + id +
                         "\"");
             }},
            {"--root", [&](CommandLine&) { options.root = true; }},
            {"--reseed", [&](CommandLine& line) { options.reseedSeconds = line.Number(0, 86400); }},
            {"--pan",
             [&](CommandLine& line) {
                 const std::string directions = line.Value();
                 const KeyNames names = ReadKeyNames(directions, 0, directions.size());
                 // The viewer holds the pan keys on every frame, so Enter is refused even beside
                 // arrows, as is a text that yields no keys.
                 if (names.keys == 0 || (names.keys & KeyEnter) != 0)
                     throw UsageError("--pan takes arrows joined by + (up+right), not \"" +
                                      directions + "\"");
                 options.pan = names.keys;
             }},
        });
    return options;
}

unsigned long ParseWindowId(const std::string& text) {
    // A bare "0x" is too short to count as hex and then fails the decimal check on its x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // "0x1e00007" leaves "1e00007", which in base 16 is 31457287.
    const std::string digits = hex ? text.substr(2) : text;
    // strtoul alone would take signs, spaces and octal.
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
        return 0;
    // strtoul sets errno on overflow but does not clear it on success, so an old error would
    // reject a good id.
    errno = 0;
    const unsigned long id = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    // X resource ids have 29 bits.
    return errno == 0 && id <= 0x1fffffff ? id : 0;
}

}  // namespace kalto
