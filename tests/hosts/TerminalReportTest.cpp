// The renderer's progress and closing lines, as a person reads them.
#include <gtest/gtest.h>

#include "TerminalReport.h"

namespace kalto {
namespace {

TEST(TerminalReportTest, SaysSizesWithoutAThousandOfAUnit) {
    // The unit is chosen after rounding: 999949 is 999.949 kB and prints as 999.9 kB, while 999950
    // would round to 1000.0 kB and so moves up to 1.0 MB.
    const struct {
        unsigned long long bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},     {1, "1 byte"},           {999, "999 bytes"},
        {1000, "1.0 kB"},   {187300, "187.3 kB"},    {999949, "999.9 kB"},
        {999950, "1.0 MB"}, {134400000, "134.4 MB"}, {2500000000ull, "2.5 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(TerminalReportTest, GivesTheRateAndTimeLeftOnceKnown) {
    // With no time passed there is no rate to divide by, so the line ends after the count.
    // Otherwise 70 frames in 1 second leave 999930 / 70 = 14284.7 seconds, rounded to 3:58:05. The
    // percentage is cut, not rounded: 699 of 700 is 99.86 and stays 99.
    const struct {
        long done, total;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 700, 0, "0% frame 0 of 700"},
        {1, 700, 0, "0% frame 1 of 700"},
        {350, 700, 5, "50% frame 350 of 700, 70 fps, 0:05 left"},
        {699, 700, 10, "99% frame 699 of 700, 70 fps, 0:00 left"},
        {70, 1000000, 1, "0% frame 70 of 1000000, 70 fps, 3:58:05 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressText(c.done, c.total, c.seconds), c.text);
}

}  // namespace
}  // namespace kalto
