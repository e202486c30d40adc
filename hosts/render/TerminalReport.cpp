/*
 * Words the progress and closing lines, and keeps one terminal line current by drawing over it.
 * ProgressLine::Show takes its text from ProgressText, while OutputLine asks the file system for
 * sizes and words them with SizeText. A ProgressLine remembers when it last drew and how wide, so
 * calls to Show need times counted from one start, and End has to follow the last of them.
 */
#include "TerminalReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "PngSequence.h"

namespace kalto {
namespace {

// The format must take exactly one double; text past 31 characters is cut.
std::string Printed(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// m:ss, or h:mm:ss from an hour on.
std::string Clock(double seconds) {
    // Rounded before it is split, so 59.6 seconds gives 1:00 and not 0:60.
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// Sets `bytes` only when it returns true.
bool SizeOf(const std::string& path, unsigned long long& bytes) {
    struct stat status {};
    const bool found =
        path == "-" ? fstat(STDOUT_FILENO, &status) == 0 : stat(path.c_str(), &status) == 0;
    // A device or a pipe has no size of what was written into it.
    if (found && S_ISREG(status.st_mode)) bytes = static_cast<unsigned long long>(status.st_size);
    return found && S_ISREG(status.st_mode);
}

}  // namespace

std::string ProgressText(long done, long total, double seconds) {
    const double doneFrames = static_cast<double>(done), totalFrames = static_cast<double>(total);
    // Cut, not rounded, so 699 of 700 shows 99% and 100% waits for the last frame.
    const long percent = total > 0 ? static_cast<long>(100 * doneFrames / totalFrames) : 100;
    std::string text = std::to_string(percent) + "% frame " + std::to_string(done) + " of " +
                       std::to_string(total);
    // Either zero would lead to a division by zero. With 315 of 700 done in 4.6 seconds, the rate
    // is 68.5 and the 385 frames left take 5.6 seconds, shown as 0:06.
    if (done > 0 && seconds > 0) {
        const double rate = doneFrames / seconds;
        text += ", " + Printed("%.0f", rate) + " fps, " + Clock((totalFrames - doneFrames) / rate) +
                " left";
    }
    return text;
}

std::string SizeText(unsigned long long bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // From 999.95 on, one decimal would print 1000.0, so 999950 bytes becomes 1.0 MB. The last
    // unit has no successor and simply grows.
    while (size >= 999.95 && unit + 1 < sizeof units / sizeof *units) {
        size /= 1000;
        ++unit;
    }
    return Printed("%.1f ", size) + units[unit];
}

void ProgressLine::Show(long done, double seconds) {
    if (drawn_ && done < total_ && seconds - drawnAt_ < 0.1) return;
    const std::string text = std::string(program_) + ": " + ProgressText(done, total_, seconds);
    // Spaces over what a longer line before left.
    const size_t blank = width_ > text.size() ? width_ - text.size() : 0;
    std::fprintf(stream_, "\r%s%*s", text.c_str(), static_cast<int>(blank), "");
    // Without a newline, a buffered stream could hold the line back.
    std::fflush(stream_);
    // Leaves out the blanks, which need no erasing next time.
    width_ = text.size();
    drawnAt_ = seconds;
    drawn_ = true;
}

void ProgressLine::End() {
    if (drawn_) std::fputc('\n', stream_);
    // A second End then prints nothing, and a later Show draws at once.
    drawn_ = false;
}

std::string OutputLine(const std::string& path, long pngFrames) {
    const std::string name = path == "-" ? "standard output" : path;
    unsigned long long bytes = 0;
    if (pngFrames > 0) {
        // Goes by frame number instead of listing the folder, so other files there are not
        // counted.
        for (long number = 0; number < pngFrames; ++number) {
            unsigned long long frame = 0;
            if (SizeOf(PngSequenceFile(path, number), frame)) bytes += frame;
        }
        return name + ", " + std::to_string(pngFrames) +
               (pngFrames == 1 ? " frame, " : " frames, ") + SizeText(bytes);
    }
    return SizeOf(path, bytes) ? name + ", " + SizeText(bytes) : name;
}

}  // namespace kalto
