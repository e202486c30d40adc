// A folder of frame files replaced as a whole, with a frame format made up
// here (raw indices, f000.idx, f001.idx, …) to show that any format plugs
// in: the folder untouched until the commit, then its earlier frames gone
// and its other files kept, nothing left beside it.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "FrameFolder.h"
#include "Process.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

// Pads to three digits, so 2 becomes f002.idx: eight characters, the length IsIndexFile checks
// for.
std::string IndexName(long number) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03ld.idx", number);
    return name;
}

// Tells frames from other files by length, first letter and ending; the three characters between
// are not checked. The length comes first because compare throws when it starts past the end of a
// shorter name. "keep" (4) and "notes.txt" (9) already fail on length.
bool IsIndexFile(const std::string& name) {
    return name.size() == 8 && name[0] == 'f' && name.compare(4, 4, ".idx") == 0;
}

// The frame must hold FrameSize bytes. assign replaces what the buffer held, so a reused one
// carries nothing over from another frame.
void RawIndices(const uint8_t* frame, const RGBQUAD*, std::vector<uint8_t>& file) {
    file.assign(frame, frame + ostrel::FrameSize);
}

const FrameFileFormat Indices{"a sequence of index files", IndexName, IsIndexFile, RawIndices};

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened lists as empty, so a comparison with expected names fails
    // instead of crashing.
    if (DIR* listing = opendir(folder.c_str())) {
        // Leaves out "." and "..", but keeps other names with one leading dot, so a hidden
        // leftover would show in the listing.
        while (const dirent* entry = readdir(listing))
            if (entry->d_name[0] != '.' || (entry->d_name[1] != '\0' && entry->d_name[1] != '.'))
                names.push_back(entry->d_name);
        closedir(listing);
    }
    // readdir promises no order; sorting lets the lists be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// step looks for it.
void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Frames of the earlier run, a file of the user's and a folder of theirs.
void EarlierSequence(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    for (long number = 0; number < 5; ++number) Put(folder + "/" + IndexName(number), "old");
    Put(folder + "/notes.txt", "mine");
    mkdir((folder + "/keep").c_str(), 0755);
    Put(folder + "/keep/inside.txt", "mine too");
}

// In the sorted order Listing returns.
const std::vector<std::string> Earlier{"f000.idx", "f001.idx", "f002.idx", "f003.idx",
                                       "f004.idx", "keep",     "notes.txt"};

TEST(FrameFolderTest, ReplacesTheEarlierFramesAsAWholeAndKeepsTheRest) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        test::TemporaryFolder parent;
        const std::string folder = parent / "frames";
        EarlierSequence(folder);
        WorkerPool pool(threads);
        std::string error;
        auto sink = OpenFrameFolder(folder, true, Indices, pool, error);
        ASSERT_NE(sink, nullptr) << error;
        std::vector<uint8_t> frame(ostrel::FrameSize);
        RGBQUAD colours[256] = {};
        for (long number = 0; number < 3; ++number) {
            // Frame 0 is filled with 1, frame 1 with 2 and so on, so swapped frames or a surviving
            // "old" would be noticed.
            std::fill(frame.begin(), frame.end(), static_cast<uint8_t>(number + 1));
            ASSERT_TRUE(sink->Write(number, frame.data(), colours, error)) << error;
        }
        ASSERT_TRUE(sink->Finish(error)) << error;
        EXPECT_EQ(Listing(folder), Earlier) << "changed before the commit";
        ASSERT_TRUE(sink->Commit(error)) << error;
        // The sink goes before the folders are listed, so whatever its destructor does counts too.
        sink.reset();

        // Three frames replace five: f003.idx and f004.idx must go although no new frame takes
        // their names.
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"f000.idx", "f001.idx", "f002.idx",
                                                             "keep", "notes.txt"}));
        for (long number = 0; number < 3; ++number)
            EXPECT_EQ(test::ReadWholeFile(folder + "/" + IndexName(number)),
                      std::string(ostrel::FrameSize, static_cast<char>(number + 1)))
                << IndexName(number);
        EXPECT_EQ(test::ReadWholeFile(folder + "/notes.txt"), "mine");
        EXPECT_EQ(test::ReadWholeFile(folder + "/keep/inside.txt"), "mine too");
        EXPECT_EQ(Listing(parent.Path()), std::vector<std::string>{"frames"});
    }
}

TEST(FrameFolderTest, LeavesTheFolderAsItWasWhenRefusedOrDropped) {
    test::TemporaryFolder parent;
    const std::string folder = parent / "frames";
    EarlierSequence(folder);
    WorkerPool pool(2);
    std::string error;
    // The same call with true is accepted below; only the flag makes the earlier frames a reason
    // to refuse.
    EXPECT_EQ(OpenFrameFolder(folder, false, Indices, pool, error), nullptr);
    EXPECT_EQ(error, folder + "/f000.idx: exists, not overwritten (--force replaces it)");

    Put(parent / "file", "");
    EXPECT_EQ(OpenFrameFolder(parent / "file", true, Indices, pool, error), nullptr);
    EXPECT_EQ(error, parent / "file" + ": exists and is not a folder, which " + Indices.holding +
                         " needs");

    // Written and finished, never committed.
    auto sink = OpenFrameFolder(folder, true, Indices, pool, error);
    ASSERT_NE(sink, nullptr) << error;
    std::vector<uint8_t> frame(ostrel::FrameSize);
    RGBQUAD colours[256] = {};
    ASSERT_TRUE(sink->Write(0, frame.data(), colours, error)) << error;
    ASSERT_TRUE(sink->Finish(error)) << error;
    sink.reset();
    EXPECT_EQ(Listing(folder), Earlier);
    EXPECT_EQ(test::ReadWholeFile(folder + "/f000.idx"), "old");
    // "file" was put there above; any further name would be left over from the dropped sink.
    EXPECT_EQ(Listing(parent.Path()), (std::vector<std::string>{"file", "frames"}));
}

}  // namespace
}  // namespace kalto
