/*
 * Takes paths apart and joins them as plain text, and does the file-system steps that put an
 * output in its place. FollowLinks builds on FolderOf to resolve relative links, and
 * RenameIntoPlace funnels both of its ways of renaming into one errno, from which it words the
 * error.
 */
#include "FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace kalto {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the slash is at 0, and cutting there would leave an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    const bool slashed = !folder.empty() && folder.back() == '/';
    return folder + (slashed ? "" : "/") + name;
}

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    // The system's own limit on links followed in one lookup.
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        const ssize_t size = readlink(at.c_str(), target, sizeof target - 1);
        // readlink fails on what is no link and on a missing path, so either ends the walk with
        // the path reached.
        if (size <= 0) return at;
        const std::string link(target, static_cast<size_t>(size));
        // A relative target counts from the link's own folder: "/a/b" linking to "c" leads to
        // "/a/c".
        at = link[0] == '/' ? link : FolderOf(at) + "/" + link;
    }
    return "";
}

std::string NotOverwritten(const std::string& path, const char* replacedBy) {
    return path + ": exists, not overwritten" +
           (replacedBy != nullptr ? std::string(" (") + replacedBy + " replaces it)" : "");
}

bool RenameIntoPlace(const std::string& from, const std::string& to, const std::string& shownAs,
                     bool replace, const char* replacedBy, std::string& error) {
    // RENAME_NOREPLACE tests and renames in one step, so no file can appear in between.
    int renamed =
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace ? 0 : RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without RENAME_NOREPLACE: look, then rename.
        struct stat status {};
        // lstat, unlike stat, also finds a dangling link.
        if (lstat(to.c_str(), &status) == 0) {
            // renamed is still nonzero here, so this errno picks the message below.
            errno = EEXIST;
        } else {
            renamed = rename(from.c_str(), to.c_str());
        }
    }
    if (renamed == 0) return true;
    error =
        errno == EEXIST
            ? shownAs + ": appeared during the run, not overwritten" +
                  (replacedBy != nullptr ? std::string(" (") + replacedBy + " replaces it)" : "")
            : shownAs + ": " + std::strerror(errno);
    return false;
}

void SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

mode_t NewFileMode(mode_t mode) {
    // umask can be read only by setting it, so the old mask is put back at once; it belongs to the
    // whole process.
    const mode_t mask = umask(0);
    umask(mask);
    // With mask 022, 0666 becomes 0644.
    return mode & ~mask;
}

}  // namespace kalto
