// libwebp's animation encoder keeps the encoded frames until the end, when
// it assembles the whole file in memory; it is written out then.
#include <webp/encode.h>
#include <webp/mux.h>

#include <climits>
#include <vector>

#include "FramePixels.h"
#include "FrameSink.h"

namespace kalto {
namespace {

using ostrel::FrameHeight;
using ostrel::FrameWidth;

// When frame `number` starts, in whole milliseconds, rounded half up; the
// rounding does not add up, so the whole lasts exactly as long as the run.
long long StartInMilliseconds(long number, long fps) {
    return (2000LL * number + fps) / (2LL * fps);
}

class WebpSink : public FrameSink {
public:
    WebpSink(std::unique_ptr<OutputFile> file, WebPAnimEncoder* encoder, const WebPConfig& config,
             const WebpSettings& settings)
        : file_(std::move(file)), encoder_(encoder), config_(config), settings_(settings) {
        WebPPictureInit(&picture_);
        picture_.width = FrameWidth;
        picture_.height = FrameHeight;
        picture_.use_argb = 1;
    }
    ~WebpSink() override {
        WebPPictureFree(&picture_);
        WebPAnimEncoderDelete(encoder_);
    }

    bool Write(long number, const uint8_t* frame, const RGBQUAD* colours,
               std::string& error) override {
        ExpandToRgb(frame, colours, rgb_.data());
        if (!WebPPictureImportRGB(&picture_, rgb_.data(), FrameWidth * 3)) {
            error = file_->Name() + ": out of memory";
            return false;
        }
        return Added(WebPAnimEncoderAdd(
                         encoder_, &picture_,
                         static_cast<int>(StartInMilliseconds(number, settings_.fps)), &config_),
                     error);
    }

    bool Finish(std::string& error) override {
        const auto end = static_cast<int>(StartInMilliseconds(settings_.frames, settings_.fps));
        if (!Added(WebPAnimEncoderAdd(encoder_, nullptr, end, nullptr), error)) return false;
        WebPData data;
        WebPDataInit(&data);
        if (!Added(WebPAnimEncoderAssemble(encoder_, &data), error)) return false;
        const bool written = file_->Write(data.bytes, data.size);
        WebPDataClear(&data);
        if (!written) {
            error = file_->Failure();
            return false;
        }
        return file_->Finish(error);
    }

    bool Commit(std::string& error) override { return file_->Commit(error); }

private:
    bool Added(int done, std::string& error) {
        if (!done) error = file_->Name() + ": " + WebPAnimEncoderGetError(encoder_);
        return done != 0;
    }

    std::unique_ptr<OutputFile> file_;
    WebPAnimEncoder* encoder_;
    WebPConfig config_;
    WebpSettings settings_;
    WebPPicture picture_;
    std::vector<uint8_t> rgb_ = std::vector<uint8_t>(RgbFrameSize);
};

}  // namespace

std::unique_ptr<FrameSink> MakeWebp(std::unique_ptr<OutputFile> file, const WebpSettings& settings,
                                    std::string& error) {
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
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = 0;  // forever
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(FrameWidth, FrameHeight, &options);
    if (encoder == nullptr || !WebPValidateConfig(&config)) {
        WebPAnimEncoderDelete(encoder);
        error = file->Name() + ": libwebp cannot make an encoder with these settings";
        return nullptr;
    }
    return std::make_unique<WebpSink>(std::move(file), encoder, config, settings);
}

}  // namespace kalto
