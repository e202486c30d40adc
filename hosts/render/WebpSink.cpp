// Each frame is encoded by a job of its own into a key frame that covers
// the whole picture (lossless, it is exact; each frame stands alone, so the
// frames can be encoded in any order) and wrapped by libwebpmux into a
// one-frame animation, whose frame chunk the main thread appends to the
// file in order. Nothing is kept but the frames in flight: the file's size,
// in its first bytes, is written last, into the temporary file, or into a
// scratch file copied to a stream at the end.
#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"
#include "WorkerPool.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameSize;
using ostrel::FrameWidth;

// The largest RIFF payload a WebP file can declare.
constexpr uint64_t LargestRiffPayload = 0xFFFFFFFFu - 1;

// When frame `number` starts, in whole milliseconds, rounded half up; the
// rounding does not add up, so the whole lasts exactly as long as the run.
long long StartInMilliseconds(long number, long fps) {
    return (2000LL * number + fps) / (2LL * fps);
}

std::string EncodingFailure(WebPEncodingError code, long number) {
    const std::string frame = "frame " + std::to_string(number);
    switch (code) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return "out of memory while encoding " + frame;
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
        case VP8_ENC_ERROR_PARTITION_OVERFLOW:
        case VP8_ENC_ERROR_FILE_TOO_BIG:
            return frame + " is too large for a WebP frame";
        default:
            return "libwebp could not encode " + frame + " (its error " +
                   std::to_string(static_cast<int>(code)) + ")";
    }
}

// A frame's chunk, and before it the file's header, as libwebpmux lays out
// a one-frame animation.
struct EncodedFrame {
    std::vector<uint8_t> header;
    std::vector<uint8_t> chunk;
    std::string error;  // a sentence
};

struct FrameJob {
    long number;
    int duration;
    std::vector<uint8_t> pixels;
    std::vector<RGBQUAD> colours;
};

// The size of the chunk at `at` in a WebP file, its header included.
size_t ChunkSize(const WebPData& file, size_t at) {
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | file.bytes[at + 4 + i];
    return 8 + size + (size & 1);
}

// Where the first frame chunk starts in a WebP file, or 0.
size_t FirstFrameChunk(const WebPData& file) {
    for (size_t at = 12; at + 8 <= file.size; at += ChunkSize(file, at))
        if (std::memcmp(file.bytes + at, "ANMF", 4) == 0) return at;
    return 0;
}

// `frame`, twice, as an animation that loops forever: libwebpmux makes a
// one-frame animation a still picture, with no frame chunk.
WebPMuxError Assemble(const WebPMuxFrameInfo& frame, WebPData& file) {
    WebPMux* mux = WebPMuxNew();
    if (mux == nullptr) return WEBP_MUX_MEMORY_ERROR;
    const WebPMuxAnimParams forever{0xFFFFFFFFu, 0};
    WebPMuxError result = WebPMuxPushFrame(mux, &frame, 0);
    if (result == WEBP_MUX_OK) result = WebPMuxPushFrame(mux, &frame, 0);
    if (result == WEBP_MUX_OK) result = WebPMuxSetAnimationParams(mux, &forever);
    if (result == WEBP_MUX_OK) result = WebPMuxAssemble(mux, &file);
    WebPMuxDelete(mux);
    return result;
}

EncodedFrame Encode(const FrameJob& job, const WebPConfig& config) {
    EncodedFrame encoded;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = FrameWidth;
    picture.height = FrameHeight;
    picture.use_argb = 1;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPPictureAlloc(&picture)) {
        encoded.error = EncodingFailure(VP8_ENC_ERROR_OUT_OF_MEMORY, job.number);
        return encoded;
    }
    ExpandToArgb(job.pixels.data(), job.colours.data(), picture.argb);
    const bool done = WebPEncode(&config, &picture) != 0;
    const WebPEncodingError code = picture.error_code;
    WebPPictureFree(&picture);
    if (!done) {
        WebPMemoryWriterClear(&writer);
        encoded.error = EncodingFailure(code, job.number);
        return encoded;
    }

    WebPMuxFrameInfo frame{};
    frame.bitstream = {writer.mem, writer.size};
    frame.duration = job.duration;
    frame.id = WEBP_CHUNK_ANMF;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = WEBP_MUX_NO_BLEND;
    WebPData file;
    WebPDataInit(&file);
    const WebPMuxError muxed = Assemble(frame, file);
    WebPMemoryWriterClear(&writer);
    const size_t chunk = muxed == WEBP_MUX_OK ? FirstFrameChunk(file) : 0;
    if (chunk == 0) {
        encoded.error = muxed == WEBP_MUX_MEMORY_ERROR
                            ? "out of memory while assembling frame " + std::to_string(job.number)
                            : "libwebpmux could not assemble frame " + std::to_string(job.number);
    } else {
        encoded.header.assign(file.bytes, file.bytes + chunk);
        encoded.chunk.assign(file.bytes + chunk, file.bytes + chunk + ChunkSize(file, chunk));
    }
    WebPDataClear(&file);
    return encoded;
}

class WebpSink : public FrameSink {
public:
    WebpSink(std::unique_ptr<OutputFile> file, std::unique_ptr<OutputFile> scratch,
             const WebPConfig& config, const WebpSettings& settings, WorkerPool& pool)
        : file_(std::move(file)),
          scratch_(std::move(scratch)),
          config_(config),
          settings_(settings),
          frames_(pool) {}

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        FrameJob job{number,
                     static_cast<int>(StartInMilliseconds(number + 1, settings_.fps) -
                                      StartInMilliseconds(number, settings_.fps)),
                     std::vector<uint8_t>(frame, frame + FrameSize),
                     std::vector<RGBQUAD>(colours, colours + 256)};
        frames_.Add([job = std::move(job), config = config_] {
            try {
                return Encode(job, config);
            } catch (const std::bad_alloc&) {
                EncodedFrame failed;
                failed.error = EncodingFailure(VP8_ENC_ERROR_OUT_OF_MEMORY, job.number);
                return failed;
            }
        });
        written_ = number;
        while (frames_.Size() >= frames_.Window())
            if (!AppendOldest(error)) return false;
        return true;
    }

    bool Finish(std::string& error) override {
        while (!frames_.Empty())
            if (!AppendOldest(error)) return false;
        OutputFile& out = Out();
        const uint64_t payload = size_ - 8;
        const uint8_t riffSize[4] = {uint8_t(payload), uint8_t(payload >> 8),
                                     uint8_t(payload >> 16), uint8_t(payload >> 24)};
        if (!out.Rewrite(4, riffSize, sizeof riffSize) ||
            (scratch_ != nullptr && !scratch_->CopyTo(*file_))) {
            error = out.Failed() ? out.Failure() : file_->Failure();
            return false;
        }
        return file_->Finish(error);
    }

    bool Commit(std::string& error) override { return file_->Commit(error); }

private:
    OutputFile& Out() { return scratch_ != nullptr ? *scratch_ : *file_; }

    bool AppendOldest(std::string& error) {
        const long number = written_ - static_cast<long>(frames_.Size()) + 1;
        const EncodedFrame frame = frames_.TakeOldest();
        if (!frame.error.empty()) {
            error = file_->Name() + ": " + frame.error;
            return false;
        }
        OutputFile& out = Out();
        bool written = true;
        if (size_ == 0) {
            written = out.Write(frame.header.data(), frame.header.size());
            size_ = frame.header.size();
        }
        size_ += frame.chunk.size();
        if (size_ - 8 > LargestRiffPayload) {
            error = file_->Name() + ": too large for a WebP file (4 GiB at most) at frame " +
                    std::to_string(number);
            return false;
        }
        if (written && out.Write(frame.chunk.data(), frame.chunk.size())) return true;
        error = out.Failure();
        return false;
    }

    std::unique_ptr<OutputFile> file_;
    std::unique_ptr<OutputFile> scratch_;  // for a stream
    WebPConfig config_;
    WebpSettings settings_;
    OrderedJobs<EncodedFrame> frames_;
    long written_ = -1;  // the last frame given
    uint64_t size_ = 0;  // of the file so far
};

}  // namespace

std::unique_ptr<FrameSink> MakeWebp(std::unique_ptr<OutputFile> file, const WebpSettings& settings,
                                    WorkerPool& pool, std::string& error) {
    // The container's times are ints of milliseconds.
    if (StartInMilliseconds(settings.frames, settings.fps) > INT_MAX) {
        error = file->Name() + ": too long for an animated WebP (at most " +
                std::to_string(INT_MAX / 1000) + " seconds)";
        return nullptr;
    }
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        error = file->Name() + ": this libwebp does not match the one the program was built with";
        return nullptr;
    }
    config.method = settings.effort;
    if (settings.quality < 0) {
        // In lossless mode the quality is effort spent on compression too:
        // up to libwebp's default of 75, since above it the encoder is tens
        // of times slower for a file a few percent smaller.
        config.lossless = 1;
        config.exact = 1;
        config.quality = static_cast<float>(settings.effort * 100 / 8);
    } else {
        config.quality = static_cast<float>(settings.quality);
    }
    if (!WebPValidateConfig(&config)) {
        error = file->Name() + ": libwebp cannot make an encoder with these settings";
        return nullptr;
    }
    std::unique_ptr<OutputFile> scratch;
    if (!file->CanRewrite() && (scratch = OutputFile::Scratch(file->Name(), error)) == nullptr)
        return nullptr;
    return std::make_unique<WebpSink>(std::move(file), std::move(scratch), config, settings, pool);
}

}  // namespace kalto
