// WMA output (TWMAOut) through FFmpeg's WMA encoders ("wmav2", "wmav1") in an ASF file. Each
// encoder found is a codec with a list of formats, "<n> kbps, 44 kHz, stereo" for the bit
// rates it accepts and, listed for variable bit rate, five quality steps that stand for 64 to
// 192 kbit/s (the encoders have no true VBR, no lossless and no 9.2 or Pro codec).
#pragma once
#include "engine/output/encoder_out.h"
#include "engine/output/ffmpeg_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv::engine {

struct WmaFormat {
    int BitRate = 0; // bit/s
    int Channels = 2;
    int BitsPerSample = 16;
    int SampleRate = 44100;
    int VbrQuality = 0; // 25 .. 98 for the quality steps, 0 for a fixed bit rate
    bool Lossless = false;
    std::string Description;
};

struct WmaCodec {
    std::string Encoder; // FFmpeg's name
    std::string Name;    // as the options list it
    std::vector<WmaFormat> Formats, VbrFormats;
};

struct WmaChoice {
    int Codec = -1;
    WmaFormat Format;
};

// The format nearest the bit rate (or, with vbr, the quality) among all codecs, preferring
// the channels and bits of `format` and the sample rate nearest it; false when none fits.
bool SelectBestConfig(const std::vector<WmaCodec>& codecs, const WmaFormat& format, int Bitrate,
                      bool Lossless, WmaChoice& Config, bool Vbr);

class TWMAOut final : public TEncoderOut {
public:
    // Lists the WMA encoders FFmpeg has (none without its libraries).
    TWMAOut();
    ~TWMAOut() override;

    const std::vector<std::string>& GetCodecs() const { return FCodecs; }
    int GetCodecsCount() const { return int(FCodecs.size()); }
    std::string GetCodecName(int Index) const;
    // The format descriptions of a codec (the quality steps with VBR); empty out of range.
    const std::vector<std::string>& GetFormats(int Index);
    int GetFormatsCount(int Index);
    std::string GetFormatDesc(int CodecIndex, int FormatIndex);

    // FileName used as given; aBitrate in kbit/s; quality 0 fixed bit rate, 1..5 VBR steps;
    // tags UTF-8, the ISRC only with addISRC. False (Error() says why, no file left) when no
    // encoder fits or the file cannot be started.
    bool Prepare(const std::string& FileName, int aBitrate, uint32_t SamplesPerSec,
                 const int16_t* StereoBuffer, int quality, const std::string& TagArtist,
                 const std::string& TagAlbum, const std::string& TagTrack,
                 const std::string& TagCopyright, const std::string& TagGenre,
                 const std::string& TagProducer, const std::string& TagISRC, bool addISRC);
    // Len bytes of 16-bit stereo frames.
    void DoOutput(uint32_t Len) override;
    bool Done() override;

    // The end time of the samples written so far, in 100-nanosecond units.
    int64_t TotalTime() const { return TotalTime_; }
    // The codec and format Prepare chose.
    const WmaChoice& Choice() const { return choice_; }

    bool Lossless = false, VBR = false;

private:
    void WriteFailed();

    std::shared_ptr<const FfmpegApi> api_;
    std::vector<WmaCodec> codecs_;
    std::vector<std::string> FCodecs, FFormats;
    int FCodecIndex = -1, FFormatIndex = -1;
    std::unique_ptr<FfmpegStream> stream_;
    WmaChoice choice_;
    const int16_t* Buffer = nullptr;
    std::string fileName_;
    int64_t BytesPerSecond = 176400;
    int64_t TotalTime_ = 0;
};

} // namespace tv::engine
