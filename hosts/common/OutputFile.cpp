#include "OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kalto {

const char NotOverwritten[] = "exists, not overwritten (--force replaces it)";

int CreateOutputFile(const std::string& path, bool overwrite, std::string& error) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int file = open(path.c_str(), flags, 0666);
    if (file < 0) error = path + ": " + (errno == EEXIST ? NotOverwritten : std::strerror(errno));
    return file;
}

std::FILE* CreateOutputStream(const std::string& path, bool overwrite, std::string& error) {
    const int descriptor = CreateOutputFile(path, overwrite, error);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        close(descriptor);
    }
    return file;
}

}  // namespace kalto
