// Finds screen captures among rendered frames: each capture (packed rgb24,
// as ffmpeg's x11grab gives it) must show, at the given place, exactly one
// frame of the rgb24 stream on standard input (kalto-render --raw -),
// enlarged by a whole number or shrunk as the saver shrinks it (each pixel
// the frame's pixel under its centre), with everything around it black;
// and the captures, taken one after another, must show frames in
// increasing order. Prints the frame each capture shows.
//
//   saver_capture_frames WIDTH HEIGHT X,Y,W,H CAPTURE... <frames.rgb
//
// WIDTH x HEIGHT is the size of every capture, X,Y,W,H where the picture
// must be in it. Exit status 0 when every capture is found, 1 when one is
// not (or shows something else), 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 200;
constexpr size_t RgbFrameSize = FrameWidth * FrameHeight * 3;

struct Rect {
    int x, y, width, height;
};

struct Capture {
    std::string path;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char>
        picture;  // what the picture rect holds, or empty when it is not one picture
    long frame = -1;
};

// The picture as the rect shows it, one pixel for each pixel of the shrunk
// picture or for each block of an enlarged one; empty (with a message) when
// the blocks of an enlarged picture are not each of one colour, or the
// bars are not black.
std::vector<unsigned char> ReadPicture(const Capture& capture, int width, int height,
                                       const Rect& rect) {
    const auto pixel = [&](int x, int y) { return &capture.pixels[(size_t(y) * width + x) * 3]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside =
                x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
            const unsigned char* p = pixel(x, y);
            if (!inside && (p[0] | p[1] | p[2]) != 0) {
                std::fprintf(stderr, "%s: (%d, %d) is not black, outside the picture\n",
                             capture.path.c_str(), x, y);
                return {};
            }
        }
    const bool enlarged = rect.width >= FrameWidth;
    const int scale = enlarged ? rect.width / FrameWidth : 1;
    const int columns = enlarged ? FrameWidth : rect.width;
    const int rows = enlarged ? FrameHeight : rect.height;
    std::vector<unsigned char> picture(size_t(columns) * rows * 3);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned char* p = pixel(rect.x + x, rect.y + y);
            unsigned char* q = &picture[(size_t(y / scale) * columns + x / scale) * 3];
            if (x % scale == 0 && y % scale == 0) {
                q[0] = p[0], q[1] = p[1], q[2] = p[2];
            } else if (q[0] != p[0] || q[1] != p[1] || q[2] != p[2]) {
                std::fprintf(stderr, "%s: (%d, %d) differs from its %d x %d block\n",
                             capture.path.c_str(), rect.x + x, rect.y + y, scale, scale);
                return {};
            }
        }
    return picture;
}

// A rendered frame as the rect shows it.
std::vector<unsigned char> Shown(const unsigned char* frame, const Rect& rect) {
    if (rect.width >= FrameWidth) return std::vector<unsigned char>(frame, frame + RgbFrameSize);
    std::vector<unsigned char> picture(size_t(rect.width) * rect.height * 3);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const int sx = (2 * x + 1) * FrameWidth / (2 * rect.width);
            const int sy = (2 * y + 1) * FrameHeight / (2 * rect.height);
            for (int c = 0; c < 3; ++c)
                picture[(size_t(y) * rect.width + x) * 3 + c] =
                    frame[(sy * FrameWidth + sx) * 3 + c];
        }
    return picture;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: saver_capture_frames WIDTH HEIGHT X,Y,W,H CAPTURE... <frames.rgb\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    Rect rect{};
    if (width <= 0 || height <= 0 ||
        std::sscanf(argv[3], "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height) != 4 ||
        rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > width || rect.y + rect.height > height)
        return Usage();
    if (rect.width >= FrameWidth &&
        (rect.width % FrameWidth != 0 || rect.height * FrameWidth != rect.width * FrameHeight)) {
        std::fprintf(stderr, "saver_capture_frames: %d x %d is not a whole-number scale\n",
                     rect.width, rect.height);
        return 2;
    }

    std::vector<Capture> captures;
    for (int i = 4; i < argc; ++i) {
        Capture capture;
        capture.path = argv[i];
        std::ifstream file(capture.path, std::ios::binary);
        capture.pixels.assign(std::istreambuf_iterator<char>(file), {});
        if (capture.pixels.size() != size_t(width) * height * 3) {
            std::fprintf(stderr, "%s: not a %d x %d rgb24 capture\n", argv[i], width, height);
            return 1;
        }
        capture.picture = ReadPicture(capture, width, height, rect);
        if (capture.picture.empty()) return 1;
        captures.push_back(std::move(capture));
    }

    std::vector<unsigned char> frame(RgbFrameSize);
    size_t found = 0;
    for (long number = 0; found < captures.size() &&
                          std::fread(frame.data(), 1, frame.size(), stdin) == frame.size();
         ++number) {
        const std::vector<unsigned char> shown = Shown(frame.data(), rect);
        for (Capture& capture : captures)
            if (capture.frame < 0 && capture.picture == shown) {
                capture.frame = number;
                ++found;
            }
    }

    int failures = 0;
    long previous = -1;
    for (const Capture& capture : captures) {
        if (capture.frame < 0) {
            std::fprintf(stderr, "%s: shows none of the frames\n", capture.path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s: frame %ld\n", capture.path.c_str(), capture.frame);
        if (capture.frame <= previous) {
            std::fprintf(stderr, "%s: frame %ld does not come after frame %ld\n",
                         capture.path.c_str(), capture.frame, previous);
            ++failures;
        }
        previous = capture.frame;
    }
    return failures == 0 ? 0 : 1;
}
