/*
 * Encodes stereo blocks to AAC with FFmpeg and writes them by one of two routes, chosen in Prepare
 * by whether libavformat is there. With it, FfmpegStream writes the tagged M4A file itself and
 * FOut is never created; without it, the stream hands each raw packet to a callback that puts an
 * ADTS header before it and writes both to FOut. DoOutput and Done drive either route through
 * stream_, and Done commits FOut only when it is open.
 */
#include "engine/output/mp4_out.h"

#include "engine/output/encoder_library.h"

#include <filesystem>

namespace tv::engine {

namespace {

// The position in this table is the sampling rate index that goes into the ADTS header, so the
// order must not change.
constexpr uint32_t kAdtsRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};

// The name that tells who wrote the audio: the encoder and its library's version.
std::string EncoderTool(unsigned version) {
    // The version is packed as major, minor and micro, the last two in 8 bits each: 0x010203 reads
    // "1.2.3".
    return "FFmpeg aac encoder, libavcodec " + std::to_string(version >> 16) + "." +
           std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

} // namespace

int64_t Mp4BitRate(int Quality) {
    static constexpr int64_t kRates[] = {64000, 96000, 128000, 160000, 192000, 256000};
    return Quality >= 0 && Quality <= 5 ? kRates[Quality] : 0;
}

// A rate that is not in the table is written as index 4, 44100 Hz. The length field counts the
// header too and has 13 bits, spread over out[3] to out[5], so a packet can have at most 8184
// bytes. For 200 bytes at 44100 Hz the length is 207, and out[2] to out[5] become 0x50, 0x80, 0x19
// and 0xFF.
void AdtsHeader(uint8_t* out, uint32_t sampleRate, int bytes) {
    int index = 4;
    for (int i = 0; i < 13; ++i)
        if (kAdtsRates[i] == sampleRate) index = i;
    const int length = bytes + 7;
    const int profile = 1; // low complexity (object type 2)
    const int channels = 2;
    out[0] = 0xFF;
    out[1] = 0xF9; // MPEG-2, layer 0, no CRC
    out[2] = uint8_t(profile << 6 | index << 2 | channels >> 2);
    out[3] = uint8_t((channels & 3) << 6 | length >> 11);
    out[4] = uint8_t(length >> 3);
    out[5] = uint8_t((length & 7) << 5 | 0x1F);
    out[6] = 0xFC;
}

TMP4Out::TMP4Out(SinkFactory sinks) : api_(FFmpegLibs()), FOut(std::move(sinks)) {}

TMP4Out::~TMP4Out() = default;

bool TMP4Out::Prepare(const std::string& FileName, int, uint32_t SamplesPerSec,
                      const int16_t* StereoBuffer, int Quality, const std::string& TagCopyright,
                      const std::string& TagGenre, const std::string& TagAlbum,
                      const std::string& TagArtist) {
    std::string why;
    if (!api_) api_ = FFmpegLibs(&why);
    const bool container = api_ && api_->HasFormat;
    fileName_ =
        std::filesystem::path(FileName).replace_extension(container ? ".m4a" : ".aac").string();
    if (!api_) {
        FailCreate(fileName_, "no AAC encoder is available (" + why + ")");
        return false;
    }
    Buffer = StereoBuffer;
    sampleRate_ = SamplesPerSec;
    FfmpegStream::Setup setup;
    setup.encoder = "aac";
    setup.sampleRate = SamplesPerSec;
    setup.bitRate = Mp4BitRate(Quality);
    if (container) {
        setup.container = "ipod";
        // An MP4 container keeps the decoder configuration once in its header, not in the packets,
        // so the encoder has to deliver it separately.
        setup.globalHeader = true;
        setup.fileName = fileName_;
        setup.tags = {{"encoding_tool", EncoderTool(api_->CodecVersion)},
                      {"comment", "Made with Tonvale2"},
                      {"date", std::to_string(CurrentYear())},
                      {"title", FileTitle(fileName_)}};
        const std::pair<const char*, const std::string*> given[] = {{"composer", &TagCopyright},
                                                                    {"genre", &TagGenre},
                                                                    {"album", &TagAlbum},
                                                                    {"artist", &TagArtist}};
        for (const auto& [key, value] : given)
            if (!value->empty()) setup.tags.emplace_back(key, *value);
    } else {
        if (!FOut.Create(fileName_)) {
            FailCreate(fileName_, FOut.Error());
            return false;
        }
        // Runs during stream_'s Write and Finish calls and uses this object's FOut and
        // sampleRate_; a false result tells the stream that the packet was not written.
        setup.rawPacket = [this](const uint8_t* data, int size) {
            uint8_t header[7];
            AdtsHeader(header, sampleRate_, size);
            return FOut.Write(header, 7) && FOut.Write(data, size_t(size));
        };
    }
    stream_ = std::make_unique<FfmpegStream>(api_);
    switch (stream_->Open(setup)) {
    case FfmpegStream::Ok:
        break;
    case FfmpegStream::NoEncoder:
        FailCreate(fileName_, "FFmpeg has no AAC encoder");
        break;
    case FfmpegStream::CodecRefused:
        FailCreate(fileName_, "the AAC encoder refuses " + std::to_string(SamplesPerSec) + " Hz (" +
                                  stream_->Reason() + ")");
        break;
    default:
        FailCreate(fileName_, stream_->Reason());
    }
    // Gathers the failure cases of the switch: the stream goes first, then the output file it may
    // have written to is abandoned.
    if (Failed()) {
        stream_.reset();
        FOut.Abandon();
        return false;
    }
    return true;
}

void TMP4Out::DoOutput(uint32_t NumSamples) {
    if (!stream_ || Failed() || NumSamples == 0) return;
    // When the callback's write failed, FOut knows the actual cause, so its message is preferred
    // to the stream's.
    if (stream_->Write(Buffer, NumSamples) != FfmpegStream::Ok)
        FailWrite(fileName_, FOut.Failed() ? FOut.Error() : stream_->Reason());
}

bool TMP4Out::Done() {
    if (!stream_) return false;
    if (!Failed() && stream_->Finish() != FfmpegStream::Ok)
        FailWrite(fileName_, FOut.Failed() ? FOut.Error() : stream_->Reason());
    // Finish has already delivered the last packets, so the stream can go before the raw file is
    // committed.
    stream_.reset();
    if (!Failed() && FOut.IsOpen() && !FOut.Commit()) FailWrite(fileName_, FOut.Error());
    FOut.Abandon();
    return !Failed();
}

} // namespace tv::engine
