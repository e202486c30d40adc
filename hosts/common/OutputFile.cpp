#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EndingSignal.h"

namespace kalto {
namespace {

constexpr size_t BufferSize = 1 << 16;

std::string Reason(int error) { return std::strerror(error); }

// Where an existing file really is, so that a symbolic link to it is
// followed, not replaced.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The descriptor a path such as /dev/stdout or /proc/self/fd/3 names, found
// by following its symbolic links as written, or -1. Opening it would start
// the file again from its beginning; the open descriptor is written instead.
int DescriptorNamed(std::string path) {
    for (int links = 0; links < 8; ++links) {
        for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
            const size_t length = std::strlen(folder);
            if (path.compare(0, length, folder) != 0 || path.size() == length) continue;
            char* end = nullptr;
            const long number = std::strtol(path.c_str() + length, &end, 10);
            if (*end == '\0' && number >= 0 && number <= INT_MAX) return static_cast<int>(number);
        }
        char target[PATH_MAX];
        const ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
        if (size <= 0) return -1;
        const std::string link(target, static_cast<size_t>(size));
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return -1;
}

}  // namespace

std::string NotOverwritten(const std::string& path, const char* replacedBy) {
    return path + ": exists, not overwritten" +
           (replacedBy != nullptr ? std::string(" (") + replacedBy + " replaces it)" : "");
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode(mode_t mode) {
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

bool RenameIntoPlace(const std::string& from, const std::string& to, const std::string& shownAs,
                     bool replace, const char* replacedBy, std::string& error) {
    int renamed =
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace ? 0 : RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without RENAME_NOREPLACE: look, then rename.
        struct stat status {};
        if (lstat(to.c_str(), &status) == 0) {
            errno = EEXIST;
        } else {
            renamed = rename(from.c_str(), to.c_str());
        }
    }
    if (renamed == 0) return true;
    error = errno == EEXIST ? NotOverwritten(shownAs, replacedBy) : shownAs + ": " + Reason(errno);
    return false;
}

void SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

OutputFile::OutputFile(std::string name, int descriptor, bool owned)
    : name_(std::move(name)), descriptor_(descriptor), owned_(owned) {
    buffer_.reserve(BufferSize);
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, bool overwrite,
                                             std::string& error, const char* replacedBy) {
    if (path == "-")
        return std::unique_ptr<OutputFile>(new OutputFile("standard output", STDOUT_FILENO, false));
    if (const int descriptor = DescriptorNamed(path); descriptor >= 0) {
        if (fcntl(descriptor, F_GETFL) < 0) {
            error = path + ": " + Reason(errno);
            return nullptr;
        }
        return std::unique_ptr<OutputFile>(new OutputFile(path, descriptor, false));
    }
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        error = path + ": " + Reason(errno);
        return nullptr;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        error = path + ": is a folder, which a file output cannot replace";
        return nullptr;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            error = path + ": " + Reason(errno);
            return nullptr;
        }
        return std::unique_ptr<OutputFile>(new OutputFile(path, descriptor, true));
    }
    if (exists && !overwrite) {
        error = NotOverwritten(path, replacedBy);
        return nullptr;
    }
    const std::string final = exists ? RealPath(path) : path;
    std::string temporary = FolderOf(final) + "/." + NameOf(final) + ".partial-XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = path + ": cannot make a file beside it (" + Reason(errno) + ")";
        return nullptr;
    }
    // mkostemp makes it private; give it what the final file should have.
    fchmod(descriptor, exists ? status.st_mode & 07777 : NewFileMode(0666));
    std::unique_ptr<OutputFile> file(new OutputFile(path, descriptor, true));
    file->final_ = final;
    file->temporary_ = temporary;
    file->sync_ = true;
    file->overwrite_ = overwrite;
    return file;
}

std::unique_ptr<OutputFile> OutputFile::CreateNew(const std::string& path, const std::string& name,
                                                  std::string& error) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = name + ": " + Reason(errno);
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(name, descriptor, true));
}

OutputFile::~OutputFile() {
    if (owned_ && descriptor_ >= 0) close(descriptor_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool OutputFile::WriteOut(const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor_, data, size);
        if (written < 0) {
            // An ending signal interrupts a write that blocks (a full pipe).
            if (errno == EINTR && EndingSignal() == 0) continue;
            failure_ = errno;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (failure_ != 0 || descriptor_ < 0) {
        if (failure_ == 0) failure_ = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (buffer_.size() + size <= BufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    if (!WriteOut(buffer_.data(), buffer_.size())) return false;
    buffer_.clear();
    if (size < BufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    return WriteOut(bytes, size);
}

std::string OutputFile::Failure() const { return name_ + ": " + Reason(failure_); }

bool OutputFile::Finish(std::string& error) {
    bool done = failure_ == 0 && WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (done && sync_ && fsync(descriptor_) != 0) {
        failure_ = errno;
        done = false;
    }
    if (owned_ && close(descriptor_) != 0 && done) {
        failure_ = errno;
        done = false;
    }
    descriptor_ = -1;
    if (!done) error = Failure();
    return done;
}

bool OutputFile::Commit(std::string& error) {
    if (temporary_.empty()) return true;
    if (!RenameIntoPlace(temporary_, final_, name_, overwrite_, nullptr, error)) return false;
    temporary_.clear();
    SyncFolder(FolderOf(final_));
    return true;
}

}  // namespace kalto
