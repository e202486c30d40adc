// kalto-render as a user runs it: what it writes, read back with the same
// libraries, against the frames the host library makes in this process.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>

#include "KeyScript.h"
#include "Pictures.h"
#include "PngSequence.h"
#include "Process.h"
#include "TerminalReport.h"

namespace kalto::test {
namespace {

// RunOnTerminal passes this to execv, which does not search PATH.
const std::string Renderer = KALTO_RENDER_PATH;

std::vector<std::string> RenderCommand(std::vector<std::string> options) {
    options.insert(options.begin(), Renderer);
    return options;
}

// Indices and colours are compared separately, so a picture that looks the same through a
// reordered palette still fails. EXPECT_TRUE keeps the message to the picture's name instead of
// printing elements of both vectors.
void ExpectSamePicture(const Picture& written, const Picture& rendered, const std::string& what) {
    EXPECT_TRUE(written.pixels == rendered.pixels) << what << ": pixels differ";
    EXPECT_TRUE(written.colours == rendered.colours) << what << ": colours differ";
}

// GIF frame `shown` starts at `start` hundredths: the frame it holds is
// the one due then, to within half a hundredth.
long FrameDueAt(long start, long fps) {
    // This is the first frame whose time, number * 100 / fps, is no earlier than start - 0.5. At
    // 70 fps a start of 3 gives ceil(2.5 * 0.7) = 2, and frame 2 is due at 2.86; a start of 0
    // gives frame 0.
    return static_cast<long>(
        std::ceil((static_cast<double>(start) - 0.5) * static_cast<double>(fps) / 100.0));
}

TEST(RendererTest, WritesExactlyTheRenderedFramesAndColours) {
    const long frames = 150;
    const long fps = 70;
    const std::string keys = "enter@30,up+right@60-70,left@90-95,down@120";
    TemporaryFolder folder;
    // One run writes all three outputs, so the GIF, the PNG files and the raw stream are checked
    // against the same rendering.
    const Outcome run = RunToEnd(RenderCommand(
        {"--frames", std::to_string(frames), "--fps", std::to_string(fps), "--keys", keys, "--gif",
         folder / "out.gif", "--png", folder / "png", "--raw", folder / "out.rgb"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "") << "no progress line when standard error is no terminal";

    // All frames are made up front because the in-process renderer can be used only once; the
    // three checks below share them.
    const std::vector<Picture> rendered = RenderInProcess(frames, KeyScript::Parse(keys, frames));
    ASSERT_EQ(rendered.size(), static_cast<size_t>(frames));
    // The module's own start-up: the green ramp and its first noise.
    EXPECT_EQ((std::vector<uint8_t>(rendered[0].pixels.begin(), rendered[0].pixels.begin() + 4)),
              (std::vector<uint8_t>{41, 35, 190, 132}));
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(rendered[0].colours[i] == (Colour{0, uint8_t(i), 0})) << "colour " << i;

    for (long number = 0; number < frames; ++number) {
        Picture png;
        const std::string name = "png/" + PngSequenceName(number);
        ASSERT_TRUE(ReadPng(folder / name, png)) << name;
        ExpectSamePicture(png, rendered[number], name);
    }

    const std::string raw = ReadWholeFile(folder / "out.rgb");
    // A frame is 320 * 200 * 3 = 192000 bytes. The size must be right before the loop, since
    // compare throws when its start lies past the end of the string.
    ASSERT_EQ(raw.size(), static_cast<size_t>(frames) * 192000);
    for (long number = 0; number < frames; ++number) {
        const std::vector<uint8_t> expected = ToRgb(rendered[number]);
        EXPECT_EQ(raw.compare(static_cast<size_t>(number) * 192000, 192000,
                              std::string(expected.begin(), expected.end())),
                  0)
            << "raw frame " << number;
    }

    std::vector<Picture> gif;
    ASSERT_TRUE(ReadGif(folder / "out.gif", gif));
    // The sum of the delays so far, in hundredths of a second, which is when the next image
    // appears. A GIF may hold fewer images than frames, so each image is matched by time and not
    // by its index: after a first delay of 3, the second image must be frame 2.
    long start = 0;
    for (size_t shown = 0; shown < gif.size(); ++shown) {
        const long number = FrameDueAt(start, fps);
        const std::string image = "GIF image " + std::to_string(shown);
        // Stops here because the next line would index past the rendered frames.
        ASSERT_LT(number, frames) << image;
        ExpectSamePicture(gif[shown], rendered[number], image);
        EXPECT_GE(gif[shown].delay, 2) << image;
        start += gif[shown].delay;
    }
    // 150 frames at 70 fps last 214.29 hundredths, so the delays must add up to 214. Rounding each
    // delay by itself would let the error grow with the number of images.
    EXPECT_EQ(start, std::lround(frames * 100.0 / fps)) << "the GIF lasts as long as the run";
}

TEST(RendererTest, TenSecondGifHoldsDelaysForTheRealSpeed) {
    TemporaryFolder folder;
    // Neither --frames nor --fps is given, so this also pins the defaults: 700 frames at 70 fps.
    const Outcome run = RunToEnd(RenderCommand({"--gif", folder / "ten.gif"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<Picture> gif;
    ASSERT_TRUE(ReadGif(folder / "ten.gif", gif));
    int total = 0;
    for (size_t shown = 0; shown < gif.size(); ++shown) {
        EXPECT_GE(gif[shown].delay, 2)
            << "image " << shown << ": browsers slow down shorter delays";
        EXPECT_LE(gif[shown].delay, 4)
            << "image " << shown << ": an image stands for at most three frames";
        total += gif[shown].delay;
    }
    EXPECT_EQ(total, 1000) << "700 frames at 70 fps are ten seconds";
    // The integer division makes the bound 333 images, an average delay of about 3. Showing every
    // second frame would give 350.
    EXPECT_GE(gif.size(), 1000u / 3) << "hardly fewer images than GIF delays allow";
}

TEST(RendererTest, HeldEnterReseedsWithTheFirstPatternAfterStartUp) {
    TemporaryFolder folder;
    // The number in --keys is the number in the PNG's name, so enter@40 has to show in
    // frame-000040.png. The frames on both sides prove that the key acts on that frame alone,
    // neither one early nor one late.
    const Outcome run =
        RunToEnd(RenderCommand({"--frames", "50", "--keys", "enter@40", "--png", folder.Path()}));
    ASSERT_EQ(run.status, 0) << run.errors;
    Picture before, reseeded, after;
    ASSERT_TRUE(ReadPng(folder / "frame-000039.png", before));
    ASSERT_TRUE(ReadPng(folder / "frame-000040.png", reseeded));
    ASSERT_TRUE(ReadPng(folder / "frame-000041.png", after));
    EXPECT_FALSE(RowZeroIsStripes(before));
    EXPECT_TRUE(RowZeroIsStripes(reseeded)) << "the frame made with Enter held is pattern 1";
    EXPECT_FALSE(RowZeroIsStripes(after)) << "Enter released: the filter runs again";
}

// The same bytes for every number of threads that encode the frames, and
// from one run to the next.
TEST(RendererTest, SameCommandGivesTheSameBytes) {
    TemporaryFolder folder;
    const std::vector<std::string> common = {"--frames",      "25", "--keys", "enter@5-7,up@15-20",
                                             "--webp-effort", "0"};
    // Each run writes under its own tag, so the runs share the folder without meeting each other's
    // files and need no --force. `raw` is separate because it can also be "-", which puts the
    // stream on standard output.
    auto run = [&](const std::string& tag, const std::vector<std::string>& threads,
                   const std::string& raw) {
        std::vector<std::string> command = common;
        command.insert(command.end(), threads.begin(), threads.end());
        command.insert(command.end(),
                       {"--gif", folder / (tag + ".gif"), "--webp", folder / (tag + ".webp"),
                        "--png", folder / tag, "--raw", raw});
        return RunToEnd(RenderCommand(command));
    };
    const Outcome first = run("first", {"--threads", "1"}, folder / "first.rgb");
    ASSERT_EQ(first.status, 0) << first.errors;
    // "cores" gives no --threads and so takes the renderer's default, while "many" asks for more
    // threads than there are frames.
    const struct {
        std::string tag;
        std::vector<std::string> threads;
    } cases[] = {{"two", {"--threads", "2"}}, {"cores", {}}, {"many", {"--threads", "64"}}};
    for (const auto& c : cases) {
        const Outcome again = run(c.tag, c.threads, "-");
        ASSERT_EQ(again.status, 0) << c.tag << ": " << again.errors;
        // The slash binds before the plus, so the extension is added to the finished path.
        // EXPECT_TRUE keeps the files' bytes out of the failure message.
        for (const char* kind : {".gif", ".webp"})
            EXPECT_TRUE(ReadWholeFile(folder / "first" + kind) ==
                        ReadWholeFile(folder / (c.tag + kind)))
                << c.tag << kind;
        EXPECT_TRUE(ReadWholeFile(folder / "first.rgb") == again.output)
            << c.tag << ": the raw stream on standard output is the raw file";
        // The maps hold names as well as bytes, so a PNG missing from one run or added in another
        // fails too.
        EXPECT_TRUE(FolderContents(folder / "first") == FolderContents(folder / c.tag)) << c.tag;
    }
}

TEST(RendererTest, RefusesBadCommandLinesWithStatus2) {
    // Most rows carry a valid --gif /dev/null so that the refusal can only come from the option
    // under test, not from having nothing to write. In the row with "up@5-10" the keys stand
    // before --frames, so their range can be judged only after all options have been read.
    const struct {
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {{"--gif", "/dev/null", "--keys", "enter@4,uup@5"}, "unknown key \"uup\""},
        {{"--gif", "/dev/null", "--keys", "enter@5-4"}, "ends before it starts"},
        {{"--gif", "/dev/null", "--frames", "0"}, "--frames takes a whole number from 1"},
        {{"--gif", "/dev/null", "--fps", "fast"}, "--fps takes a whole number"},
        {{"--gif", "/dev/null", "--frames"}, "--frames needs a value"},
        {{"--gif", "/dev/null", "--speed", "2"}, "unknown option --speed"},
        {{"--frames", "10"}, "nothing to write"},
        {{"--gif", ""}, "--gif needs a value, not an empty one"},
        {{"--gif", "/dev/null", "--module", ""}, "--module needs a value, not an empty one"},
        {{"--raw", "/dev/null", "--raw", "/dev/null"}, "--raw is given twice"},
        {{"--gif", "/dev/null", "--frames", "3", "--frames", "2"}, "--frames is given twice"},
        {{"--gif", "/dev/null", "--force", "--force"}, "--force is given twice"},
        {{"--gif", "/dev/null", "--frames", " 5"}, "not \" 5\""},
        {{"--gif", "/dev/null", "--frames", "+5"}, "not \"+5\""},
        {{"--gif", "/dev/null", "--frames", "5 "}, "not \"5 \""},
        {{"--gif", "/dev/null", "--keys", "enter@0"}, "frame 0 is the start-up picture"},
        {{"--gif", "/dev/null", "--keys", "up@5-10", "--frames", "10"},
         "frame 10 is past the last frame, 9"},
        {{"--png", "-"}, "a PNG sequence needs a folder"},
        {{"--gif", "/dev/null", "--webp-quality", "50"}, "are for --webp"},
        {{"--webp", "/dev/null", "--webp-quality", "101"}, "--webp-quality takes a whole number"},
        {{"--webp", "/dev/null", "--webp-effort", "7"}, "--webp-effort takes a whole number"},
        {{"--gif", "/dev/null", "--threads", "0"}, "--threads takes a whole number from 1"},
        // an option where a file name belongs is no file name
        {{"--frames", "2", "--raw", "--gif"}, "--raw needs a file name, not the option --gif"},
        {{"--raw", "--force"}, "--raw needs a file name, not the option --force"},
        {{"--png", "-frames", "2"}, "--png needs a file name, not the option -frames"},
        {{"--gif", "/dev/null", "--module", "--force"}, "--module needs a file name"},
        {{"--gif=/dev/null", "--force=yes"}, "--force takes no value, not \"yes\""},
        {{"--gif=/dev/null", "--frames="}, "--frames needs a value, not an empty one"},
        {{"--gif=/dev/null", "-frames", "3", "--frames=2"}, "--frames is given twice"},
        {{"--gif=/dev/null", "-quiet", "--quiet"}, "--quiet is given twice"},
        {{"--gif=/dev/null", "-speed", "2"}, "unknown option -speed"},
    };
    for (const auto& refused : cases) {
        const Outcome run = RunToEnd(RenderCommand(refused.options));
        // Status 2 is for a command line that is wrong in itself; a run that fails later, as with
        // a missing module, gives 1.
        EXPECT_EQ(run.status, 2) << refused.message;
        EXPECT_NE(run.errors.find(refused.message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("kalto-render --help"), std::string::npos) << run.errors;
    }
}

TEST(RendererTest, TakesEveryFormOfAnOption) {
    TemporaryFolder folder;
    // After an equals sign a value may begin with dashes, so the first row writes a file really
    // named "--gif". As a separate word such a name needs a leading "./", as in the second row.
    const struct {
        std::vector<std::string> options;
        std::string written;  // the file the run writes
    } cases[] = {
        {{"--frames=3", "--raw=--gif"}, "--gif"},
        {{"-frames", "3", "-raw", "./--force"}, "--force"},
        {{"--frames", "3", "--keys=enter@1", "--raw", "out.rgb"}, "out.rgb"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = RenderCommand(c.options);
        // The file names are relative, so env -C moves to the temporary folder before it starts
        // the renderer. A relative path to the renderer would be looked up from there as well.
        command.insert(command.begin(), {"env", "-C", folder.Path()});
        const Outcome run = RunToEnd(command);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(ReadWholeFile(folder / c.written).size(), 3u * 192000) << c.written;
    }
    const Outcome help = RunToEnd(RenderCommand({"-h"}));
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the very start, so the usage text must be the first
    // thing on standard output.
    EXPECT_EQ(help.output.rfind("Usage: kalto-render", 0), 0u) << help.output;
}

// Runs `command` with a terminal as its standard input, output and error;
// what it wrote there, with the time it took.
Outcome RunOnTerminal(const std::vector<std::string>& command, double& seconds) {
    // Both output streams go to the one terminal, so all text lands in `errors` in the order it
    // was written, and `output` stays empty. If no child can be made, `seconds` keeps the caller's
    // value.
    const auto start = std::chrono::steady_clock::now();
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    Outcome outcome{-1, "", ""};
    if (child < 0) return outcome;
    char buffer[4096];
    // Reading has to come before waitpid: a child that fills the terminal's buffer blocks until
    // someone reads, and would then never end.
    ssize_t got;
    // Read until the child has closed its side (EIO once it is gone).
    while ((got = read(terminal, buffer, sizeof buffer)) > 0) outcome.errors.append(buffer, got);
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, as in ChildProcess::Wait.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

TEST(RendererTest, TellsAPersonAtATerminalHowFarItIsAndWhatItWrote) {
    TemporaryFolder folder;
    const std::string gif = folder / "out.gif", raw = folder / "out.rgb", png = folder / "png";
    // The raw size is fixed by the frame count: 300 * 192000 = 57,600,000 bytes, shown as 57.6 MB.
    // The GIF's size is known only after the run, so SIZE holds its place. The last row fails
    // before the first frame, so it must show neither progress nor a file written.
    const struct {
        std::vector<std::string> options;
        int status;
        std::vector<std::string> said;  // in this order
        std::vector<std::string> unsaid;
    } cases[] = {
        {{"--frames", "300", "--gif", gif, "--raw", raw, "--png", png},
         0,
         {" fps, ", " left", "kalto-render: 100% frame 300 of 300",
          "kalto-render: wrote " + gif + ", SIZE", "kalto-render: wrote " + raw + ", 57.6 MB",
          "kalto-render: wrote " + png + ", 300 frames, "},
         {}},
        {{"--frames", "30", "--quiet", "--raw", folder / "quiet.rgb"}, 0, {}, {"kalto-render"}},
        {{"--frames", "30", "--module", folder / "gone.so", "--raw", folder / "failed.rgb"},
         1,
         {"kalto-render: " + folder / "gone.so: no such module file"},
         {"%", "wrote"}},
    };
    for (const auto& c : cases) {
        double seconds = 0;
        const Outcome run = RunOnTerminal(RenderCommand(c.options), seconds);
        EXPECT_EQ(run.status, c.status) << run.errors;
        size_t at = 0;
        // Taken by value because SIZE is replaced in the copy. The length test comes first since
        // size() - 4 would wrap round for a shorter text.
        for (std::string text : c.said) {
            // The size of the file the run wrote.
            if (text.size() > 4 && text.compare(text.size() - 4, 4, "SIZE") == 0)
                text.replace(text.size() - 4, 4, SizeText(ReadWholeFile(gif).size()));
            // Each search starts where the previous text was found, which is what enforces the
            // order.
            at = run.errors.find(text, at);
            ASSERT_NE(at, std::string::npos) << "no \"" << text << "\" in order in " << run.errors;
        }
        for (const std::string& text : c.unsaid)
            EXPECT_EQ(run.errors.find(text), std::string::npos) << text << " in " << run.errors;
        // Only the first row has an empty `unsaid`, so only the run that shows progress is
        // counted.
        if (c.unsaid.empty()) {
            long drawn = 0;
            // Every redraw contains "% frame " once, and stepping one past a match keeps find from
            // returning it again.
            for (size_t line = 0; (line = run.errors.find("% frame ", line)) != std::string::npos;
                 ++line)
                ++drawn;
            // The limit follows the measured time, so a slow machine may draw more: a run of 1.5 s
            // is allowed 2 + 15 = 17 lines.
            EXPECT_LE(drawn, 2 + static_cast<long>(seconds * 10))
                << "redrawn more than ten times a second";
        }
    }
}

TEST(RendererTest, NamesAMissingModule) {
    TemporaryFolder folder;
    const Outcome run =
        RunToEnd(RenderCommand({"--module", folder / "gone.so", "--gif", folder / "out.gif"}));
    // The command line itself is well formed, so this is status 1 and not 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(folder / "gone.so: no such module file"), std::string::npos)
        << run.errors;
}

TEST(RendererTest, OverwritesNothingWithoutForce) {
    TemporaryFolder folder;
    // For --png the target is a folder, and the file in the way is one of the frames to be
    // written: --frames 5 makes numbers 0 to 4, which include 3.
    const struct {
        std::string option;
        std::string existing;  // the file already there
        std::string target;
    } cases[] = {
        {"--gif", folder / "out.gif", folder / "out.gif"},
        {"--raw", folder / "out.rgb", folder / "out.rgb"},
        {"--png", folder / "png/frame-000003.png", folder / "png"},
    };
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the renderer starts.
    std::ofstream((folder / "out.gif")) << "mine";
    std::ofstream((folder / "out.rgb")) << "mine";
    // The folder must exist first, since ofstream creates files but no folders.
    ASSERT_EQ(RunToEnd({"mkdir", folder / "png"}).status, 0);
    std::ofstream((folder / "png/frame-000003.png")) << "mine";
    for (const auto& c : cases) {
        // The refused run has to come before the forced one, which replaces the "mine" that shows
        // the file was left alone.
        const Outcome refused = RunToEnd(RenderCommand({"--frames", "5", c.option, c.target}));
        EXPECT_EQ(refused.status, 1) << c.option;
        EXPECT_NE(refused.errors.find(c.existing + ": exists, not overwritten"), std::string::npos)
            << refused.errors;
        EXPECT_EQ(ReadWholeFile(c.existing), "mine") << c.option;
        const Outcome forced =
            RunToEnd(RenderCommand({"--frames", "5", c.option, c.target, "--force"}));
        EXPECT_EQ(forced.status, 0) << forced.errors;
        EXPECT_NE(ReadWholeFile(c.existing), "mine") << c.option;
    }
}

}  // namespace
}  // namespace kalto::test
