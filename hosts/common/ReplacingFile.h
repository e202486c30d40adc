// A regular file, new or replacing one, written to a temporary file beside
// its final name (see Temporaries.h) and renamed over it by Commit, only
// after it has been flushed, synced and closed. Until then, and whenever
// it is dropped without Commit (a failure, an ending signal), the
// temporary is removed and the final name keeps what it had.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "OutputFile.h"

namespace kalto {

class ReplacingFile final : public OutputFile {
public:
    // A file to take the place of `final` (where `path`, as given, leads),
    // which is `existing` or does not exist yet; null with `error` set.
    // See OutputFile::Open for `overwrite` and `replacedBy`.
    static std::unique_ptr<OutputFile> Create(const std::string& path, const std::string& final,
                                              const struct stat* existing, bool overwrite,
                                              const char* replacedBy, std::string& error);
    ~ReplacingFile() override;

    // Writes out the buffer, syncs the temporary and closes it.
    bool Finish(std::string& error) override { return Close(true, error); }
    // Renames the finished temporary over the final name.
    bool Commit(std::string& error) override;

private:
    ReplacingFile(const std::string& path, int descriptor, std::string temporary, std::string final,
                  bool overwrite, const char* replacedBy);

    std::string temporary_;  // removed unless committed
    std::string final_;
    int claim_;  // holds the temporary's lock until it is gone
    bool overwrite_;
    const char* replacedBy_;
};

}  // namespace kalto
