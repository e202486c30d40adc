/*
 * Picks a descriptor for a path and sends bytes to it through one 64 KB buffer. Open tries
 * standard output, then a descriptor the path names, then a special file, and hands what is left,
 * a regular or new file, to ReplacingFile. The errno of a failed write stays in failure_, after
 * which Write refuses further data, so a caller may write a whole file and look at the result
 * once. Finish comes before Commit, because it flushes what the buffer still holds; the destructor
 * here closes the descriptor without flushing.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "EndingSignal.h"
#include "ReplacingFile.h"

namespace kalto {
namespace {

constexpr size_t BufferSize = 1 << 16;

std::string Reason(int error) { return std::strerror(error); }

// The descriptor a path such as /dev/stdout or /proc/self/fd/3 names, found
// by following its symbolic links as written, or -1. Opening it would start
// the file again from its beginning; the open descriptor is written instead.
int DescriptorNamed(std::string path) {
    // /dev/stdout, for instance, is a link to /proc/self/fd/1: the first round follows it and the
    // second returns 1. The limit of eight rounds ends a ring of links with -1.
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
        // readlink fails on what is not a link, so an ordinary path ends here.
        if (size <= 0) return -1;
        const std::string link(target, static_cast<size_t>(size));
        // A relative target counts from the folder the link is in, not from the working folder.
        path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    return -1;
}

// Writes all of `data`; 0, or the errno of the write that failed.
int WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        // An ending signal interrupts a write that blocks (a full pipe):
        // the write fails, or returns what it wrote before the signal.
        if (EndingSignal() != 0) return EINTR;
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            // Back to the check above: a signal that does not end the run only repeats the write.
            if (errno == EINTR) continue;
            // A reader that has gone ends the run as it ends a filter.
            if (errno == EPIPE) NoteEndingSignal(SIGPIPE);
            return errno;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

}  // namespace

OutputFile::OutputFile(std::string name, int descriptor, bool owned, bool rewritable)
    : name_(std::move(name)), descriptor_(descriptor), owned_(owned), rewritable_(rewritable) {
    // Write keeps the buffer within this size and clear() keeps its capacity, so it is allocated
    // once.
    buffer_.reserve(BufferSize);
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, bool overwrite,
                                             std::string& error, const char* replacedBy) {
    if (path == "-")
        return std::unique_ptr<OutputFile>(
            new OutputFile("standard output", STDOUT_FILENO, false, false));
    if (const int descriptor = DescriptorNamed(path); descriptor >= 0) {
        // The path gives only a number; this asks whether it is an open descriptor. It was open
        // before this object, so it is not owned and stays open afterwards.
        if (fcntl(descriptor, F_GETFL) < 0) {
            error = path + ": " + Reason(errno);
            return nullptr;
        }
        return std::unique_ptr<OutputFile>(new OutputFile(path, descriptor, false, false));
    }
    const std::string final = FollowLinks(path);
    if (final.empty()) {
        error = path + ": " + Reason(ELOOP);
        return nullptr;
    }
    struct stat status {};
    const bool exists = stat(final.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        error = path + ": " + Reason(errno);
        return nullptr;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        error = path + ": is a folder, which a file output cannot replace";
        return nullptr;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // Without O_CREAT or O_TRUNC, as the device or FIFO is already there. O_NOCTTY keeps a
        // terminal from becoming the process's controlling one.
        const int descriptor = open(final.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            error = path + ": " + Reason(errno);
            return nullptr;
        }
        return std::unique_ptr<OutputFile>(new OutputFile(path, descriptor, true, false));
    }
    if (exists && !overwrite) {
        error = NotOverwritten(path, replacedBy);
        return nullptr;
    }
    return ReplacingFile::Create(path, final, exists ? &status : nullptr, overwrite, replacedBy,
                                 error);
}

bool OutputFile::WriteWhole(const std::string& path, bool overwrite, const void* data, size_t size,
                            std::string& error, const char* replacedBy) {
    std::unique_ptr<OutputFile> file = Open(path, overwrite, error, replacedBy);
    if (file == nullptr) return false;
    if (!file->Write(data, size)) {
        error = file->Failure();
        return false;
    }
    // Commit runs only on a file that finished; the earlier returns destroy the file uncommitted.
    return file->Finish(error) && file->Commit(error);
}

std::string OutputFile::WriteWholeNew(int folder, const std::string& file, const std::string& name,
                                      const void* data, size_t size) {
    const int descriptor =
        openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return name + ": " + Reason(errno);
    int failure = WriteAll(descriptor, static_cast<const uint8_t*>(data), size);
    // Its owner's syncs then wait for less.
    if (failure == 0) sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (close(descriptor) != 0 && failure == 0) failure = errno;
    return failure == 0 ? "" : name + ": " + Reason(failure);
}

std::unique_ptr<OutputFile> OutputFile::Scratch(const std::string& name, std::string& error) {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == '\0') folder = "/tmp";
    // O_RDWR because CopyTo reads the file back; O_TMPFILE gives it no name, so the system frees
    // it once the descriptor is closed.
    const int descriptor = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = name + ": cannot make a file in " + folder + " (" + Reason(errno) + ")";
        return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(name, descriptor, true, true));
}

OutputFile::~OutputFile() {
    if (owned_ && descriptor_ >= 0) close(descriptor_);
}

bool OutputFile::Flush() {
    if (failure_ != 0) return false;
    failure_ = WriteAll(descriptor_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return failure_ == 0;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (failure_ != 0 || descriptor_ < 0) {
        // A closed file may have no failed write to report; EBADF gives Failure a reason to show.
        if (failure_ == 0) failure_ = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (buffer_.size() + size <= BufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    // The held bytes go out first, to keep the order. With 65,000 bytes held, another 600 exceed
    // 65,536: the 65,000 are written and the 600 buffered, while a block of 70,000 would go
    // straight to the descriptor.
    if (!Flush()) return false;
    if (size < BufferSize) {
        buffer_.insert(buffer_.end(), bytes, bytes + size);
        return true;
    }
    failure_ = WriteAll(descriptor_, bytes, size);
    return failure_ == 0;
}

bool OutputFile::Rewrite(uint64_t offset, const void* data, size_t size) {
    // Flushed first, since the offset may lie in bytes that are still buffered. pwrite leaves the
    // file position alone, so later writes go on at the end.
    if (!rewritable_ || descriptor_ < 0 || !Flush()) return false;
    if (pwrite(descriptor_, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size))
        return true;
    failure_ = errno != 0 ? errno : EIO;
    return false;
}

bool OutputFile::CopyTo(OutputFile& target) {
    if (!rewritable_ || descriptor_ < 0 || !Flush()) return false;
    std::vector<uint8_t> chunk(1 << 20);
    for (off_t at = 0;;) {
        const ssize_t read = pread(descriptor_, chunk.data(), chunk.size(), at);
        if (read < 0) {
            failure_ = errno;
            return false;
        }
        if (read == 0) return true;
        // A failure here is recorded in target, not in this file.
        if (!target.Write(chunk.data(), static_cast<size_t>(read))) return false;
        at += read;
    }
}

std::string OutputFile::Failure() const { return name_ + ": " + Reason(failure_); }

bool OutputFile::Close(bool sync, std::string& error) {
    bool done = Flush();
    if (done && sync && fsync(descriptor_) != 0) {
        failure_ = errno;
        done = false;
    }
    // Closed even after a failure, but its own error counts only when nothing failed before.
    if (owned_ && close(descriptor_) != 0 && done) {
        failure_ = errno;
        done = false;
    }
    // Keeps the destructor from closing the number again, by then perhaps another file's, and
    // makes a later Write fail.
    descriptor_ = -1;
    if (!done) error = Failure();
    return done;
}

}  // namespace kalto
