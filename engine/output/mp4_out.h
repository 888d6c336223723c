// AAC output (TMP4Out) through FFmpeg's "aac" encoder (low complexity, stereo, the render's
// rate): with libavformat an M4A file (".m4a") with its tags, without it a raw ADTS stream
// (".aac"). DoOutput takes stereo frames.
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/ffmpeg_stream.h"
#include "engine/output/part_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tv::engine {

// The bit rate (bit/s) of a quality step 0..5: 64, 96, 128, 160, 192, 256 kbit/s stereo; 0
// (the encoder's default) for any other value.
int64_t Mp4BitRate(int Quality);
// The 7-byte ADTS header of a raw frame of `bytes` (MPEG-2, low complexity, stereo).
void AdtsHeader(uint8_t* out, uint32_t sampleRate, int bytes);

class TMP4Out final : public TEncoderOut {
public:
    explicit TMP4Out(SinkFactory sinks = OpenFileSink);
    ~TMP4Out() override;

    // The extension becomes ".m4a" (".aac" without libavformat); aBitrate is not used, the
    // quality step sets the bit rate; tags UTF-8. False (Error() says why, no file left) when
    // the libraries are missing or the encoder refuses the rate.
    bool Prepare(const std::string& FileName, int aBitrate, uint32_t SamplesPerSec,
                 const int16_t* StereoBuffer, int Quality, const std::string& TagCopyright,
                 const std::string& TagGenre, const std::string& TagAlbum,
                 const std::string& TagArtist);
    // NumSamples stereo frames of the buffer.
    void DoOutput(uint32_t NumSamples) override;
    bool Done() override;

    bool libOK() const { return api_ != nullptr; }
    const std::string& FileName() const { return fileName_; }

private:
    std::shared_ptr<const FfmpegApi> api_;
    std::unique_ptr<FfmpegStream> stream_;
    const int16_t* Buffer = nullptr;
    uint32_t sampleRate_ = 44100;
    std::string fileName_;
    PartFile FOut; // the raw stream
};

} // namespace tv::engine
