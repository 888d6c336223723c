/*
 * Lists the WMA encoders FFmpeg offers, matches the wanted rate or quality to a listed format, and
 * encodes 16-bit stereo into an ASF file. The constructor fills codecs_ and FCodecs in the same
 * order, so one index serves both. Prepare settles choice_ and opens stream_, DoOutput encodes
 * from the caller's buffer, and Done finishes the file and drops the stream. While there is no
 * stream, DoOutput does nothing and Done returns false.
 */
#include "engine/output/wma_out.h"

#include "engine/output/encoder_library.h"
#include "platform/format.h"
#include "platform/text_codec.h"

#include <cmath>
#include <cstdlib>

namespace tv::engine {

namespace {

// Bit rates tried for the fixed-rate formats (kbit/s), and the quality steps listed for
// variable bit rate with the fixed rates they stand for.
constexpr int kBitRates[] = {32, 48, 64, 80, 96, 128, 160, 192, 256, 320};
// This table and the next two go together by position: quality 75 stands for 128 kbit/s and is
// searched as "75, 44". A new step needs an entry in each, and the loop count in ListFormats.
constexpr int kVbrQualities[] = {25, 50, 75, 90, 98};
constexpr int kVbrBitRates[] = {64, 96, 128, 160, 192};
constexpr const char* kVbrSearch[] = {"25, 44", "50, 44", "75, 44", "90, 44", "98, 44"};

// The head of FFmpeg's codec record: its short and long names.
struct AvCodecHead {
    // ListFormats casts FFmpeg's codec pointer to this struct, so the order and types of the two
    // members must match the start of FFmpeg's own record.
    const char* name;
    const char* long_name;
};

// Finds the fixed rates by trial: an encoder is opened at 44.1 kHz for each rate and freed at
// once, and a refused rate is left out. Positions in Formats therefore depend on the encoder.
WmaCodec ListFormats(const FfmpegApi& a, const char* name, const void* encoder) {
    WmaCodec codec;
    codec.Encoder = name;
    const char* longName = static_cast<const AvCodecHead*>(encoder)->long_name;
    codec.Name = longName ? longName : name;
    for (int kbps : kBitRates) {
        int code = 0;
        void* context = OpenAudioEncoder(a, encoder, 44100, kbps * 1000, false, code);
        if (context == nullptr) continue;
        a.avcodec_free_context(&context);
        WmaFormat f;
        f.BitRate = kbps * 1000;
        f.Description = Format("%d kbps, 44 kHz, stereo", kbps);
        codec.Formats.push_back(f);
    }
    // The quality steps are listed without a trial, so VbrFormats has the same five entries for
    // each codec.
    for (int i = 0; i < 5; ++i) {
        WmaFormat f;
        f.BitRate = kVbrBitRates[i] * 1000;
        f.VbrQuality = kVbrQualities[i];
        f.Description = Format("VBR Quality %d, 44 kHz, stereo", kVbrQualities[i]);
        codec.VbrFormats.push_back(f);
    }
    return codec;
}

// Changes ASCII letters only; the bytes of other UTF-8 characters stay as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// Keeps the best format so far while walking all codecs. With a fixed rate, a format must be
// strictly nearer than the last one taken: for 100000 bit/s the list climbs from 32000 to 96000,
// and 128000 is then refused because it is 28000 away instead of 4000. On a tie the earlier format
// stays, so 144000 gives 128000 rather than 160000.
bool SelectBestConfig(const std::vector<WmaCodec>& codecs, const WmaFormat& format, int Bitrate,
                      bool Lossless, WmaChoice& Config, bool Vbr) {
    Config = {};
    int bestRate = 0, bestQuality = 0, bestSampleRate = 0;
    for (size_t c = 0; c < codecs.size(); ++c) {
        const std::vector<WmaFormat>& list =
            Vbr || Lossless ? codecs[c].VbrFormats : codecs[c].Formats;
        for (const WmaFormat& f : list) {
            bool qualifies;
            if (Lossless) {
                qualifies = f.Lossless;
            } else if (Vbr) {
                qualifies = std::abs(Bitrate - f.VbrQuality) < std::abs(Bitrate - bestQuality);
                if (qualifies) bestQuality = f.VbrQuality;
            } else {
                qualifies = std::abs(f.BitRate - Bitrate) < std::abs(bestRate - Bitrate);
            }
            if (!qualifies) continue;
            // With variable rate or lossless, the first qualifying format is held as a fallback
            // even if its channels or bits differ. A fixed rate has no such fallback.
            if ((Vbr || Lossless) && Config.Codec < 0) Config = {int(c), f};
            // The sample rate may be equally near, not just nearer; otherwise formats sharing one
            // rate could not replace each other as the bit rate gets closer.
            if (f.Channels == format.Channels && f.BitsPerSample == format.BitsPerSample &&
                std::abs(f.SampleRate - format.SampleRate) <=
                    std::abs(bestSampleRate - format.SampleRate)) {
                Config = {int(c), f};
                bestRate = f.BitRate;
                bestSampleRate = f.SampleRate;
            }
        }
    }
    return Config.Codec >= 0;
}

TWMAOut::TWMAOut() : api_(FFmpegLibs()) {
    if (api_ && api_->HasFormat)
        for (const char* name : {"wmav2", "wmav1"})
            if (const void* encoder = api_->avcodec_find_encoder_by_name(name))
                codecs_.push_back(ListFormats(*api_, name, encoder));
    for (size_t i = 0; i < codecs_.size(); ++i) {
        FCodecs.push_back(codecs_[i].Name);
        // Without a codec of this name FCodecIndex stays -1; Prepare then turns VBR off and leaves
        // the choice to SelectBestConfig.
        if (SameText(codecs_[i].Name, "windows media audio 9.2")) FCodecIndex = int(i);
    }
}

TWMAOut::~TWMAOut() = default;

std::string TWMAOut::GetCodecName(int Index) const {
    return Index >= 0 && Index < GetCodecsCount() ? FCodecs[size_t(Index)] : std::string();
}

// The reference is to a member that is refilled by each call, including those made through
// GetFormatsCount, GetFormatDesc and Prepare. Copy the list if it must outlast them.
const std::vector<std::string>& TWMAOut::GetFormats(int Index) {
    FFormats.clear();
    if (Index >= 0 && Index < GetCodecsCount()) {
        const WmaCodec& c = codecs_[size_t(Index)];
        for (const WmaFormat& f : VBR || Lossless ? c.VbrFormats : c.Formats)
            FFormats.push_back(f.Description);
    }
    return FFormats;
}

int TWMAOut::GetFormatsCount(int Index) {
    return int(GetFormats(Index).size());
}

std::string TWMAOut::GetFormatDesc(int CodecIndex, int FormatIndex) {
    const std::vector<std::string>& formats = GetFormats(CodecIndex);
    return FormatIndex >= 0 && FormatIndex < int(formats.size()) ? formats[size_t(FormatIndex)]
                                                                 : std::string();
}

bool TWMAOut::Prepare(const std::string& FileName, int aBitrate, uint32_t SamplesPerSec,
                      const int16_t* StereoBuffer, int quality, const std::string& TagArtist,
                      const std::string& TagAlbum, const std::string& TagTrack,
                      const std::string& TagCopyright, const std::string& TagGenre,
                      const std::string& TagProducer, const std::string& TagISRC, bool addISRC) {
    fileName_ = FileName;
    FFormatIndex = -1;
    // Overwrites the public flag: a quality counts only when a codec is selected. It must be set
    // before GetFormats, which picks its list by it.
    VBR = FCodecIndex >= 0 && quality > 0;
    GetFormats(FCodecIndex);
    std::string search;
    if (VBR) {
        // A provisional value that the search below replaces with the position in the list:
        // quality 3 searches "75, 44" and ends as index 2. Qualities above 5 use the last step.
        FFormatIndex = quality;
        search = kVbrSearch[std::min(quality, 5) - 1];
    } else {
        // Written in lower case because the descriptions are lowered before the comparison. A rate
        // that is not listed leaves the index at -1, and the nearest format is taken instead.
        search = Format("%d kbps, 44 khz, stereo", aBitrate);
    }
    for (size_t i = 0; i < FFormats.size(); ++i)
        if (Lower(FFormats[i]).find(search) != std::string::npos) {
            FFormatIndex = int(i);
            break;
        }
    if (codecs_.empty()) {
        std::string why;
        FFmpegLibs(&why);
        FailCreate(FileName, "no WMA encoder is available" + (why.empty() ? "" : " (" + why + ")"));
        return false;
    }

    if (FCodecIndex < 0 || FFormatIndex < 0) {
        // Accepts kbit/s or bit/s: 128 becomes 128000, and 128000 stays.
        const int bitrate = aBitrate < 1000 ? aBitrate * 1000 : aBitrate;
        WmaFormat wanted;
        wanted.SampleRate = int(SamplesPerSec);
        // The last argument can be false because VBR implies a selected codec and a positive
        // format index, which lead to the other branch.
        if (!SelectBestConfig(codecs_, wanted, bitrate, Lossless, choice_, false)) {
            FailCreate(FileName, "Failed to init codec");
            return false;
        }
    } else {
        const WmaCodec& c = codecs_[size_t(FCodecIndex)];
        const std::vector<WmaFormat>& list = VBR || Lossless ? c.VbrFormats : c.Formats;
        if (FFormatIndex >= int(list.size())) {
            FailCreate(FileName, "Failed to init codec");
            return false;
        }
        choice_ = {FCodecIndex, list[size_t(FFormatIndex)]};
    }

    // Only the pointer is kept: the caller owns the buffer, refills it before each DoOutput and
    // must keep it alive until the last one.
    Buffer = StereoBuffer;
    BytesPerSecond = int64_t(SamplesPerSec) * 4;
    TotalTime_ = 0;
    FfmpegStream::Setup setup;
    // The pointer stays valid because codecs_ does not change after the constructor.
    setup.encoder = codecs_[size_t(choice_.Codec)].Encoder.c_str();
    setup.sampleRate = SamplesPerSec;
    // A quality step is encoded at the fixed rate it stands for, so quality 90 asks for 160000
    // bit/s.
    setup.bitRate = choice_.Format.BitRate;
    setup.container = "asf";
    setup.fileName = FileName;
    setup.tags = {{"WM/Year", std::to_string(CurrentYear())},
                  {"title", FileTitle(FileName)},
                  {"copyright", TagCopyright.empty() ? "Made with Tonvale2" : TagCopyright}};
    const std::pair<const char*, const std::string*> given[] = {{"WM/Genre", &TagGenre},
                                                                {"WM/Track", &TagTrack},
                                                                {"author", &TagArtist},
                                                                {"WM/AlbumTitle", &TagAlbum},
                                                                {"WM/Producer", &TagProducer}};
    for (const auto& [key, value] : given)
        if (!value->empty()) setup.tags.emplace_back(key, *value);
    if (addISRC && !TagISRC.empty()) setup.tags.emplace_back("WM/ISRC", TagISRC);

    stream_ = std::make_unique<FfmpegStream>(api_);
    switch (stream_->Open(setup)) {
    case FfmpegStream::Ok:
        return true;
    case FfmpegStream::NoEncoder:
    case FfmpegStream::CodecRefused:
        FailCreate(FileName, "Failed to init codec");
        break;
    case FfmpegStream::HeaderFailed:
        FailCreate(FileName,
                   "Filed to set data writer, possible reason: required WMA codec not installed.");
        break;
    default:
        FailCreate(FileName, stream_->Reason());
    }
    // Dropped only after Reason() was read.
    stream_.reset();
    return false;
}

// The code is printed as unsigned hex, so -22 appears as FFFFFFEA.
void TWMAOut::WriteFailed() {
    FailWrite(fileName_, Format("Failed to write data: %.8X", unsigned(stream_->Code())));
}

void TWMAOut::DoOutput(uint32_t Len) {
    if (!stream_ || Failed() || Len == 0) return;
    // Each buffer's time is where it ends.
    TotalTime_ += std::llround(double(Len) / double(BytesPerSecond) / 1e-7);
    if (stream_->Write(Buffer, Len / 4) != FfmpegStream::Ok) WriteFailed();
}

bool TWMAOut::Done() {
    if (!stream_) return false;
    // After a failed write the stream is not finished, only released, and the result is false.
    if (!Failed() && stream_->Finish() != FfmpegStream::Ok) WriteFailed();
    stream_.reset();
    return !Failed();
}

} // namespace tv::engine
