#include "Temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FilePaths.h"

namespace kalto {
namespace {

std::string Prefix(const std::string& final) { return "." + NameOf(final) + ".partial-"; }

// The process number in a temporary's name after its prefix ("123-AbC9xZ"),
// or 0 when the name is not one this program gives.
pid_t ProcessOf(const std::string& rest) {
    char* end = nullptr;
    const long number = std::strtol(rest.c_str(), &end, 10);
    const bool named = end != rest.c_str() && *end == '-' && std::strlen(end + 1) == 6 &&
                       number > 0 && rest[0] != '+' && rest[0] != '-';
    return named ? static_cast<pid_t>(number) : 0;
}

bool Running(pid_t process) { return kill(process, 0) == 0 || errno == EPERM; }

}  // namespace

std::string TemporaryPattern(const std::string& final) {
    return FolderOf(final) + "/" + Prefix(final) + std::to_string(getpid()) + "-XXXXXX";
}

bool ClaimTemporary(int descriptor) { return flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

void RemoveAbandonedTemporaries(const std::string& final) {
    const std::string folder = FolderOf(final);
    const std::string prefix = Prefix(final);
    std::vector<std::string> abandoned;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const pid_t process = ProcessOf(name.substr(prefix.size()));
        if (process != 0 && process != getpid() && !Running(process))
            abandoned.push_back(folder + "/" + name);
    }
    closedir(listing);
    for (const std::string& path : abandoned) {
        // The lock, held while it is removed, tells a process of another
        // namespace (whose number means nothing here) from a dead one.
        const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        if (ClaimTemporary(descriptor)) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        close(descriptor);
    }
}

}  // namespace kalto
