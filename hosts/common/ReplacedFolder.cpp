/*
 * Collects the new files in a staging folder beside the final one and gives them the final name
 * together. The order is Open, Write for each file, Finish to make them durable, then Commit.
 * Commit looks at the destination afresh: a free name is taken by a rename, while an existing
 * folder goes through SwapWith, which carries over the entries that owns_ does not claim and
 * deletes the rest with the earlier folder. staging_ and aside_ name temporary folders for the
 * destructor to remove, so a successful commit clears them.
 */
#include "ReplacedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FilePaths.h"
#include "OutputFile.h"
#include "Temporaries.h"

namespace kalto {
namespace {

std::string Reason() { return std::strerror(errno); }

// What `folder` holds, but "." and ".."; false with `error` set when it
// cannot be read.
template <typename Entry>
bool ListFolder(const std::string& folder, std::vector<Entry>& entries, std::string& error) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        error = folder + ": " + Reason();
        return false;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A link to a folder does not count as one, by d_type or by lstat.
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

}  // namespace

ReplacedFolder::ReplacedFolder(std::string shownAs, std::string final, std::string staging,
                               int claim, bool overwrite, Owns owns)
    : shownAs_(std::move(shownAs)),
      final_(std::move(final)),
      staging_(std::move(staging)),
      claim_(claim),
      overwrite_(overwrite),
      owns_(std::move(owns)) {}

std::unique_ptr<ReplacedFolder> ReplacedFolder::Open(const std::string& path, bool overwrite,
                                                     Owns owns, const char* holding,
                                                     std::string& error) {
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
            error = folder + ": exists and is not a folder, which " + holding + " needs";
            return nullptr;
        }
        // A folder through a link is replaced where it really is.
        char resolved[PATH_MAX];
        if (realpath(final.c_str(), resolved) != nullptr) final = resolved;
        std::vector<Entry> entries;
        if (!ListFolder(final, entries, error)) return nullptr;
        // Refuses before any file is made; Commit asks again, since the folder can change in
        // between.
        error = Obstacle(folder, entries, owns, overwrite, "exists");
        if (!error.empty()) return nullptr;
    } else if (errno != ENOENT) {
        error = folder + ": " + std::strerror(errno);
        return nullptr;
    }
    RemoveAbandonedTemporaries(final);
    // Beside the final folder, since a rename works only within one file system.
    std::string staging = TemporaryPattern(final);
    if (mkdtemp(staging.data()) == nullptr) {
        error = folder + ": cannot make a folder beside it (" + std::strerror(errno) + ")";
        return nullptr;
    }
    chmod(staging.c_str(), NewFileMode(0777));
    // Stands for the folder itself, not its path: Write creates files relative to it, and Finish
    // syncs through it.
    const int claim = open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (claim < 0) {
        error = folder + ": cannot open the folder made beside it (" + std::strerror(errno) + ")";
        rmdir(staging.c_str());
        return nullptr;
    }
    ClaimTemporary(claim);
    return std::unique_ptr<ReplacedFolder>(
        new ReplacedFolder(folder, final, staging, claim, overwrite, std::move(owns)));
}

ReplacedFolder::~ReplacedFolder() {
    std::error_code ignored;
    if (!staging_.empty()) std::filesystem::remove_all(staging_, ignored);
    if (!aside_.empty()) std::filesystem::remove_all(aside_, ignored);
    close(claim_);
}

std::string ReplacedFolder::Write(const std::string& name, const void* data, size_t size) const {
    return OutputFile::WriteWholeNew(claim_, name, InFolder(shownAs_, name), data, size);
}

// One sync of the file system the folder is on. Making each file durable
// by itself (fdatasync, a journal commit and a flush of the disk's cache
// apiece) measured slower, even beside another program's writing.
bool ReplacedFolder::Finish(std::string& error) {
    // Must come before Commit, or a crash could leave the final name on files whose data never
    // reached the disk.
    if (syncfs(claim_) == 0) return true;
    return Failed(error);
}

bool ReplacedFolder::Commit(std::string& error) {
    // Each round acts on what it has just seen; when the destination changes under it, the next
    // looks again, up to 100 times.
    for (int tries = 0; tries < 100; ++tries) {
        struct stat status {};
        if (lstat(final_.c_str(), &status) != 0) {
            if (errno != ENOENT) return Failed(error);
            // RENAME_NOREPLACE fails when something took the name after lstat, instead of
            // replacing an empty folder unchecked.
            if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(), RENAME_NOREPLACE) ==
                0) {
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
        error = Obstacle(shownAs_, entries, owns_, overwrite_, "appeared during the run");
        if (!error.empty()) return false;
        const int swapped = SwapWith(entries, status.st_mode, error);
        if (swapped != 0) return swapped > 0;
    }
    error = shownAs_ + ": changed too often during the run to be replaced";
    return false;
}

bool ReplacedFolder::Failed(std::string& error) const {
    // Reads errno, so nothing that may change it can come between the failing call and this one.
    error = shownAs_ + ": " + Reason();
    return false;
}

// Why the files cannot go into the folder holding `entries` as it is now,
// or "".
std::string ReplacedFolder::Obstacle(const std::string& shownAs, const std::vector<Entry>& entries,
                                     const Owns& owns, bool overwrite, const char* existed) {
    for (const Entry& entry : entries) {
        if (!owns(entry.name)) continue;
        const std::string file = InFolder(shownAs, entry.name);
        if (entry.folder) return file + ": is a folder, which a frame file cannot replace";
        if (!overwrite) return file + ": " + existed + ", not overwritten (--force replaces it)";
    }
    return "";
}

// Swaps the new folder with the folder holding `entries`: 1 done, 0 the
// folder went meanwhile (try again), -1 failed with `error` set.
int ReplacedFolder::SwapWith(const std::vector<Entry>& entries, unsigned mode, std::string& error) {
    // Suppose the folder holds a file that owns_ claims, notes.txt and a folder sub. notes.txt is
    // hard-linked into the new folder, so it is there at the moment of the swap; sub cannot be
    // hard-linked and is moved afterwards; the claimed file goes with the earlier folder. A file
    // whose link fails is left to the later move.
    std::vector<std::string> linked;
    for (const Entry& entry : entries)
        if (!entry.folder && !owns_(entry.name) &&
            linkat(AT_FDCWD, (final_ + "/" + entry.name).c_str(), AT_FDCWD,
                   (staging_ + "/" + entry.name).c_str(), 0) == 0)
            linked.push_back(entry.name);
    // The other files' names are as durable as the new files' before the
    // swap: a crash after it must not lose them.
    if (!linked.empty()) fsync(claim_);
    // The new folder takes the earlier one's permissions; the mask drops the file type, so 040755
    // becomes 0755.
    chmod(staging_.c_str(), mode & 07777);
    // Needed before another try: linkat would fail on a name left behind, the file would be
    // missing from linked, and moving it after the swap would find its name taken.
    auto unlink = [&] {
        for (const std::string& name : linked) ::unlink((staging_ + "/" + name).c_str());
    };
    if (!Swap(error)) {
        // Read before unlink(), which may change errno.
        const bool gone = errno == ENOENT;
        unlink();
        return gone ? 0 : -1;
    }
    // `old` holds the earlier folder now.
    const std::string old = aside_.empty() ? staging_ : aside_;
    std::vector<Entry> left;
    std::vector<std::string> moved;
    // Listed again, because entries may have been added since Commit's listing; they are moved too
    // unless owns_ claims them.
    bool done = ListFolder(old, left, error);
    for (const Entry& entry : left) {
        if (!done) break;
        if (owns_(entry.name) ||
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
        // The order matters: the moved entries return while final_ still names the new folder,
        // then the folders change places, and only then does staging_ name the new folder again
        // for unlink().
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

// One atomic exchange where the file system has it; elsewhere the folder
// is moved aside into a second hidden folder, and the new one into its
// place.
bool ReplacedFolder::Swap(std::string& error) {
    if (renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    // EINVAL means that the file system lacks the exchange, ENOSYS that the system lacks the call;
    // other errors are final.
    if (errno != EINVAL && errno != ENOSYS) return Failed(error);
    std::string aside = TemporaryPattern(final_);
    if (mkdtemp(aside.data()) == nullptr) return Failed(error);
    // rename may replace an empty folder, so the one mkdtemp made only reserves the name.
    if (rename(final_.c_str(), aside.c_str()) != 0) {
        const int reason = errno;
        rmdir(aside.c_str());
        errno = reason;
        return Failed(error);
    }
    if (rename(staging_.c_str(), final_.c_str()) != 0) {
        const int reason = errno;
        // Puts the earlier folder back. If that fails too, rmdir leaves a folder that still has
        // entries, and the destructor does not touch it, as aside_ is still unset.
        rename(aside.c_str(), final_.c_str());
        rmdir(aside.c_str());
        errno = reason;
        return Failed(error);
    }
    aside_ = aside;
    return true;
}

void ReplacedFolder::SwapBack(std::string& error) {
    if (aside_.empty()) {
        // An exchange undoes itself when repeated.
        renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, final_.c_str(), RENAME_EXCHANGE);
        return;
    }
    if (rename(final_.c_str(), staging_.c_str()) != 0 ||
        rename(aside_.c_str(), final_.c_str()) != 0)
        Failed(error);
    // Cleared even after a failure, so that the destructor cannot delete the earlier folder should
    // it still be there.
    aside_.clear();
}

}  // namespace kalto
