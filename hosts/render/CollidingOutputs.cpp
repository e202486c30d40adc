#include "CollidingOutputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "CommandLine.h"
#include "FilePaths.h"
#include "PngSequence.h"

namespace kalto {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// What a path names, the same whichever way it is written: the file's
// device and inode when it exists, else its folder's and its name, else the
// path itself, made absolute. `shared` is set for a character device, which
// several outputs may share (/dev/null).
std::string Identity(const std::string& given, bool* shared = nullptr) {
    struct stat status {};
    const bool isStandardOutput = given == "-";
    // Outputs are written where symbolic links lead, dangling ones too.
    const std::string followed = isStandardOutput ? given : FollowLinks(given);
    const std::string& path = followed.empty() ? given : followed;
    if (isStandardOutput ? fstat(STDOUT_FILENO, &status) == 0 : stat(path.c_str(), &status) == 0) {
        if (shared != nullptr) *shared = S_ISCHR(status.st_mode);
        return "inode:" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    if (stat(FolderOf(path).c_str(), &status) == 0)
        return "inode:" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) +
               "/" + NameOf(path);
    std::error_code ignored;
    return "path:" + std::filesystem::absolute(path, ignored).lexically_normal().string();
}

}  // namespace

void RefuseCollidingOutputs(const std::vector<Output>& files, const std::string& pngFolder) {
    for (size_t i = 0; i < files.size(); ++i) {
        bool shared = false;
        const std::string path = WithoutTrailingSlashes(files[i].path);
        const std::string identity = Identity(path, &shared);
        for (size_t j = i + 1; j < files.size() && !shared; ++j)
            if (Identity(WithoutTrailingSlashes(files[j].path)) == identity)
                throw UsageError(std::string(files[i].option) + " " + files[i].path + " and " +
                                 files[j].option + " " + files[j].path + " are the same file");
        if (pngFolder.empty() || path == "-") continue;
        const std::string folder = Identity(WithoutTrailingSlashes(pngFolder));
        if (identity == folder)
            throw UsageError(std::string(files[i].option) + " " + files[i].path + " and --png " +
                             pngFolder + " are the same file");
        if (PngSequenceNumber(NameOf(path)) >= 0 && Identity(FolderOf(path)) == folder)
            throw UsageError(std::string(files[i].option) + " " + files[i].path +
                             " is a frame file of the sequence --png " + pngFolder + " writes");
    }
}

}  // namespace kalto
