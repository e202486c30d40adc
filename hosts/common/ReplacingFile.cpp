/*
 * Makes a temporary file beside the final name, lets the base class work on its descriptor, and
 * renames it at the end. The path in temporary_ carries the state: while it is set the destructor
 * unlinks that file, and Commit empties it once the rename has succeeded.
 */
#include "ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FilePaths.h"
#include "Temporaries.h"

namespace kalto {

std::unique_ptr<OutputFile> ReplacingFile::Create(const std::string& path, const std::string& final,
                                                  const struct stat* existing, bool overwrite,
                                                  const char* replacedBy, std::string& error) {
    if (existing != nullptr && !overwrite) {
        error = NotOverwritten(path, replacedBy);
        return nullptr;
    }
    RemoveAbandonedTemporaries(final);
    std::string temporary = TemporaryPattern(final);
    // mkostemp writes the name it chose into the string itself, so temporary is a real path only
    // after this.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = path + ": cannot make a file beside it (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // mkostemp makes it private; give it what the final file should have.
    fchmod(descriptor, existing != nullptr ? existing->st_mode & 07777 : NewFileMode(0666));
    ClaimTemporary(descriptor);
    return std::unique_ptr<OutputFile>(
        new ReplacingFile(path, descriptor, temporary, final, overwrite, replacedBy));
}

// claim_ duplicates the descriptor, so the open file outlives the close in Finish.
ReplacingFile::ReplacingFile(const std::string& path, int descriptor, std::string temporary,
                             std::string final, bool overwrite, const char* replacedBy)
    : OutputFile(path, descriptor, true, true),
      temporary_(std::move(temporary)),
      final_(std::move(final)),
      claim_(fcntl(descriptor, F_DUPFD_CLOEXEC, 0)),
      overwrite_(overwrite),
      replacedBy_(replacedBy) {}

ReplacingFile::~ReplacingFile() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    if (claim_ >= 0) close(claim_);
}

bool ReplacingFile::Commit(std::string& error) {
    if (temporary_.empty()) return true;
    // On failure temporary_ stays set, so the destructor still removes the file.
    if (!RenameIntoPlace(temporary_, final_, Name(), overwrite_, replacedBy_, error)) return false;
    temporary_.clear();
    // The rename is sure to survive a crash only once the folder is synced.
    SyncFolder(FolderOf(final_));
    return true;
}

}  // namespace kalto
