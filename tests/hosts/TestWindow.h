// An X window a test makes and owns, as a screensaver daemon or a settings
// program does for kalto-view, and its pixels read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kalto::test {

// A window's pixels as packed rgb24, row by row.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

class TestWindow {
public:
    // The background every made window has: a colour the scene never shows,
    // so that what the viewer leaves unpainted stands out.
    static constexpr uint8_t Background[3] = {255, 0, 255};

    // A mapped top-level window of this size and place on $DISPLAY, over
    // its own connection; null with a gtest failure when there is no display.
    static std::unique_ptr<TestWindow> Make(int width, int height, int x = 0, int y = 0);
    // An input-only window, which nothing can be drawn on.
    static std::unique_ptr<TestWindow> MakeInputOnly(int width, int height);
    // The display's root window, which is not the test's to destroy.
    static std::unique_ptr<TestWindow> Root();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    unsigned long Id() const { return id_; }
    // "0x..." as a screensaver daemon writes it.
    std::string HexId() const;

    void Resize(int width, int height);
    void Destroy();
    WindowPixels Read() const;

private:
    struct Connection;
    TestWindow(std::unique_ptr<Connection> connection, unsigned long id, bool owned);
    std::unique_ptr<Connection> connection_;
    unsigned long id_;
    bool owned_;
};

}  // namespace kalto::test
