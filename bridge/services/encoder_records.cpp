/*
 * Runs one encoder in the bridge per output file, using a shared section for data and synchronous
 * messages for control. Each codec's Create fills its own settings struct and hands it to Start,
 * which gets a handle, maps the section and has the bridge prepare. DoOutput then copies blocks
 * through the same section, and Done finishes the file. The handle out_ is the state the steps
 * share: while it is 0, DoOutput and Done do nothing. As each message is synchronous, the section
 * can be reused as soon as Step returns.
 */
#include "bridge/services/encoder_records.h"

#include "bridge/protocol/bridge_protocol.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tv {

using namespace bridge;

namespace {

// A tag as a length-prefixed slot: at most 255 bytes, cut before a partial UTF-8 character.
void PutText(ShortString& slot, const std::string& text) {
    // When text is cut, text[n] is the first byte left out. If a two-byte character sits at 254
    // and 255, text[255] is a continuation byte, so n drops to 254 and the whole character goes.
    std::size_t n = std::min<std::size_t>(text.size(), sizeof slot.text);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    slot.length = static_cast<std::uint8_t>(n);
    std::memcpy(slot.text, text.data(), n);
}

// The settings that start with bit rate, quality and sample rate, and the file name.
template <class S>
S RateSettings(const std::string& FileName, int Bitrate, int VBR, std::uint32_t samplesPerSec) {
    // Value-initialised, so tag slots that a codec's Create leaves alone go out empty.
    S s{};
    s.bitrate = Bitrate;
    s.quality = VBR;
    s.sampleRate = static_cast<std::int32_t>(samplesPerSec);
    PutText(s.fileName, FileName);
    return s;
}

// FLAC and APE: sample rate, bits, the file name and the first three tags.
template <class S>
S DepthSettings(const std::string& FileName, int rate, std::uint32_t bits,
                const engine::TXXXTags& Tags) {
    S s{};
    s.sampleRate = rate;
    s.bitsPerSample = static_cast<std::int32_t>(bits);
    PutText(s.fileName, FileName);
    PutText(s.artist, Tags.TagArtist);
    PutText(s.album, Tags.TagAlbum);
    PutText(s.track, Tags.TagTrack);
    return s;
}

// The bytes of one stereo frame of the depth FLAC and APE are given in bits.
std::uint32_t FrameBytesOfBits(std::uint32_t bits) {
    // Two channels of 2, 3 or 4 bytes each: 24 bits give 6 bytes a frame, 32 give 8, and anything
    // else counts as 16 bits and gives 4.
    return bits == 24 ? 6 : bits == 32 ? 8 : 4;
}

} // namespace

TEncoderRecord::TEncoderRecord(EncoderLink& link, std::uint32_t message, const char* prefix)
    : link_(link), message_(message), prefix_(prefix) {}

TEncoderRecord::~TEncoderRecord() {
    // Dropped before Done: the bridge frees its encoder, and no file is left behind.
    if (out_ != 0 && !done_) {
        // Release comes before the removal, so that the bridge has let go of the encoder when the
        // file is deleted. A record whose Start failed has out_ at 0 and does not get here.
        Release();
        std::remove(fileName_.c_str());
    }
}

void TEncoderRecord::Off(const std::string& reason) {
    ods("Encoder proxy %s: %s", prefix_, reason.c_str());
    FailCreate(fileName_, reason);
}

bool TEncoderRecord::Start(const std::string& FileName, const void* settings,
                           std::size_t settingsSize, const std::uint8_t* Buffer,
                           std::uint32_t frameBytes) {
    // Stored before the first check because Off reports fileName_.
    fileName_ = FileName;
    // Only the pointer is kept: DoOutput reads from it at every block, so the buffer must stay
    // valid and in place for as long as blocks are written.
    buffer_ = Buffer;
    frameBytes_ = frameBytes;
    // A longer name would be cut to another file's name: never sent.
    if (FileName.size() > sizeof(ShortString::text)) {
        Off("the file name is longer than 255 bytes");
        return false;
    }
    if (!link_.EnsureBridge()) {
        Off("no bridge to encode in");
        return false;
    }
    // The clamp makes a negative reply 0, meaning no encoder. A plain cast would turn -1 into the
    // handle 4294967295.
    out_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        link_.Send(message_, EncoderWParam(StepCreate), 0).value_or(0), 0, UINT32_MAX));
    if (out_ == 0) {
        Off("the bridge has no encoder for this format");
        return false;
    }
    // The section's name is built from the handle, so it cannot be made before the create step has
    // answered. It must exist before the prepare step, which has the bridge read the settings from
    // it.
    section_ = link_.CreateSection(NumberedBase(prefix_, out_));
    // A smaller section is refused because DoOutput fills it up to kEncoderSectionSize.
    if (!section_ || section_->Size() < kEncoderSectionSize) {
        section_.reset();
        // From here on a failure has to give the handle back. Release also zeroes out_, which
        // turns the later DoOutput and Done calls into no-ops.
        Release();
        Off("the encoder's section cannot be mapped");
        return false;
    }
    std::memset(Data(), 0, settingsSize);
    std::memcpy(Data(), settings, settingsSize);
    if (!Step(StepPrepare)) {
        Release();
        Off("the bridge could not prepare the encoder");
        return false;
    }
    return true;
}

bool TEncoderRecord::Step(std::uint16_t step, std::uint16_t count) {
    // Success is a reply of exactly 1; a bridge that is gone gives 0 here and so counts as a
    // failed step.
    return link_.Send(message_, EncoderWParam(step, count), out_).value_or(0) == 1;
}

void TEncoderRecord::Release() {
    // Sent while out_ still holds the handle and the section is still mapped; both go afterwards.
    // With no handle, just the section is dropped.
    if (out_ != 0) link_.Send(message_, EncoderWParam(StepFinish), out_);
    out_ = 0;
    section_.reset();
}

void TEncoderRecord::DoOutput(std::uint32_t Len) {
    // Once a block has failed, the blocks after it are dropped without a message.
    if (out_ == 0 || Failed()) return;
    const bool frames = message_ == MSG_MP4;
    // The unit in which the bridge is told the chunk's size: 2-byte samples for MP3, 4-byte frames
    // for MP4, bytes for the rest.
    const std::uint32_t unit = message_ == MSG_MP3 ? 2 : frames ? 4 : 1;
    std::size_t bytes = frames ? std::size_t(Len) * 4 : Len;
    // The section's size rounded down to whole frames, so no frame is split between two messages.
    // With 32768 bytes and 6-byte frames that is 5461 frames, or 32766 bytes. Even counted in
    // single bytes, a full chunk fits the 16-bit count.
    const std::size_t most = kEncoderSectionSize / frameBytes_ * frameBytes_;
    for (std::size_t at = 0; bytes > 0;) {
        // Each call starts again at the front of buffer_, and a Len of 0 sends nothing.
        const std::size_t chunk = std::min(bytes, most);
        std::memcpy(Data(), buffer_ + at, chunk);
        if (!Step(StepEncode, static_cast<std::uint16_t>(chunk / unit))) {
            FailWrite(fileName_, "the encoder in the bridge failed");
            return;
        }
        at += chunk;
        bytes -= chunk;
    }
}

bool TEncoderRecord::Done() {
    if (out_ == 0 || done_) return false;
    // Set before the finish step, and out_ is cleared after it, so the destructor neither finishes
    // twice nor deletes the file, even if finishing failed. A second Done returns false.
    done_ = true;
    const bool finished = Step(StepFinish);
    out_ = 0;
    section_.reset();
    if (!finished) FailWrite(fileName_, "the encoder in the bridge could not finish the file");
    // A record that failed in an earlier block is still finished in the bridge, but reports false.
    return finished && !Failed();
}

TMP3Record::TMP3Record(EncoderLink& link) : TEncoderRecord(link, MSG_MP3, kMp3Base) {}

bool TMP3Record::Create(const std::string& FileName, int Bitrate, int VBR,
                        std::uint32_t samplesPerSec, const std::uint8_t* Buffer,
                        const engine::TXXXTags& Tags) {
    Mp3Settings s{};
    s.bitrate = Bitrate;
    s.qualityPreset = VBR;
    s.sampleRate = static_cast<std::int32_t>(samplesPerSec);
    PutText(s.fileName, FileName);
    // The 4 is one frame of 16-bit stereo, which DoOutput uses to size its chunks.
    if (!Start(FileName, &s, sizeof s, Buffer, 4)) return false;
    // The tag block overwrites the settings, which the bridge has read.
    Mp3Tags t{};
    PutText(t.artist, Tags.TagArtist);
    PutText(t.album, Tags.TagAlbum);
    PutText(t.track, Tags.TagTrack);
    PutText(t.copyright, Tags.TagCopyright);
    PutText(t.genre, Tags.TagGenre);
    PutText(t.isrc, Tags.TagISRC);
    PutText(t.producer, Tags.TagProducer);
    std::memcpy(Data(), &t, sizeof t);
    // On failure the handle is kept, so the encoder in the bridge is still ended by Done or by the
    // destructor.
    if (Step(StepWriteTags)) return true;
    FailCreate(FileName, "the encoder in the bridge could not write the tag");
    return false;
}

TOGGRecord::TOGGRecord(EncoderLink& link) : TEncoderRecord(link, MSG_OGG, kOggBase) {}

bool TOGGRecord::Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                        const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags) {
    auto s = RateSettings<OggSettings>(FileName, Bitrate, VBR, samplesPerSec);
    PutText(s.artist, Tags.TagArtist);
    PutText(s.album, Tags.TagAlbum);
    PutText(s.track, Tags.TagTrack);
    PutText(s.copyright, Tags.TagCopyright);
    PutText(s.genre, Tags.TagGenre);
    return Start(FileName, &s, sizeof s, Buffer, 4);
}

TWMARecord::TWMARecord(EncoderLink& link) : TEncoderRecord(link, MSG_WMA, kWmaBase) {}

bool TWMARecord::Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                        const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags,
                        bool AddIsrc) {
    auto s = RateSettings<WmaSettings>(FileName, Bitrate, VBR, samplesPerSec);
    PutText(s.artist, Tags.TagArtist);
    PutText(s.album, Tags.TagAlbum);
    PutText(s.track, Tags.TagTrack);
    PutText(s.copyright, Tags.TagCopyright);
    PutText(s.genre, Tags.TagGenre);
    PutText(s.producer, Tags.TagProducer);
    PutText(s.isrc, Tags.TagISRC);
    // The ISRC text is sent either way; this flag alone carries the choice.
    s.addIsrc = AddIsrc ? 1 : 0;
    return Start(FileName, &s, sizeof s, Buffer, 4);
}

TFLACRecord::TFLACRecord(EncoderLink& link) : TEncoderRecord(link, MSG_FLAC, kFlacBase) {}

bool TFLACRecord::Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                         const std::uint8_t* Buffer, const engine::TXXXTags& Tags) {
    auto s = DepthSettings<FlacSettings>(FileName, Bitrate, samplesPerSec, Tags);
    PutText(s.copyright, Tags.TagCopyright);
    PutText(s.genre, Tags.TagGenre);
    PutText(s.producer, Tags.TagProducer);
    // samplesPerSec holds the bits here: 24 gives 6-byte frames, 32 gives 8.
    return Start(FileName, &s, sizeof s, Buffer, FrameBytesOfBits(samplesPerSec));
}

TMACRecord::TMACRecord(EncoderLink& link) : TEncoderRecord(link, MSG_MAC, kMacBase) {}

bool TMACRecord::Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                        const std::uint8_t* Buffer, const engine::TXXXTags& Tags) {
    const auto s = DepthSettings<MacSettings>(FileName, Bitrate, samplesPerSec, Tags);
    return Start(FileName, &s, sizeof s, Buffer, FrameBytesOfBits(samplesPerSec));
}

TMP4Record::TMP4Record(EncoderLink& link) : TEncoderRecord(link, MSG_MP4, kMp4Base) {}

bool TMP4Record::Create(const std::string& FileName, int Bitrate, std::uint32_t samplesPerSec,
                        const std::uint8_t* Buffer, int VBR, const engine::TXXXTags& Tags) {
    auto s = RateSettings<Mp4Settings>(FileName, Bitrate, VBR, samplesPerSec);
    PutText(s.copyright, Tags.TagCopyright);
    PutText(s.genre, Tags.TagGenre);
    PutText(s.album, Tags.TagAlbum);
    PutText(s.artist, Tags.TagArtist);
    // The 4 bytes a frame agree with DoOutput, which multiplies an MP4 Len by 4.
    return Start(FileName, &s, sizeof s, Buffer, 4);
}

} // namespace tv
