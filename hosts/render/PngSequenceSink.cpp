// The frames are written into a hidden folder beside the sequence's folder
// (see Temporaries.h), which takes the folder's place at the end: renamed to
// it when there is none, swapped with it otherwise. Before a swap the new
// folder is given hard links to the folder's other files; after it, what
// could not be linked (sub-folders, files on a file system without hard
// links) is moved across, and the old folder, with the old frames, removed.
// Until the swap the folder is untouched; a move that fails after it swaps
// back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"
#include "Temporaries.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

constexpr char ReplacedBy[] = "--force";

std::string Reason() { return std::strerror(errno); }

struct Entry {
    std::string name;
    bool folder;
};

// What `folder` holds, but "." and ".."; false with `error` set when it
// cannot be read.
bool ListFolder(const std::string& folder, std::vector<Entry>& entries, std::string& error) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = folder + ": " + Reason();
        return false;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFolder =
                lstat((folder + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        entries.push_back({name, isFolder});
    }
    closedir(listing);
    return true;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    const bool slashed = !folder.empty() && folder.back() == '/';
    return folder + (slashed ? "" : "/") + name;
}

// Why a sequence cannot go into `folder` as it is now, or "".
std::string Obstacle(const std::string& shownAs, const std::vector<Entry>& entries, bool overwrite,
                     const char* existed) {
    for (const Entry& entry : entries) {
        if (PngSequenceNumber(entry.name) < 0) continue;
        const std::string frame = InFolder(shownAs, entry.name);
        if (entry.folder) return frame + ": is a folder, which a frame file cannot replace";
        if (!overwrite) return frame + ": " + existed + ", not overwritten (--force replaces it)";
    }
    return "";
}

// Encodes a frame and writes it as `file` in the open folder `folder`;
// gives "" or what went wrong, beginning with `name`.
std::string WriteFrame(int folder, const std::string& file, const std::string& name,
                       const uint8_t* frame, const RGBQUAD* colours) {
    std::vector<uint8_t> png;
    EncodePalettedPng(frame, colours, png);
    std::string error;
    std::unique_ptr<OutputFile> written = OutputFile::CreateNew(folder, file, name, error);
    if (written == nullptr) return error;
    if (!written->Write(png.data(), png.size())) return written->Failure();
    written->Finish(error);
    return error;
}

class PngSequenceSink : public FrameSink {
public:
    PngSequenceSink(std::string shownAs, std::string final, std::string staging, int claim,
                    bool overwrite, WorkerPool& pool)
        : shownAs_(std::move(shownAs)),
          final_(std::move(final)),
          staging_(std::move(staging)),
          claim_(claim),
          overwrite_(overwrite),
          frames_(pool) {}
    ~PngSequenceSink() override {
        // The jobs write into the folder through `claim_`.
        frames_.WaitForAll();
        std::error_code ignored;
        if (!staging_.empty()) std::filesystem::remove_all(staging_, ignored);
        if (!aside_.empty()) std::filesystem::remove_all(aside_, ignored);
        close(claim_);
    }

    // Each frame is encoded and written on a worker thread; the results are
    // taken back in order, so that a failure is the first frame's.
    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        frames_.Add([folder = claim_, file = PngSequenceName(number),
                     name = PngSequenceFile(shownAs_, number),
                     pixels = std::vector<uint8_t>(frame, frame + ostrel::FrameSize),
                     table = std::vector<RGBQUAD>(colours, colours + 256)] {
            try {
                return WriteFrame(folder, file, name, pixels.data(), table.data());
            } catch (const std::bad_alloc&) {
                return name + ": out of memory";
            }
        });
        while (frames_.Size() >= frames_.Window())
            if (!TakeOldest(error)) return false;
        return true;
    }

    // One sync of the whole file system instead of one per frame.
    bool Finish(std::string& error) override {
        while (!frames_.Empty())
            if (!TakeOldest(error)) return false;
        if (syncfs(claim_) == 0) return true;
        error = shownAs_ + ": " + Reason();
        return false;
    }

    // The folder may have appeared, gone or changed since the run began:
    // looked at again, as often as it changes under the swap.
    bool Commit(std::string& error) override {
        for (int tries = 0; tries < 100; ++tries) {
            struct stat status {};
            if (lstat(final_.c_str(), &status) != 0) {
                if (errno != ENOENT) return Failed(error);
                if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(),
                              RENAME_NOREPLACE) == 0) {
                    staging_.clear();
                    SyncFolder(FolderOf(final_));
                    return true;
                }
                if (errno == EEXIST || errno == ENOTEMPTY) continue;
                return Failed(error);
            }
            if (!S_ISDIR(status.st_mode)) {
                error = shownAs_ + ": appeared during the run and is not a folder";
                return false;
            }
            std::vector<Entry> entries;
            if (!ListFolder(final_, entries, error)) return false;
            error = Obstacle(shownAs_, entries, overwrite_, "appeared during the run");
            if (!error.empty()) return false;
            const int swapped = SwapWith(entries, status.st_mode, error);
            if (swapped != 0) return swapped > 0;
        }
        error = shownAs_ + ": changed too often during the run to be replaced";
        return false;
    }

private:
    bool Failed(std::string& error) const {
        error = shownAs_ + ": " + Reason();
        return false;
    }

    bool TakeOldest(std::string& error) {
        error = frames_.TakeOldest();
        return error.empty();
    }

    // Swaps the new folder with the folder holding `entries`: 1 done, 0 the
    // folder went meanwhile (try again), -1 failed with `error` set.
    int SwapWith(const std::vector<Entry>& entries, mode_t mode, std::string& error) {
        std::vector<std::string> linked;
        for (const Entry& entry : entries)
            if (!entry.folder && PngSequenceNumber(entry.name) < 0 &&
                linkat(AT_FDCWD, (final_ + "/" + entry.name).c_str(), AT_FDCWD,
                       (staging_ + "/" + entry.name).c_str(), 0) == 0)
                linked.push_back(entry.name);
        chmod(staging_.c_str(), mode & 07777);
        auto unlink = [&] {
            for (const std::string& name : linked) ::unlink((staging_ + "/" + name).c_str());
        };
        if (!Swap(error)) {
            const bool gone = errno == ENOENT;
            unlink();
            return gone ? 0 : -1;
        }
        // `old` holds the earlier folder now.
        const std::string old = aside_.empty() ? staging_ : aside_;
        std::vector<Entry> left;
        std::vector<std::string> moved;
        bool done = ListFolder(old, left, error);
        for (const Entry& entry : left) {
            if (!done) break;
            if (PngSequenceNumber(entry.name) >= 0 ||
                std::find(linked.begin(), linked.end(), entry.name) != linked.end())
                continue;
            done = renameat2(AT_FDCWD, (old + "/" + entry.name).c_str(), AT_FDCWD,
                             (final_ + "/" + entry.name).c_str(), RENAME_NOREPLACE) == 0;
            if (done)
                moved.push_back(entry.name);
            else
                error = InFolder(shownAs_, entry.name) + ": cannot be kept (" + Reason() + ")";
        }
        if (!done) {
            for (const std::string& name : moved)
                rename((final_ + "/" + name).c_str(), (old + "/" + name).c_str());
            std::string ignored;
            SwapBack(ignored);
            unlink();
            return -1;
        }
        std::error_code ignored;
        std::filesystem::remove_all(old, ignored);
        staging_.clear();
        aside_.clear();
        SyncFolder(FolderOf(final_));
        return 1;
    }

    // One atomic exchange where the file system has it; elsewhere the
    // folder is moved aside into a second hidden folder, and the new one
    // into its place.
    bool Swap(std::string& error) {
        if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS) return Failed(error);
        std::string aside = TemporaryPattern(final_);
        if (mkdtemp(aside.data()) == nullptr) return Failed(error);
        if (rename(final_.c_str(), aside.c_str()) != 0) {
            const int reason = errno;
            rmdir(aside.c_str());
            errno = reason;
            return Failed(error);
        }
        if (rename(staging_.c_str(), final_.c_str()) != 0) {
            const int reason = errno;
            rename(aside.c_str(), final_.c_str());
            rmdir(aside.c_str());
            errno = reason;
            return Failed(error);
        }
        aside_ = aside;
        return true;
    }

    void SwapBack(std::string& error) {
        if (aside_.empty()) {
            renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE);
            return;
        }
        if (rename(final_.c_str(), staging_.c_str()) != 0 ||
            rename(aside_.c_str(), final_.c_str()) != 0)
            Failed(error);
        aside_.clear();
    }

    std::string shownAs_;
    std::string final_;
    std::string staging_;
    std::string aside_;  // the old folder, where it could not be swapped
    int claim_;          // the new folder, open
    bool overwrite_;
    OrderedJobs<std::string> frames_;  // each frame's failure, or ""
};

}  // namespace

std::string PngSequenceName(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", number);
    return name;
}

std::string PngSequenceFile(const std::string& folder, long number) {
    return InFolder(folder, PngSequenceName(number));
}

long PngSequenceNumber(const std::string& name) {
    const size_t digits = name.size() - std::strlen("frame-.png");
    if (name.size() < std::strlen("frame-000000.png") || digits > 12 ||
        name.compare(0, 6, "frame-") != 0 || name.compare(name.size() - 4, 4, ".png") != 0)
        return -1;
    for (size_t i = 6; i < 6 + digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    const long number = std::strtol(name.c_str() + 6, nullptr, 10);
    // Only the name this program gives that frame: frame-0000001.png is not.
    return PngSequenceName(number) == name ? number : -1;
}

std::unique_ptr<FrameSink> OpenPngSequence(const std::string& path, bool overwrite,
                                           WorkerPool& pool, std::string& error) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string final = FollowLinks(folder);
    if (final.empty()) {
        error = folder + ": " + std::strerror(ELOOP);
        return nullptr;
    }
    struct stat status {};
    if (stat(final.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            error = folder + ": exists and is not a folder, which a PNG sequence needs";
            return nullptr;
        }
        // A folder through a link is replaced where it really is.
        char resolved[PATH_MAX];
        if (realpath(final.c_str(), resolved) != nullptr) final = resolved;
        std::vector<Entry> entries;
        if (!ListFolder(final, entries, error)) return nullptr;
        error = Obstacle(folder, entries, overwrite, "exists");
        if (!error.empty()) return nullptr;
    } else if (errno != ENOENT) {
        error = folder + ": " + std::strerror(errno);
        return nullptr;
    }
    RemoveAbandonedTemporaries(final);
    std::string staging = TemporaryPattern(final);
    if (mkdtemp(staging.data()) == nullptr) {
        error = folder + ": cannot make a folder beside it (" + std::strerror(errno) + ")";
        return nullptr;
    }
    chmod(staging.c_str(), NewFileMode(0777));
    const int claim = open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (claim < 0) {
        error = folder + ": cannot open the folder made beside it (" + std::strerror(errno) + ")";
        rmdir(staging.c_str());
        return nullptr;
    }
    ClaimTemporary(claim);
    return std::make_unique<PngSequenceSink>(folder, final, staging, claim, overwrite, pool);
}

}  // namespace kalto
