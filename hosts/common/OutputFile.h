// The files the hosts write, kept away from their final names until whole,
// by kind: a regular file, new or replacing one, is a ReplacingFile (see
// ReplacingFile.h); standard output ("-") and special files (character
// devices, FIFOs) are written directly; a scratch file has no name; a file
// of a folder replaced as a whole is written in one call and left to the
// folder (WriteWholeNew). A symbolic link is followed: what it points to is
// written (created, for a dangling link) and the link stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FilePaths.h"

namespace kalto {

class OutputFile {
public:
    // Opens `path` for writing, "-" being standard output; null with `error`
    // set. Unless `overwrite`, a file that exists is refused, and
    // `replacedBy`, if not null, names the option that would replace it; a
    // folder is always refused.
    static std::unique_ptr<OutputFile> Open(const std::string& path, bool overwrite,
                                            std::string& error, const char* replacedBy = nullptr);
    // `size` bytes as the whole of `path`, put in place: Open, Write,
    // Finish and Commit in one call.
    static bool WriteWhole(const std::string& path, bool overwrite, const void* data, size_t size,
                           std::string& error, const char* replacedBy = nullptr);
    // `size` bytes as the whole of a new file `file` in the open folder
    // `folder`, one of the program's own that is committed as a whole:
    // written directly, its writeback started, and left to the folder's
    // owner to make durable. "" or what went wrong; messages call it `name`.
    static std::string WriteWholeNew(int folder, const std::string& file, const std::string& name,
                                     const void* data, size_t size);
    // A file with no name in the temporary folder ($TMPDIR, else /tmp),
    // gone when this is; for what must be written whole before it can go
    // to a stream. Messages call it `name`.
    static std::unique_ptr<OutputFile> Scratch(const std::string& name, std::string& error);

    virtual ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffered; false once a write has failed (see Failure).
    bool Write(const void* data, size_t size);
    // Whether bytes already written can be written again (Rewrite): true
    // for the files this program makes, false for streams.
    bool CanRewrite() const { return rewritable_; }
    // Writes `size` bytes at `offset` from the start, over what is there.
    bool Rewrite(uint64_t offset, const void* data, size_t size);
    // Writes everything written to this file so far to `target`.
    bool CopyTo(OutputFile& target);
    // Writes out the buffer and closes the file.
    virtual bool Finish(std::string& error) { return Close(false, error); }
    // Puts a finished file under its final name; nothing to do for a file
    // written where it is.
    virtual bool Commit(std::string&) { return true; }

    // The path as given, or "standard output".
    const std::string& Name() const { return name_; }
    // Whether a write has failed, and "name: the system's reason" for it.
    bool Failed() const { return failure_ != 0; }
    std::string Failure() const;

protected:
    // `owned`: closed by this; `rewritable`: see CanRewrite.
    OutputFile(std::string name, int descriptor, bool owned, bool rewritable);
    // Writes out the buffer, syncs the file when `sync`, and closes it.
    bool Close(bool sync, std::string& error);

private:
    bool Flush();

    std::string name_;
    int descriptor_;
    bool owned_;
    bool rewritable_;
    int failure_ = 0;  // errno of the failed write
    std::vector<uint8_t> buffer_;
};

}  // namespace kalto
