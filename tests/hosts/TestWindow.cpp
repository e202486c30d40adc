/*
 * Gives tests real X windows, each reached over a connection of its own, so that a test acts as a
 * separate client of the server. The factories create a window or take the root, and hand back an
 * object that holds the connection, the id and whether the window may be destroyed. Calls that
 * create, resize or destroy end with XSync, so the server has carried them out before the test
 * goes on. Reading back asks the server for the present size first and then for the picture.
 */
#include "TestWindow.h"

// gtest first: Xlib defines macros (None) that clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace kalto::test {

struct TestWindow::Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        // A failed open leaves display null, and XCloseDisplay must not be given that. The
        // factories rely on this when they drop the connection after a failure.
        if (display != nullptr) XCloseDisplay(display);
    }
};

TestWindow::TestWindow(std::unique_ptr<Connection> connection, unsigned long id, bool owned)
    : connection_(std::move(connection)), id_(id), owned_(owned) {}

std::unique_ptr<TestWindow> TestWindow::Make(int width, int height, int x, int y) {
    auto connection = std::make_unique<Connection>();
    if (connection->display == nullptr) {
        ADD_FAILURE() << "cannot open the X display";
        return nullptr;
    }
    Display* display = connection->display;
    // Packed as 0xRRGGBB, here 0xff00ff, which is the same layout Read takes apart.
    const unsigned long background = static_cast<unsigned long>(Background[0]) << 16 |
                                     static_cast<unsigned long>(Background[1]) << 8 | Background[2];
    const Window id =
        XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, background);
    XMapWindow(display, id);
    // Xlib queues requests. Waiting here means the window exists on the server before its id is
    // passed to another client, whose requests travel over a different connection.
    XSync(display, False);
    // The constructor is private, so std::make_unique can't call it and the object is made with
    // new.
    return std::unique_ptr<TestWindow>(new TestWindow(std::move(connection), id, true));
}

std::unique_ptr<TestWindow> TestWindow::MakeInputOnly(int width, int height) {
    auto connection = std::make_unique<Connection>();
    if (connection->display == nullptr) {
        ADD_FAILURE() << "cannot open the X display";
        return nullptr;
    }
    Display* display = connection->display;
    // X demands a border width and a depth of 0 for an InputOnly window. Other values bring a
    // BadMatch error.
    const Window id =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    XMapWindow(display, id);
    XSync(display, False);
    return std::unique_ptr<TestWindow>(new TestWindow(std::move(connection), id, true));
}

std::unique_ptr<TestWindow> TestWindow::Root() {
    auto connection = std::make_unique<Connection>();
    if (connection->display == nullptr) {
        ADD_FAILURE() << "cannot open the X display";
        return nullptr;
    }
    const Window id = DefaultRootWindow(connection->display);
    // Not owned, so neither Destroy nor the destructor touches the root window.
    return std::unique_ptr<TestWindow>(new TestWindow(std::move(connection), id, false));
}

TestWindow::~TestWindow() {
    // Runs before the members are released, while the connection is still open.
    if (owned_) Destroy();
}

std::string TestWindow::HexId() const {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id_);
    return text;
}

void TestWindow::Resize(int width, int height) {
    XResizeWindow(connection_->display, id_, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(connection_->display, False);
}

void TestWindow::Destroy() {
    // Makes a second call harmless, including the destructor's after a test has destroyed the
    // window itself. Destroying the same id twice would bring a BadWindow error.
    if (!owned_) return;
    XDestroyWindow(connection_->display, id_);
    XSync(connection_->display, False);
    owned_ = false;
}

WindowPixels TestWindow::Read() const {
    Display* display = connection_->display;
    WindowPixels pixels;
    XWindowAttributes attributes;
    // On failure the result stays 0 x 0 with no pixels, so a caller can tell it from a picture.
    if (XGetWindowAttributes(display, id_, &attributes) == 0) return pixels;
    // X requires the window to be viewable and the rectangle to lie on the screen, so a window
    // placed partly off the screen can't be read this way.
    XImage* image = XGetImage(display, id_, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.width = attributes.width;
    pixels.height = attributes.height;
    pixels.rgb.reserve(static_cast<size_t>(pixels.width) * pixels.height * 3);
    // A true-colour visual with 8 bits a channel, as the test's X server has.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The casts keep the low 8 bits, so no masks are needed: 0xff00ff becomes 255, 0, 255.
            pixels.rgb.insert(pixels.rgb.end(),
                              {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel)});
        }
    XDestroyImage(image);
    return pixels;
}

}  // namespace kalto::test
