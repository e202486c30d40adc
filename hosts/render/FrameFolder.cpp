/*
 * Encodes and writes each frame in a job on the worker pool, into a ReplacedFolder that the sink
 * owns. Write queues copies of the frame, Finish drains the queue and then finishes the folder,
 * and Commit puts it in place. Jobs return their failure as a string, so an error may only come
 * out of a later Write or of Finish.
 */
#include "FrameFolder.h"

#include <new>

#include "ReplacedFolder.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

class FrameFolderSink : public FrameSink {
public:
    FrameFolderSink(std::unique_ptr<ReplacedFolder> folder, const FrameFileFormat& format,
                    WorkerPool& pool)
        : folder_(std::move(folder)), format_(format), frames_(pool) {}
    // The jobs write into the folder.
    ~FrameFolderSink() override { frames_.WaitForAll(); }

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        // The job outlives this call, so it owns copies of the pixels and the 256 colours; the
        // folder is borrowed, which is why the destructor waits.
        frames_.Add([folder = folder_.get(), encode = format_.encode, file = format_.name(number),
                     pixels = std::vector<uint8_t>(frame, frame + ostrel::FrameSize),
                     table = std::vector<RGBQUAD>(colours, colours + 256)] {
            try {
                std::vector<uint8_t> bytes;
                encode(pixels.data(), table.data(), bytes);
                return folder->Write(file, bytes.data(), bytes.size());
            } catch (const std::bad_alloc&) {
                return InFolder(folder->ShownAs(), file) + ": out of memory";
            }
        });
        // Taking results until fewer than a window's worth are pending bounds the memory held in
        // copied frames.
        while (frames_.Size() >= frames_.Window())
            if (!TakeOldest(error)) return false;
        return true;
    }

    bool Finish(std::string& error) override {
        // The folder may only be finished once no job can still write into it.
        while (!frames_.Empty())
            if (!TakeOldest(error)) return false;
        return folder_->Finish(error);
    }

    bool Commit(std::string& error) override { return folder_->Commit(error); }

private:
    bool TakeOldest(std::string& error) {
        error = frames_.TakeOldest();
        return error.empty();
    }

    std::unique_ptr<ReplacedFolder> folder_;
    FrameFileFormat format_;
    OrderedJobs<std::string> frames_;  // each frame's failure, or ""
};

}  // namespace

std::unique_ptr<FrameSink> OpenFrameFolder(const std::string& path, bool overwrite,
                                           const FrameFileFormat& format, WorkerPool& pool,
                                           std::string& error) {
    std::unique_ptr<ReplacedFolder> folder =
        ReplacedFolder::Open(path, overwrite, format.isFrame, format.holding, error);
    if (folder == nullptr) return nullptr;
    return std::make_unique<FrameFolderSink>(std::move(folder), format, pool);
}

}  // namespace kalto
