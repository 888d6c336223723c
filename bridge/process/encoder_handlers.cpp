/*
 * Encodes audio for the client through a numbered shared section per encoder. Dispatch finds the
 * codec by message and the encoder by handle, then runs the step asked for. Create maps the
 * section, Prepare copies the settings out of it, Encode feeds blocks from the same memory and
 * Finish closes the file. MP3 differs in one point: its file opens at the tag step or, without
 * tags, at the first block. The steps of one encoder share its Job, Prepared flag and output
 * object.
 */
#include "bridge/process/encoder_handlers.h"

#include "bridge/protocol/bridge_protocol.h"
#include "engine/output/render_files.h"
#include "engine/output/wav_writer.h"
#include "platform/log.h"

#include <cstring>

namespace tv {

using namespace bridge;
using namespace engine;

namespace {

struct CodecOfMessage {
    std::uint32_t Message;
    int Format;
    const char* Prefix;
};

constexpr CodecOfMessage kCodecs[] = {
    {MSG_MP3, ofMp3, kMp3Base},    {MSG_OGG, ofOgg, kOggBase}, {MSG_WMA, ofWma, kWmaBase},
    {MSG_FLAC, ofFlac, kFlacBase}, {MSG_MAC, ofApe, kMacBase}, {MSG_MP4, ofM4a, kMp4Base},
};

const CodecOfMessage* CodecOf(std::uint32_t message) {
    for (const auto& codec : kCodecs)
        if (codec.Message == message) return &codec;
    return nullptr;
}

const char* PrefixOf(int format) {
    for (const auto& codec : kCodecs)
        if (codec.Format == format) return codec.Prefix;
    return "";
}

// Takes exactly length characters, as the record gives its length apart from the text.
std::string Text(const ShortString& s) {
    return std::string(s.text, s.length);
}

// Copies the record out of shared memory, so that later writes by the client, such as audio blocks
// over the settings, cannot change values already read.
template <class T> T Read(const SharedSection& section) {
    T value;
    std::memcpy(&value, section.View(), sizeof value);
    return value;
}

// Bit rate, quality, sample rate and file name of the codecs whose settings start so.
template <class S>
S ReadRated(const SharedSection& section, OutputFileJob& job, std::int32_t& rate) {
    const auto s = Read<S>(section);
    job.BitRate = s.bitrate;
    job.Quality = s.quality;
    rate = s.sampleRate;
    job.FileName = Text(s.fileName);
    return s;
}

// FLAC and APE name their samples' bits; the render's depths are 16, 24 and 32 (float).
bool DepthOfBits(std::int32_t bits, int& depth) {
    // Only the low 16 bits count: 65552 (0x10010) is read as 16.
    switch (static_cast<std::uint16_t>(bits)) {
    case 16:
        depth = wdPcm16;
        return true;
    case 24:
        depth = wdPcm24;
        return true;
    case 32:
        depth = wdFloat;
        return true;
    default:
        return false;
    }
}

// The bytes one unit of step 3's count stands for: 16-bit samples for MP3, stereo frames of
// 16-bit samples for MP4, bytes for the others.
std::size_t UnitBytes(int format) {
    return format == ofMp3 ? 2 : format == ofM4a ? 4 : 1;
}

} // namespace

TBridgeEncoders::Codecs TBridgeEncoders::InProcess() {
    return {
        [](int format) { return format == ofWma || EncoderAvailable(format); },
        [](const OutputFileJob& job, std::string& error) { return OpenOutputHere(job, error); }};
}

TBridgeEncoders::TBridgeEncoders(Codecs codecs) : codecs_(std::move(codecs)) {}

TBridgeEncoders::~TBridgeEncoders() {
    CloseAll();
}

bool TBridgeEncoders::Handles(std::uint32_t message) {
    return CodecOf(message) != nullptr;
}

// Within each Encoder the output is destroyed before the section it reads from, because Section is
// declared first. nextHandle_ is kept, so an old handle does not suddenly name a new encoder.
void TBridgeEncoders::CloseAll() {
    encoders_.clear();
}

std::int64_t TBridgeEncoders::Dispatch(const Frame& request, const std::string& suffix) {
    const CodecOfMessage* codec = CodecOf(request.message);
    if (!codec) return 0;
    const std::uint16_t step = WParamStep(request.wParam);
    if (step == StepCreate) return Create(codec->Format, suffix);

    auto it = encoders_.find(static_cast<std::uint32_t>(request.lParam));
    // The lookup uses the low 32 bits, so the full value is checked as well: 4294967297 would
    // otherwise pass for handle 1. The format must match too; an MP3 handle sent with MSG_OGG is
    // refused.
    if (request.lParam <= 0 || request.lParam > UINT32_MAX || it == encoders_.end() ||
        it->second.Format != codec->Format) {
        ods("Bridge encoder: step %u with unknown handle %lld", step,
            static_cast<long long>(request.lParam));
        return 0;
    }
    Encoder& encoder = it->second;
    switch (step) {
    case StepPrepare:
        return Prepare(encoder);
    case StepWriteTags:
        return encoder.Format == ofMp3 ? WriteTags(encoder) : 0;
    case StepEncode:
        return Encode(encoder, WParamCount(request.wParam));
    case StepFinish:
        // Finish erases the map entry, so neither it nor encoder may be used after this call.
        return Finish(it->first);
    default:
        return 0;
    }
}

std::int64_t TBridgeEncoders::Create(int format, const std::string& suffix) {
    if (!codecs_.Available(format)) {
        ods("Bridge encoder: no library for %s", PrefixOf(format));
        return 0;
    }
    // The number is used up only when the section could be mapped; a failed attempt leaves it for
    // the next encoder.
    const std::uint32_t handle = nextHandle_;
    auto section = SharedSection::CreateOrOpen(NumberedBase(PrefixOf(format), handle), suffix,
                                               kEncoderSectionSize);
    if (!section) {
        ods("Bridge encoder: cannot map %s", NumberedBase(PrefixOf(format), handle).c_str());
        return 0;
    }
    // Handles are never reused; 0 means "not available" and wraps past.
    nextHandle_ = nextHandle_ == UINT32_MAX ? 1 : nextHandle_ + 1;
    Encoder& encoder = encoders_[handle];
    encoder.Format = format;
    encoder.Section = std::move(section);
    return handle;
}

std::int64_t TBridgeEncoders::Prepare(Encoder& encoder) {
    // An encoder is prepared once. Settings refused before the flag is set can be corrected in the
    // section and sent again.
    if (encoder.Prepared) return 0;
    OutputFileJob& job = encoder.Job;
    job = OutputFileJob{};
    job.Format = encoder.Format;
    job.BitDepth = wdPcm16;
    // The output reads its audio straight from the section, which must stay mapped as long as Out
    // lives.
    job.Buffer = static_cast<std::uint8_t*>(encoder.Section->View());
    TXXXTags& t = job.Tags;
    std::int32_t rate = 0;
    switch (encoder.Format) {
    case ofMp3: {
        const auto s = Read<Mp3Settings>(*encoder.Section);
        job.BitRate = s.bitrate;
        job.Quality = s.qualityPreset;
        rate = s.sampleRate;
        job.FileName = Text(s.fileName);
        break;
    }
    case ofOgg: {
        const auto s = ReadRated<OggSettings>(*encoder.Section, job, rate);
        t = {
            Text(s.artist), Text(s.album), Text(s.track), Text(s.copyright), Text(s.genre), {}, {}};
        break;
    }
    case ofWma: {
        const auto s = ReadRated<WmaSettings>(*encoder.Section, job, rate);
        t = {Text(s.artist), Text(s.album), Text(s.track),   Text(s.copyright),
             Text(s.genre),  Text(s.isrc),  Text(s.producer)};
        job.AddIsrc = s.addIsrc == 1;
        break;
    }
    case ofFlac: {
        const auto s = Read<FlacSettings>(*encoder.Section);
        rate = s.sampleRate;
        // A depth other than 16, 24 or 32 ends the step with Prepared still false.
        if (!DepthOfBits(s.bitsPerSample, job.BitDepth)) return 0;
        job.FileName = Text(s.fileName);
        t = {Text(s.artist),  Text(s.album), Text(s.track), Text(s.copyright), Text(s.genre), {},
             Text(s.producer)};
        break;
    }
    case ofApe: {
        const auto s = Read<MacSettings>(*encoder.Section);
        rate = s.sampleRate;
        if (!DepthOfBits(s.bitsPerSample, job.BitDepth)) return 0;
        job.FileName = Text(s.fileName);
        t = {Text(s.artist), Text(s.album), Text(s.track), {}, {}, {}, {}};
        break;
    }
    case ofM4a: {
        const auto s = ReadRated<Mp4Settings>(*encoder.Section, job, rate);
        t = {Text(s.artist), Text(s.album), {}, Text(s.copyright), Text(s.genre), {}, {}};
        break;
    }
    default:
        return 0;
    }
    if (rate <= 0 || job.FileName.empty()) {
        ods("Bridge encoder: refused settings for %s", PrefixOf(encoder.Format));
        return 0;
    }
    job.SamplesPerSec = static_cast<std::uint32_t>(rate);
    // Set before the file is opened: if Open fails here, step 1 is not run again and Encode
    // answers 0 for want of an output.
    encoder.Prepared = true;
    // The MP3 tag comes with step 2 and goes before the audio: the file is opened then.
    if (encoder.Format == ofMp3) return 1;
    return Open(encoder) ? 1 : 0;
}

std::int64_t TBridgeEncoders::WriteTags(Encoder& encoder) {
    // Tags are taken only between step 1 and the opening of the file; once Out exists they would
    // come too late.
    if (!encoder.Prepared || encoder.Out) return 0;
    const auto s = Read<Mp3Tags>(*encoder.Section);
    encoder.Job.Tags = {Text(s.artist), Text(s.album), Text(s.track),   Text(s.copyright),
                        Text(s.genre),  Text(s.isrc),  Text(s.producer)};
    return Open(encoder) ? 1 : 0;
}

bool TBridgeEncoders::Open(Encoder& encoder) {
    std::string error;
    encoder.Out = codecs_.Open(encoder.Job, error);
    if (!encoder.Out) ods("Bridge encoder: " + error);
    return encoder.Out != nullptr;
}

std::int64_t TBridgeEncoders::Encode(Encoder& encoder, std::uint16_t count) {
    if (count == 0) return 1;
    // Guards the read past the mapped memory. In a section of 32768 bytes, 16384 MP3 samples of 2
    // bytes just fit and 16385 do not; for MP4 the limit is 8192 frames of 4 bytes.
    if (std::size_t(count) * UnitBytes(encoder.Format) > encoder.Section->Size()) {
        ods("Bridge encoder: count %u runs past the section", count);
        return 0;
    }
    // An MP3 encoder whose client sent no tags opens with the first block.
    if (encoder.Format == ofMp3 && encoder.Prepared && !encoder.Out && !Open(encoder)) {
        // Lets the client repeat step 1 with other settings after the file could not be opened.
        encoder.Prepared = false;
        return 0;
    }
    if (!encoder.Out || encoder.Out->Failed()) return 0;
    // MP3 counts are turned from samples into bytes, so 1152 becomes 2304; the other codecs get
    // the client's count unchanged.
    encoder.Out->DoOutput(encoder.Format == ofMp3 ? std::uint32_t(count) * 2 : count);
    if (encoder.Out->Failed()) {
        ods("Bridge encoder: " + encoder.Out->Error());
        return 0;
    }
    return 1;
}

// The handle must be in the table, which Dispatch has checked. The entry goes whether or not the
// file was completed, and an encoder that never opened a file answers 0.
std::int64_t TBridgeEncoders::Finish(std::uint32_t handle) {
    auto it = encoders_.find(handle);
    const bool done = it->second.Out && it->second.Out->Done();
    // The error text belongs to Out and has to be logged before the erase.
    if (it->second.Out && !done) ods("Bridge encoder: " + it->second.Out->Error());
    encoders_.erase(it);
    return done ? 1 : 0;
}

} // namespace tv
