// kalto-render never loses a file: every way a run can fail or be stopped
// leaves each file that was there byte for byte as it was, and nothing
// beside it; a run that succeeds replaces its outputs whole.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "Pictures.h"
#include "Process.h"

namespace kalto::test {
namespace {

// Runs the renderer as a child process on a folder of earlier files and checks what the folder
// holds afterwards. Arguments written as "@name" become paths in that folder, for the command line
// and for the expected messages alike. Runs that fail or are stopped are compared with a snapshot
// of the folder taken beforehand, and successful ones mostly with the output of a separate plain
// run. Tests that act in the middle of a run first wait for a sign of progress, a ".partial-"
// temporary or a filled pipe, and only then send a signal or create a file.
const std::string Renderer = KALTO_RENDER_PATH;

// A folder that holds what a user had before the run.
class RenderOutputTest : public ::testing::Test {
protected:
    // Folders come before the files in them, since an ofstream creates no folders. Several
    // expected messages quote these names, so the two have to change together.
    void SetUp() override {
        Write("old.gif", "my picture");
        Write("old.rgb", "my video");
        std::filesystem::create_directory(folder / "png");
        // Number 2 is past the end of a run with --frames 2, which writes frames 0 and 1. The
        // refusal expected for that run therefore covers older frames it would not overwrite
        // itself.
        Write("png/frame-000002.png", "my frame");
        Write("png/notes.txt", "my notes");
        std::filesystem::create_directory(folder / "frames");
        Write("frames/notes.txt", "my other notes");
        // The length 5000 is quoted in the message expected for a module that is cut short.
        Write("cut.so", ReadWholeFile(OSTREL_MODULE_PATH).substr(0, 5000));
        // Folders where a frame file's name is a folder's.
        std::filesystem::create_directories(folder / "odd/frame-000001.png");
        // A plain file comes before the folder in frame order, so a run that replaced frames one
        // at a time would have lost frame 0 by the time it met frame 1.
        Write("odd/frame-000000.png", "my frame");
        std::filesystem::create_directories(folder / "only/frame-000000.png");
        // The target is relative to the link's own folder, so the link points to itself and
        // resolving it fails with "Too many levels of symbolic links".
        std::filesystem::create_symlink("loop", folder / "loop");
    }

    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream truncates an existing file and closes at the end of the statement,
        // so the bytes are in the file before a child process is started.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // "@name" is a file in the folder, as an argument and in a message.
    std::string Resolve(const std::string& argument) {
        // Searching backwards from position 0 can match only at the start. "@old.gif" becomes a
        // path, while the "@" inside "enter@10" stays as it is.
        return argument.rfind('@', 0) == 0 ? folder / argument.substr(1) : argument;
    }
    std::string ResolveAll(std::string text) {
        // Unlike Resolve this replaces an "@" anywhere, because a message can hold two, as in
        // "--gif @same and --png @same". The search resumes at the start of the inserted path, so
        // it relies on that path having no "@" of its own.
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, folder.Path() + "/");
        return text;
    }
    // The limit is in bytes and 0 means none. With a limit, prlimit sets it and then becomes the
    // renderer, so the status and the messages are still the renderer's. The "--" keeps prlimit
    // from reading the renderer's options as its own.
    std::vector<std::string> Command(const std::vector<std::string>& options,
                                     long fileSizeLimit = 0) {
        std::vector<std::string> command;
        if (fileSizeLimit > 0)
            command = {"prlimit", "--fsize=" + std::to_string(fileSizeLimit), "--"};
        command.push_back(Renderer);
        for (const std::string& option : options) command.push_back(Resolve(option));
        return command;
    }

    // GoogleTest builds a new fixture for each test, so what one test does to this folder is not
    // seen by the next.
    TemporaryFolder folder;
    // What a test keeps outside the user's folder (the run's reference
    // output, its messages), in a folder of its own, so parallel runs of the
    // tests never share a file.
    TemporaryFolder aside;
};

// The hidden temporaries beside the test folder's files, by name.
std::vector<std::string> Temporaries(const std::string& folder) {
    // Looks only at the folder's top level, not inside subfolders. A folder that cannot be opened
    // gives an empty list.
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".partial-") != std::string::npos) names.push_back(name);
    }
    // A directory is listed in no particular order, and one test compares the whole list with
    // fixed names.
    std::sort(names.begin(), names.end());
    return names;
}

// Waits until `ready` holds, for up to 30 seconds.
template <typename Ready>
bool WaitUntil(Ready ready) {
    // 3000 sleeps of 10 ms make up the 30 seconds, and the time spent in `ready` comes on top. The
    // check comes before the sleep, so a condition that already holds costs no wait.
    for (int tries = 0; tries < 3000; ++tries) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Status 1 stands for a run that failed on its files or its module, 2 for a command line refused
// because two outputs collide. The cases share one folder and run in order.
TEST_F(RenderOutputTest, AFailedRunLeavesEveryFileAsItWas) {
    // Writing past a file size limit raises SIGXFSZ, which by default ends the process. The cases
    // with this limit expect status 1 and the text "File too large", so the renderer has to
    // outlive that signal and report the failed write.
    const long cut = 30000;  // bytes: less than one frame of any output
    const struct {
        const char* what;
        std::vector<std::string> options;
        long fileSizeLimit;
        int status;
        // Matched as the start of the error output, after "kalto-render: ", so a case may leave
        // off the end, as the cut module does after "5000 bytes".
        std::string message;
    } cases[] = {
        {"a second output that cannot be opened",
         {"--gif", "@old.gif", "--raw", "/no/such/folder/x.rgb", "--force"},
         0,
         1,
         "/no/such/folder/x.rgb: cannot make a file beside it (No such file or directory)"},
        {"a new output, then one that cannot be opened",
         {"--gif", "@new.gif", "--raw", "/no/such/folder/x.rgb"},
         0,
         1,
         "/no/such/folder/x.rgb: cannot make a file beside it"},
        {"a GIF that exists",
         {"--gif", "@old.gif"},
         0,
         1,
         "@old.gif: exists, not overwritten (--force replaces it)"},
        {"raw video that exists",
         {"--raw", "@old.rgb"},
         0,
         1,
         "@old.rgb: exists, not overwritten (--force replaces it)"},
        {"a WebP that exists",
         {"--webp", "@old.gif"},
         0,
         1,
         "@old.gif: exists, not overwritten (--force replaces it)"},
        {"a folder with a frame file",
         {"--png", "@png", "--frames", "2"},
         0,
         1,
         "@png/frame-000002.png: exists, not overwritten (--force replaces it)"},
        {"a folder for a file",
         {"--gif", "@png", "--force"},
         0,
         1,
         "@png: is a folder, which a file output cannot replace"},
        {"a frame file that is a folder",
         {"--png", "@odd", "--force", "--frames", "5"},
         0,
         1,
         "@odd/frame-000001.png: is a folder, which a frame file cannot replace"},
        {"a folder holding only such a folder",
         {"--png", "@only", "--force"},
         0,
         1,
         "@only/frame-000000.png: is a folder, which a frame file cannot replace"},
        {"a link that leads to itself",
         {"--webp", "@loop", "--force"},
         0,
         1,
         "@loop: Too many levels of symbolic links"},
        {"a file for a folder",
         {"--png", "@old.gif", "--force"},
         0,
         1,
         "@old.gif: exists and is not a folder"},
        {"a module cut short",
         {"--module", "@cut.so", "--gif", "@new.gif"},
         0,
         1,
         "@cut.so: not a loadable module (the file is cut short: 5000 bytes"},
        {"a GIF that outgrows the file size limit",
         {"--gif", "@old.gif", "--force"},
         cut,
         1,
         "@old.gif: File too large"},
        {"a PNG that outgrows it",
         {"--png", "@png", "--force"},
         cut,
         1,
         "@png/frame-000000.png: File too large"},
        {"raw video that outgrows it",
         {"--raw", "@old.rgb", "--force"},
         cut,
         1,
         "@old.rgb: File too large"},
        {"a WebP that outgrows it",
         {"--webp", "@old.gif", "--force", "--frames", "10"},
         cut,
         1,
         "@old.gif: File too large"},
        {"two outputs in one file",
         {"--gif", "@same", "--png", "@same"},
         0,
         2,
         "--gif @same and --png @same are the same file"},
        {"two outputs in an existing file",
         {"--gif", "@old.gif", "--raw", "@png/../old.gif", "--force"},
         0,
         2,
         "--gif @old.gif and --raw @png/../old.gif are the same file"},
        {"standard output twice",
         {"--gif", "-", "--webp", "/dev/stdout"},
         0,
         2,
         "--gif - and --webp /dev/stdout are the same file"},
        {"a file the sequence would replace",
         {"--png", "@png", "--raw", "@png/frame-000001.png", "--force"},
         0,
         2,
         "--raw @png/frame-000001.png is a frame file of the sequence --png @png writes"},
        {"a file the sequence would remove",
         {"--png", "@frames", "--raw", "@frames/frame-999999.png", "--frames", "3"},
         0,
         2,
         "--raw @frames/frame-999999.png is a frame file of the sequence --png @frames writes"},
    };
    // One snapshot serves the whole table, since a case that passes hands the folder on unchanged.
    // If one case damages a file, the cases after it report the change too.
    const auto before = FolderContents(folder.Path());
    for (const auto& c : cases) {
        const Outcome run = RunToEnd(Command(c.options, c.fileSizeLimit));
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.errors;
        const std::string message = "kalto-render: " + ResolveAll(c.message);
        EXPECT_EQ(run.errors.rfind(message, 0), 0u) << c.what << ": " << run.errors;
        // None of these runs is meant to fill the disk, so a message that guesses at it would send
        // the user looking in the wrong place.
        EXPECT_EQ(run.errors.find("disk full?"), std::string::npos) << run.errors;
        // Compared inside EXPECT_TRUE so that a failure does not print the contents of whole
        // files.
        EXPECT_TRUE(FolderContents(folder.Path()) == before)
            << c.what << ": the folder's files changed";
    }

    // A reader that goes away early: the renderer ends as a filter does, by
    // SIGPIPE (status 141 in a shell), with nothing to say.
    const Outcome closed =
        RunToEnd({"bash", "-c", "\"$@\" --raw - | head -c 100 >/dev/null; echo ${PIPESTATUS[0]}",
                  "bash", Renderer, "--frames", "50", "--gif", folder / "new.gif"});
    // 141 is 128 plus 13, the number of SIGPIPE, taken from the first entry of bash's PIPESTATUS.
    // Fifty raw frames of 192000 bytes are 9.6 MB, far more than a pipe holds, so the renderer is
    // sure to write after head has gone. The GIF is a second output that is unfinished at that
    // moment and must vanish as well.
    EXPECT_EQ(closed.output, "141\n");
    EXPECT_EQ(closed.errors, "");
    EXPECT_TRUE(FolderContents(folder.Path()) == before) << "a broken pipe left files behind";
}

// Long runs, stopped once every output has taken a few dozen frames. With
// 10 million frames and no --force, a look at every possible frame file
// before the first frame would keep the run from getting that far.
TEST_F(RenderOutputTest, AStoppedRunCleansUpAndDiesOfTheSignal) {
    // None of these outputs exists yet, and @frames holds only notes, so the run is accepted
    // without --force.
    const std::vector<std::string> fresh = {"--frames", "10000000",  "--gif",         "@new.gif",
                                            "--webp",   "@new.webp", "--png",         "@frames",
                                            "--raw",    "@new.rgb",  "--webp-effort", "0"};
    // Except for old.webp, these outputs exist already, so an interrupted replacement must leave
    // the earlier files in place.
    const std::vector<std::string> forced = {
        "--frames", "1000000", "--force", "--gif",    "@old.gif",      "--webp", "@old.webp",
        "--png",    "@png",    "--raw",   "@old.rgb", "--webp-effort", "0"};
    const struct {
        int signal;
        // Refers to the lists above, which outlive the loop, so the long command lines are not
        // copied.
        const std::vector<std::string>& options;
    } cases[] = {{SIGINT, fresh}, {SIGTERM, forced}, {SIGHUP, fresh}};
    const auto before = FolderContents(folder.Path());
    for (const auto& c : cases) {
        // The child's output and messages go to the other folder, because files created here would
        // show up as a difference from the snapshot.
        ChildProcess render(Command(c.options), aside / "out", aside / "err");
        ASSERT_TRUE(render.Started());
        // Raw video goes last each frame: 20 frames of it are there once
        // every output has had 20 frames.
        bool halfway = false;
        // Polls for up to 3000 times 10 ms, 30 seconds. A raw frame is 192000 bytes, so the size
        // to reach is 20 x 192000 = 3840000. The name pattern fits the temporaries of both new.rgb
        // and old.rgb.
        for (int tries = 0; tries < 3000 && !halfway; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), ignored))
                halfway = halfway || (entry.path().filename().string().find(".rgb.partial-") !=
                                          std::string::npos &&
                                      entry.file_size(ignored) >= 20 * 192000);
        }
        // Goes no further without progress: a signal sent before there is output to clean up would
        // prove little.
        ASSERT_TRUE(halfway) << "signal " << c.signal << ": no raw video written";
        ASSERT_TRUE(render.Signal(c.signal));
        const int status = render.WaitForStatus(30);
        // The value is a raw wait status, with -1 ruled out before the macros look at it. The
        // process has to die of the signal itself. An ordinary exit with 130 after SIGINT would
        // fail here, since a parent could not tell that the run was interrupted.
        EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "signal " << c.signal << ": status " << status << ", "
            << ReadWholeFile(aside / "err");
        EXPECT_TRUE(FolderContents(folder.Path()) == before)
            << "signal " << c.signal << ": the folder's files changed";
    }

    // Stopped while it waits on a full pipe that its reader holds open and
    // does not read, on every thread count.
    const std::string pipe = aside / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const char* threads : {"1", "8"}) {
        // Without O_NONBLOCK, opening a pipe for reading waits for a writer, and the renderer is
        // not started yet. O_CLOEXEC keeps the child from inheriting this reading end.
        const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ChildProcess render(Command({"--frames", "1000000", "--threads", threads, "--raw", pipe,
                                     "--gif", "@new.gif"}),
                            "", aside / "err");
        int waiting = 0;
        EXPECT_TRUE(WaitUntil([&] {
            // FIONREAD gives the number of unread bytes. 65536 is the usual capacity of a Linux
            // pipe and less than one 192000-byte frame, so at that point the renderer cannot
            // finish its write.
            return ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= 65536;
        })) << "the pipe never filled";
        ASSERT_TRUE(render.Signal(SIGTERM));
        const int status = render.WaitForStatus(30);
        EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << threads << " threads: status " << status << ", " << ReadWholeFile(aside / "err");
        // Closed only after the child's status is known. Closing it earlier would break the pipe,
        // and the run could end by SIGPIPE instead of the SIGTERM under test. With both ends
        // closed the pipe is empty again for the next thread count.
        close(reader);
        EXPECT_TRUE(FolderContents(folder.Path()) == before) << threads << " threads";
    }
    std::filesystem::remove(pipe);
}

// A full disk: a small file system of the test's own, in a mount namespace
// of its own, which needs the privilege to make one (the file size limit
// above stands in for it elsewhere).
TEST_F(RenderOutputTest, AFullDiskLeavesEveryFileAsItWas) {
    // Tries the same step with a command that does nothing, so a machine that forbids it skips the
    // test instead of failing it.
    if (RunToEnd({"unshare", "--mount", "true"}).status != 0)
        GTEST_SKIP() << "no mount namespace without privileges";
    // After the shift, "$@" is the renderer's command line. The shell still stands in the folder
    // beneath the new mount, so it enters "$PWD" again to reach the small file system. The "||"
    // keeps "set -e" from ending the script when the renderer fails, and "ls -A" also lists hidden
    // files, so a leftover temporary would appear in the output.
    const std::string script =
        "set -e; cd \"$1\"; shift; mount -t tmpfs -o size=1m tmpfs .; cd \"$PWD\";"
        "printf 'my picture' > old.gif; mkdir png; printf 'my frame' > png/frame-000002.png;"
        "status=0; \"$@\" || status=$?; echo \"status $status\"; ls -A . png; cat old.gif;"
        "echo; cat png/frame-000002.png";
    // Only a mount point: the files are made on the tmpfs, which is visible just inside the
    // namespace and goes away with it.
    std::filesystem::create_directory(folder / "small");
    const Outcome run =
        RunToEnd({"unshare", "--mount", "sh", "-c", script, "sh", folder / "small", Renderer,
                  "--frames", "100", "--force", "--gif", "old.gif", "--png", "png"});
    // The listing names exactly the files the script made, and both still have their old text. The
    // last line has no line break because the frame file ends without one.
    EXPECT_EQ(run.output,
              "status 1\n.:\nold.gif\npng\n\npng:\nframe-000002.png\nmy picture\nmy frame")
        << run.errors;
    // The line break right after the reason means that nothing else is added to that message.
    EXPECT_NE(run.errors.find(": No space left on device\n"), std::string::npos) << run.errors;
}

// The older sequence has ten frames and the new one four. Frames 0 to 3 must be replaced and 4 to
// 9 removed, or a player would run on into old pictures, while the notes beside them stay.
TEST_F(RenderOutputTest, ReplacesAPngSequenceAsAWhole) {
    for (int number = 0; number < 10; ++number)
        Write("png/frame-00000" + std::to_string(number) + ".png", "an older frame");
    const Outcome replaced = RunToEnd(Command({"--frames", "4", "--force", "--png", "@png"}));
    ASSERT_EQ(replaced.status, 0) << replaced.errors;
    // Needs no --force, as the folder does not exist and the renderer makes it.
    const Outcome fresh = RunToEnd(Command({"--frames", "4", "--png", "@fresh"}));
    ASSERT_EQ(fresh.status, 0) << fresh.errors;

    auto contents = FolderContents(folder / "png");
    // A missing file would come back here as an empty entry and fail the comparison. The entry is
    // erased next, so that only frames are left to compare.
    EXPECT_EQ(contents["notes.txt"], "my notes");
    contents.erase("notes.txt");
    EXPECT_TRUE(contents == FolderContents(folder / "fresh"))
        << "just this run's four frames, as in a new folder";
    // Rules out two folders that match only because both lack frames.
    EXPECT_EQ(contents.size(), 4u);
    Picture picture;
    EXPECT_TRUE(ReadPng(folder / "png/frame-000003.png", picture));
}

// With --force an output is replaced whatever appears in its place while
// the run goes on.
TEST_F(RenderOutputTest, ForceReplacesWhatAppearsDuringTheRun) {
    // Kept outside the test folder, so the temporaries seen there belong to the run under test.
    const std::string reference = aside / "reference";
    const struct {
        const char* what;
        std::string option;
        std::string target;
        std::function<void()> appear;
    } cases[] = {
        {"a PNG folder with a frame and notes", "--png", "late",
         [&] {
             std::filesystem::create_directory(folder / "late");
             Write("late/frame-000001.png", "an older frame");
             Write("late/notes.txt", "late notes");
         }},
        {"a GIF", "--gif", "late.gif", [&] { Write("late.gif", "my picture"); }},
        {"a WebP", "--webp", "late.webp", [&] { Write("late.webp", "my picture"); }},
    };
    for (const auto& c : cases) {
        // Builds the plain and the tested command from the same frame count and option, so their
        // outputs can be compared byte for byte.
        auto run = [&](const std::string& target, std::vector<std::string> options) {
            options.insert(options.end(), {"--frames", "100", c.option, target});
            if (c.option == "--webp") options.insert(options.end(), {"--webp-effort", "0"});
            return Command(options);
        };
        // Runs with the default thread count while the run under test uses one, so the comparison
        // also relies on the bytes not depending on the number of threads.
        const Outcome plain = RunToEnd(run(reference, {}));
        ASSERT_EQ(plain.status, 0) << plain.errors;
        // On one thread, to be still running when the output appears.
        ChildProcess render(run("@" + c.target, {"--threads", "1", "--force"}), "", aside / "err");
        // The first temporary shows that the run has begun its output. A file created earlier
        // could be there before the run starts, which is not the case meant here.
        ASSERT_TRUE(WaitUntil([&] { return !Temporaries(folder.Path()).empty(); })) << c.what;
        c.appear();
        EXPECT_EQ(render.Wait(60), 0) << c.what << ": " << ReadWholeFile(aside / "err");
        if (c.option == "--png") {
            auto contents = FolderContents(folder / c.target);
            EXPECT_EQ(contents["notes.txt"], "late notes");
            contents.erase("notes.txt");
            EXPECT_TRUE(contents == FolderContents(reference)) << c.what;
            // The next case writes its reference to the same path without --force and would be
            // refused if this one stayed.
            std::filesystem::remove_all(reference);
        } else {
            EXPECT_TRUE(ReadWholeFile(folder / c.target) == ReadWholeFile(reference)) << c.what;
            std::filesystem::remove(reference);
        }
        EXPECT_TRUE(Temporaries(folder.Path()).empty()) << c.what;
    }
}

// Eight runs into one folder at once, each told to replace it: each one
// succeeds, and the folder ends up holding one run's frames and its notes.
TEST_F(RenderOutputTest, ParallelRunsIntoOneFolderAllReplaceIt) {
    const Outcome plain = RunToEnd(Command({"--frames", "20", "--png", "@plain"}));
    ASSERT_EQ(plain.status, 0) << plain.errors;
    std::vector<std::unique_ptr<ChildProcess>> runs;
    // All eight are started before the first is waited for, so that they overlap.
    for (int run = 0; run < 8; ++run)
        runs.push_back(std::make_unique<ChildProcess>(
            Command({"--frames", "20", "--png", "@png", "--force", "--threads", "2"}), "", ""));
    for (auto& run : runs) EXPECT_EQ(run->Wait(60), 0);
    auto contents = FolderContents(folder / "png");
    EXPECT_EQ(contents["notes.txt"], "my notes");
    contents.erase("notes.txt");
    // The runs render the same frames, so whichever of them finishes last, the folder has to equal
    // that of a single run.
    EXPECT_TRUE(contents == FolderContents(folder / "plain"));
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

// A symbolic link is followed by every output: what it points to is
// replaced, or made when the link dangles, and the link stays.
TEST_F(RenderOutputTest, EveryOutputWritesWhereALinkPoints) {
    std::filesystem::create_directory(folder / "targets");
    for (const char* option : {"--gif", "--webp", "--raw", "--png"}) {
        // Drops the two dashes: "--gif" gives the link link.gif, the target targets/gif and the
        // plain output plain.gif.
        const std::string name = std::string(option).substr(2);
        const std::string link = folder / ("link." + name);
        const std::string target = folder / ("targets/" + name);
        // The path in the link is relative to the link's folder, not to the working directory. Its
        // target does not exist yet, so the first run meets a dangling link.
        std::filesystem::create_symlink("targets/" + name, link);
        const Outcome plain = RunToEnd(Command({"--frames", "3", option, "@plain." + name}));
        ASSERT_EQ(plain.status, 0) << plain.errors;
        // A PNG output is a folder and is compared as one, the others as single files. It is
        // called again after each successful run, so it reads the target afresh.
        auto written = [&] {
            return name == "png"
                       ? FolderContents(target) == FolderContents(folder / "plain.png")
                       : ReadWholeFile(target) == ReadWholeFile(folder / ("plain." + name));
        };
        const std::vector<std::string> run = {"--frames", "3", option, link};
        // A link that points to nothing does not count as an existing output, so no --force is
        // needed.
        const Outcome dangling = RunToEnd(Command(run));
        EXPECT_EQ(dangling.status, 0) << option << ": " << dangling.errors;
        EXPECT_TRUE(written()) << option << ", a dangling link";

        // The very same command is refused now, because the run before it created the target.
        const Outcome refused = RunToEnd(Command(run));
        EXPECT_EQ(refused.status, 1) << option;
        EXPECT_NE(refused.errors.find(": exists, not overwritten (--force replaces it)"),
                  std::string::npos)
            << refused.errors;
        std::vector<std::string> forced = run;
        forced.push_back("--force");
        const Outcome replaced = RunToEnd(Command(forced));
        EXPECT_EQ(replaced.status, 0) << option << ": " << replaced.errors;
        EXPECT_TRUE(written()) << option << ", a link to the earlier output";
        // Renaming a finished file over the link would have put the file in the link's place and
        // left the target as it was.
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << option;
    }
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
    // Temporaries could be made beside the link or beside its target, so both folders are checked.
    EXPECT_TRUE(Temporaries(folder / "targets").empty());
}

// A run killed outright leaves its temporaries; the next run for the same
// outputs removes them, and nothing of a process still running.
TEST_F(RenderOutputTest, TheNextRunRemovesWhatAKilledRunLeft) {
    // Both runs name the same outputs, as the second is to recognise what the first one left for
    // them.
    const std::vector<std::string> outputs = {"--gif",         "@new.gif", "--webp", "@new.webp",
                                              "--png",         "@fresh",   "--raw",  "@new.rgb",
                                              "--webp-effort", "0"};
    std::vector<std::string> killed = {"--frames", "1000000"};
    killed.insert(killed.end(), outputs.begin(), outputs.end());
    ChildProcess render(Command(killed), "", "");
    ASSERT_TRUE(render.Started());
    // Four outputs, each with one temporary in this folder. Waiting for all of them makes the
    // cleanup cover every kind.
    ASSERT_TRUE(WaitUntil([&] { return Temporaries(folder.Path()).size() == 4; }));
    // SIGKILL cannot be caught, so the renderer has no chance to clean up.
    ASSERT_TRUE(render.Signal(SIGKILL));
    // Collects the dead child before the next run. Until then its process number is still in use,
    // and its leftovers could pass for those of a living process.
    render.WaitForStatus(30);
    // Another process's, by the number of one that runs: this test's.
    const std::string living = ".new.gif.partial-" + std::to_string(getpid()) + "-AbC123";
    Write(living, "in use");
    // Has no process number in its name, so it cannot be tied to a dead run and has to stay.
    Write(".new.gif.partial-by-hand", "mine");

    std::vector<std::string> next = {"--frames", "2"};
    next.insert(next.end(), outputs.begin(), outputs.end());
    const Outcome run = RunToEnd(Command(next));
    EXPECT_EQ(run.status, 0) << run.errors;
    // The four leftovers are gone and the two files made here remain. Digits sort before letters,
    // which puts the name with the process number first.
    EXPECT_EQ(Temporaries(folder.Path()),
              (std::vector<std::string>{living, ".new.gif.partial-by-hand"}));
}

TEST_F(RenderOutputTest, WritesStandardOutputAndSpecialFilesDirectly) {
    const std::vector<std::string> three = {"--frames", "3"};
    // Puts the same frame count before any outputs, so that each run can be compared with the
    // files of the first.
    auto with = [&](std::vector<std::string> outputs) {
        outputs.insert(outputs.begin(), three.begin(), three.end());
        return Command(outputs);
    };
    const Outcome files =
        RunToEnd(with({"--gif", "@a.gif", "--webp", "@a.webp", "--raw", "@a.rgb"}));
    ASSERT_EQ(files.status, 0) << files.errors;
    const struct {
        std::string option;
        std::string file;
    } outputs[] = {{"--gif", "a.gif"}, {"--webp", "a.webp"}, {"--raw", "a.rgb"}};
    for (const auto& output : outputs) {
        for (const char* standardOutput : {"-", "/dev/stdout"}) {
            const Outcome run = RunToEnd(with({output.option, standardOutput}));
            EXPECT_EQ(run.status, 0) << run.errors;
            // Standard output has to hold the picture data alone, since a single line of text in
            // it would break the comparison.
            EXPECT_TRUE(run.output == ReadWholeFile(folder / output.file))
                << output.option << " " << standardOutput;
        }
    }
    // Three outputs may share /dev/null, whereas two that share standard output are refused as the
    // same file.
    const Outcome null =
        RunToEnd(with({"--gif", "/dev/null", "--webp", "/dev/null", "--raw", "/dev/null"}));
    EXPECT_EQ(null.status, 0) << null.errors;
    EXPECT_EQ(null.errors, "");

    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Opening the pipe makes cat wait for a writer, so it is started first. The renderer has to
    // write into the existing pipe without --force. Making a new file in its place would leave cat
    // waiting.
    ChildProcess reader({"cat", folder / "pipe"}, folder / "from-pipe", "");
    const Outcome piped = RunToEnd(with({"--raw", "@pipe"}));
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(reader.Wait(30), 0);
    EXPECT_TRUE(ReadWholeFile(folder / "from-pipe") == ReadWholeFile(folder / "a.rgb"));
}

// When frame `number` ends at `fps` frames a second, to the nearest
// millisecond.
long EndOf(size_t number, int fps) {
    // Frame 0 at 70 fps ends at 1000 / 70 = 14.29, so 14 ms, and frame 29 at 428.57, so 429 ms.
    // Each end is worked out from the start of the run. Adding up rounded lengths would drift, as
    // 30 x 14 is only 420.
    return std::lround(static_cast<double>(number + 1) * 1000.0 / fps);
}

// Lossless: every frame as the raw video has it, each ending at its time,
// rounded to the millisecond. Lossy: the same times, in fewer bytes.
TEST_F(RenderOutputTest, WebpHoldsEveryFrameAtItsTime) {
    // No --fps is given here, and the end times are checked against 70 frames a second, the
    // default.
    const Outcome lossless = RunToEnd(Command(
        {"--frames", "30", "--keys", "enter@10,up@20-25", "--webp", "@l.webp", "--raw", "@l.rgb"}));
    ASSERT_EQ(lossless.status, 0) << lossless.errors;
    const Outcome lossy =
        RunToEnd(Command({"--frames", "30", "--keys", "enter@10,up@20-25", "--fps", "24", "--webp",
                          "@q.webp", "--webp-quality", "40", "--webp-effort", "0"}));
    ASSERT_EQ(lossy.status, 0) << lossy.errors;

    std::vector<WebpFrame> frames;
    ASSERT_TRUE(ReadWebp(folder / "l.webp", frames));
    ASSERT_EQ(frames.size(), 30u);
    const std::string raw = ReadWholeFile(folder / "l.rgb");
    // Checked before the frames are compared, because each is cut from the raw data at a fixed
    // offset: frame 2 starts at byte 384000.
    ASSERT_EQ(raw.size(), 30u * 192000);
    for (size_t number = 0; number < frames.size(); ++number) {
        EXPECT_EQ(raw.compare(number * 192000, 192000,
                              std::string(frames[number].rgb.begin(), frames[number].rgb.end())),
                  0)
            << "frame " << number;
        EXPECT_EQ(frames[number].endsAt, EndOf(number, 70)) << number;
    }

    std::vector<WebpFrame> lossyFrames;
    ASSERT_TRUE(ReadWebp(folder / "q.webp", lossyFrames));
    ASSERT_EQ(lossyFrames.size(), 30u);
    for (size_t number = 0; number < lossyFrames.size(); ++number)
        EXPECT_EQ(lossyFrames[number].endsAt, EndOf(number, 24)) << number;
    // Asks for less than half the size, so a quality setting without effect would be noticed.
    EXPECT_LT(ReadWholeFile(folder / "q.webp").size() * 2, ReadWholeFile(folder / "l.webp").size());
}

}  // namespace
}  // namespace kalto::test
