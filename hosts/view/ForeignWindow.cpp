#include "ForeignWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ViewOptions.h"

namespace kalto {
namespace {

// The window drawn into, for the error handler, which is the process's.
unsigned long watched = 0;
bool watchedGone = false;

int NoteError(Display* display, XErrorEvent* error) {
    if (error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        watchedGone = true;
        return 0;
    }
    // Xlib's own handler would end the program; one refused request is no
    // reason for that.
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "kalto-view: X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

// Nothing can be released over a broken connection; Xlib must not return.
int LoseConnection(Display*) {
    std::fputs("kalto-view: lost the connection to the X display\n", stderr);
    _exit(1);
}

std::string Hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

const char* VisualClassName(int visualClass) {
    switch (visualClass) {
        case StaticGray:
            return "StaticGray";
        case GrayScale:
            return "GrayScale";
        case StaticColor:
            return "StaticColor";
        case PseudoColor:
            return "PseudoColor";
        case TrueColor:
            return "TrueColor";
        default:
            return "DirectColor";
    }
}

// "" when the viewer can draw on a window of these attributes, otherwise
// why not. Drawing on an input-only window fails at every request, and on
// a visual of colour indices the picture's colours would be the server's
// guess (SDL draws nothing there at all). `window` names it.
std::string CannotDraw(const std::string& window, const XWindowAttributes& attributes) {
    if (attributes.c_class == InputOnly)
        return window + " is input-only: nothing can be drawn on it";
    const int visualClass = attributes.visual->c_class;
    if (visualClass != TrueColor || attributes.depth < 15)
        return "cannot draw on " + window + ": its visual is " + std::to_string(attributes.depth) +
               "-bit " + VisualClassName(visualClass) +
               ", and kalto-view draws on TrueColor of 15 bits or more";
    return "";
}

}  // namespace

unsigned long FindForeignWindow(unsigned long windowId, std::string& error) {
    XSetErrorHandler(NoteError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return 0;
    }
    unsigned long id = windowId;
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (id == 0 && named != nullptr && *named != '\0') {
        id = ParseWindowId(named);
        if (id == 0) error = std::string("XSCREENSAVER_WINDOW is no window id: \"") + named + "\"";
    } else if (id == 0) {
        id = DefaultRootWindow(display);
    }
    XWindowAttributes attributes;
    watched = id;
    if (id != 0 && XGetWindowAttributes(display, id, &attributes) == 0) {
        error = "no window " + Hex(id) + " on display " + DisplayString(display);
        id = 0;
    } else if (id != 0) {
        error = CannotDraw("window " + Hex(id), attributes);
        if (!error.empty()) id = 0;
    }
    watched = 0;
    XCloseDisplay(display);
    return id;
}

bool CanDrawOnScreen(std::string& error) {
    Display* display = XOpenDisplay(nullptr);
    // SDL says why when it cannot open the display either.
    if (display == nullptr) return true;
    XWindowAttributes attributes;
    // The root window has the screen's default visual, which SDL's windows get.
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) != 0)
        error = CannotDraw("the screen", attributes);
    XCloseDisplay(display);
    return error.empty();
}

std::unique_ptr<ForeignWindow> ForeignWindow::Open(unsigned long id, std::string& error) {
    // SDL installed handlers of its own in SDL_Init.
    XSetErrorHandler(NoteError);
    XSetIOErrorHandler(LoseConnection);
    watched = id;
    watchedGone = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(uintptr_t{id}));
    if (window == nullptr) {
        error = "cannot draw into window " + Hex(id) + ": " + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<ForeignWindow> foreign(new ForeignWindow(window));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        error = "cannot draw into window " + Hex(id) + ": not an X11 window";
        return nullptr;
    }
    XSelectInput(info.info.x11.display, id, StructureNotifyMask | ExposureMask);
    XFlush(info.info.x11.display);
    return foreign;
}

ForeignWindow::~ForeignWindow() {
    SDL_DestroyWindow(window_);
    watched = 0;
}

void ForeignWindow::Notice(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) watchedGone = true;
}

bool ForeignWindow::Gone() const { return watchedGone; }

}  // namespace kalto
