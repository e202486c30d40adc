// The frames are written into a staging folder of their own: beside the
// sequence's folder when that does not exist yet (and renamed to it at the
// end), inside it otherwise (and each frame renamed into it at the end).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"

namespace kalto {
namespace {

constexpr char ReplacedBy[] = "--force";

// Calls `visit` with each frame file's name in `folder` until it returns
// false; false with `error` set when the folder cannot be read.
template <typename Visit>
bool ForEachFrameFile(const std::string& folder, std::string& error, Visit visit) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    while (const dirent* entry = readdir(listing)) {
        const long number = PngSequenceNumber(entry->d_name);
        if (number >= 0 && !visit(std::string(entry->d_name), number)) break;
    }
    closedir(listing);
    return true;
}

class PngSequenceSink : public FrameSink {
public:
    PngSequenceSink(std::string folder, std::string staging, bool intoExisting, long frames,
                    bool overwrite)
        : folder_(std::move(folder)),
          staging_(std::move(staging)),
          intoExisting_(intoExisting),
          frames_(frames),
          overwrite_(overwrite) {}
    ~PngSequenceSink() override {
        std::error_code ignored;
        if (!staging_.empty()) std::filesystem::remove_all(staging_, ignored);
    }

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        std::unique_ptr<OutputFile> file = OutputFile::CreateNew(
            PngSequenceFile(staging_, number), PngSequenceFile(folder_, number), error);
        return file != nullptr && WritePalettedPng(*file, frame, colours, error) &&
               file->Finish(error);
    }

    // One sync of the whole file system instead of one per frame.
    bool Finish(std::string& error) override {
        const int descriptor = open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = descriptor >= 0 && syncfs(descriptor) == 0;
        if (!synced) error = folder_ + ": " + std::strerror(errno);
        if (descriptor >= 0) close(descriptor);
        return synced;
    }

    bool Commit(std::string& error) override {
        if (!intoExisting_) {
            if (!RenameIntoPlace(staging_, folder_, folder_, false, ReplacedBy, error))
                return false;
            staging_.clear();
            SyncFolder(FolderOf(folder_));
            return true;
        }
        for (long number = 0; number < frames_; ++number) {
            const std::string frame = PngSequenceFile(folder_, number);
            if (!RenameIntoPlace(PngSequenceFile(staging_, number), frame, frame, overwrite_,
                                 ReplacedBy, error))
                return false;
        }
        if (overwrite_ && !RemoveLaterFrames(error)) return false;
        rmdir(staging_.c_str());
        staging_.clear();
        SyncFolder(folder_);
        return true;
    }

private:
    // Removes what is left of an earlier, longer sequence.
    bool RemoveLaterFrames(std::string& error) const {
        std::vector<std::string> later;
        if (!ForEachFrameFile(folder_, error, [&](const std::string& name, long number) {
                if (number >= frames_) later.push_back(folder_ + "/" + name);
                return true;
            }))
            return false;
        for (const std::string& file : later) {
            if (unlink(file.c_str()) != 0) {
                error = file + ": " + std::strerror(errno);
                return false;
            }
        }
        return true;
    }

    std::string folder_;
    std::string staging_;
    bool intoExisting_;
    long frames_;
    bool overwrite_;
};

// A new private folder from `pattern` (ending in XXXXXX) with the
// permissions of a new folder; empty with `error` set on failure.
std::string MakeStagingFolder(std::string pattern, const std::string& folder, std::string& error) {
    if (mkdtemp(pattern.data()) == nullptr) {
        error = folder + ": cannot make a folder for the frames (" + std::strerror(errno) + ")";
        return "";
    }
    chmod(pattern.c_str(), NewFileMode(0777));
    return pattern;
}

}  // namespace

std::string PngSequenceFile(const std::string& folder, long number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", number);
    const bool slashed = !folder.empty() && folder.back() == '/';
    return folder + (slashed ? "" : "/") + name;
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
    return PngSequenceFile("", number) == "/" + name ? number : -1;
}

std::unique_ptr<FrameSink> OpenPngSequence(const std::string& path, long frames, bool overwrite,
                                           std::string& error) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            error = folder + ": " + std::strerror(errno);
            return nullptr;
        }
        const std::string staging = MakeStagingFolder(
            FolderOf(folder) + "/." + NameOf(folder) + ".partial-XXXXXX", folder, error);
        if (staging.empty()) return nullptr;
        return std::make_unique<PngSequenceSink>(folder, staging, false, frames, overwrite);
    }
    if (!S_ISDIR(status.st_mode)) {
        error = folder + ": exists and is not a folder, which a PNG sequence needs";
        return nullptr;
    }
    // One look through the folder, however many frames are to come.
    bool clear = true;
    if (!overwrite && !ForEachFrameFile(folder, error, [&](const std::string& name, long) {
            error = NotOverwritten(folder + "/" + name, ReplacedBy);
            return clear = false;
        }))
        return nullptr;
    if (!clear) return nullptr;
    const std::string staging = MakeStagingFolder(folder + "/.kalto-render-XXXXXX", folder, error);
    if (staging.empty()) return nullptr;
    return std::make_unique<PngSequenceSink>(folder, staging, true, frames, overwrite);
}

}  // namespace kalto
