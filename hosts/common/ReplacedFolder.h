// An output folder replaced as a whole: its files (those its owner names
// its own, such as a sequence's frames) are written into a hidden folder
// beside it (see Temporaries.h), which takes the folder's place at the end:
// renamed to it when there is none, swapped with it otherwise. Before a
// swap the new folder is given hard links to the folder's other files;
// after it, what could not be linked (sub-folders, files on a file system
// without hard links) is moved across, and the old folder, with the old
// files of its own, removed. Until the swap the folder is untouched; a move
// that fails after it swaps back. The files are durable before the swap,
// so that a crash never leaves the folder with fewer of them than either
// the old set or the new.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kalto {

class ReplacedFolder {
public:
    // Whether a name in the folder is one of the files written as a whole.
    using Owns = std::function<bool(const std::string& name)>;

    // Opens `path` to be replaced; `holding` says what it holds, for
    // messages ("a PNG sequence"). Without `overwrite`, refused when the
    // folder holds a file it owns already. Null with `error` set.
    static std::unique_ptr<ReplacedFolder> Open(const std::string& path, bool overwrite, Owns owns,
                                                const char* holding, std::string& error);
    // Removes the new folder unless it has taken the folder's place.
    ~ReplacedFolder();
    ReplacedFolder(const ReplacedFolder&) = delete;
    ReplacedFolder& operator=(const ReplacedFolder&) = delete;

    // The folder as given, for messages.
    const std::string& ShownAs() const { return shownAs_; }

    // Writes `size` bytes as the new file `name` in the new folder, its
    // writeback started; from any thread at once, each name once. "" or
    // what went wrong, naming the file.
    std::string Write(const std::string& name, const void* data, size_t size) const;
    // Makes every file written durable, and the new folder's list of them.
    bool Finish(std::string& error);
    // Puts the new folder in the folder's place. The folder may have
    // appeared, gone or changed since it was opened: looked at again, as
    // often as it changes under the swap.
    bool Commit(std::string& error);

private:
    struct Entry {
        std::string name;
        bool folder;
    };

    ReplacedFolder(std::string shownAs, std::string final, std::string staging, int claim,
                   bool overwrite, Owns owns);
    bool Failed(std::string& error) const;
    static std::string Obstacle(const std::string& shownAs, const std::vector<Entry>& entries,
                                const Owns& owns, bool overwrite, const char* existed);
    int SwapWith(const std::vector<Entry>& entries, unsigned mode, std::string& error);
    bool Swap(std::string& error);
    void SwapBack(std::string& error);

    std::string shownAs_;
    std::string final_;
    std::string staging_;
    std::string aside_;  // the old folder, where it could not be swapped
    int claim_;          // the new folder, open
    bool overwrite_;
    Owns owns_;
};

}  // namespace kalto
