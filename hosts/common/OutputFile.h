// The files the hosts write, kept away from their final names until whole.
//
// A regular file, new or replacing one, is written to a temporary file
// beside its final name and renamed over it by Commit, only after it has
// been flushed, synced and closed. Until then, and whenever an output is
// dropped without Commit (a failure, an ending signal), the temporary is removed
// and the final name keeps what it had. Standard output ("-") and special
// files (character devices, FIFOs) are written directly.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kalto {

// The refusal of `path` because it exists; `replacedBy`, if not null, names
// the option that would replace it.
std::string NotOverwritten(const std::string& path, const char* replacedBy);

class OutputFile {
public:
    // Opens `path` for writing, "-" being standard output; null with `error`
    // set. Unless `overwrite`, a file that exists is refused; a folder is
    // always refused.
    static std::unique_ptr<OutputFile> Open(const std::string& path, bool overwrite,
                                            std::string& error, const char* replacedBy = nullptr);
    // A new file in a folder of the program's own that is committed as a
    // whole: written directly, and left to the folder's owner to sync.
    // Messages call it `name`.
    static std::unique_ptr<OutputFile> CreateNew(const std::string& path, const std::string& name,
                                                 std::string& error);

    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffered; false once a write has failed (see Failure).
    bool Write(const void* data, size_t size);
    // Writes out the buffer, syncs a temporary and closes the file.
    bool Finish(std::string& error);
    // Renames a finished temporary over the final name.
    bool Commit(std::string& error);

    // The path as given, or "standard output".
    const std::string& Name() const { return name_; }
    // Whether a write has failed, and "name: the system's reason" for it.
    bool Failed() const { return failure_ != 0; }
    std::string Failure() const;

private:
    OutputFile(std::string name, int descriptor, bool owned);
    bool WriteOut(const uint8_t* data, size_t size);

    std::string name_;
    int descriptor_;
    bool owned_;
    std::string final_;      // empty when written directly
    std::string temporary_;  // removed unless committed
    bool sync_ = false;
    bool overwrite_ = false;
    int failure_ = 0;  // errno of the failed write
    std::vector<uint8_t> buffer_;
};

// Paths, for the outputs that are folders.

// The folder that holds `path` ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// Renames `from` to `to`, replacing what `to` names only if `replace`; false
// with `error` set, calling `to` `shownAs`, when `to` exists and may not be
// replaced (see NotOverwritten), or on failure.
bool RenameIntoPlace(const std::string& from, const std::string& to, const std::string& shownAs,
                     bool replace, const char* replacedBy, std::string& error);
// Makes a renaming in `folder` durable; best effort.
void SyncFolder(const std::string& folder);
// The permissions a program gets for a new file or folder with `mode`.
mode_t NewFileMode(mode_t mode);

}  // namespace kalto
