// One audio stream through an FFmpeg encoder: 16-bit stereo frames in, encoded packets out,
// either into a container file of libavformat (written as "<name>.part" and renamed when
// finished) or handed to the owner one by one (raw frames).
#pragma once
#include "engine/output/ffmpeg_libraries.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tv::engine {

// An encoder context set up for planar float stereo at the rate (and bit rate, when not 0) and
// opened; null with FFmpeg's error code when the encoder refuses it.
void* OpenAudioEncoder(const FfmpegApi& a, const void* encoder, uint32_t sampleRate,
                       int64_t bitRate, bool globalHeader, int& code);

class FfmpegStream {
public:
    struct Setup {
        const char* encoder = "aac";
        uint32_t sampleRate = 44100;
        int64_t bitRate = 0;             // bit/s; 0 keeps the encoder's default
        const char* container = nullptr; // libavformat's muxer; null: raw packets
        bool globalHeader = false;       // the container keeps the codec set-up in its header
        std::string fileName;            // of the container file
        std::vector<std::pair<std::string, std::string>> tags; // the container's metadata
        std::function<bool(const uint8_t* data, int size)> rawPacket;
    };
    // Where a stream failed.
    enum Step { Ok, NoEncoder, CodecRefused, FileFailed, HeaderFailed, WriteFailed };

    explicit FfmpegStream(std::shared_ptr<const FfmpegApi> api) : api_(std::move(api)) {}
    ~FfmpegStream();
    FfmpegStream(const FfmpegStream&) = delete;
    FfmpegStream& operator=(const FfmpegStream&) = delete;

    Step Open(const Setup& setup);
    // count stereo frames, interleaved.
    Step Write(const int16_t* frames, uint32_t count);
    // Drains the encoder, completes and renames the container file.
    Step Finish();

    // FFmpeg's error code and text of the last failure.
    int Code() const { return code_; }
    std::string Reason() const { return api_->ErrorText(code_); }
    int FrameSize() const { return frameSize_; }

private:
    Step SendFrame(int samples);
    Step Drain();
    Step Failed(Step step, int code);
    void Free();

    std::shared_ptr<const FfmpegApi> api_;
    Setup s_;
    void* codec_ = nullptr;  // AVCodecContext
    void* frame_ = nullptr;  // AVFrame
    void* packet_ = nullptr; // AVPacket
    void* format_ = nullptr; // AVFormatContext
    void* stream_ = nullptr; // AVStream
    int frameSize_ = 1024;
    int filled_ = 0;
    int64_t sent_ = 0; // samples handed to the encoder
    int code_ = 0;
    bool finished_ = false;
    PartPlace part_; // the container file until it is finished
};

} // namespace tv::engine
