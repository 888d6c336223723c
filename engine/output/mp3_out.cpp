/*
 * Encodes blocks of 16-bit stereo samples to MP3 through LAME entry points bound at run time.
 * Prepare creates the output, configures the encoder and writes the ID3 tag; DoOutput encodes from
 * the start of the caller's buffer on each call; Done flushes, puts the VBR header in place and
 * commits. FailCreate and FailWrite record a failure, and DoOutput and Done check Failed() before
 * they encode more. Close abandons the output, so Done has to commit before it calls Close.
 */
#include "engine/output/mp3_out.h"

#include "engine/output/encoder_library.h"
#include "engine/output/id3_tag.h"

#include <algorithm>
#include <filesystem>

namespace tv::engine {

// The entry points of libmp3lame the writer calls (its native interface; the stream handle
// is opaque here).
struct LameApi {
    // The pointers below are good only while this library stays loaded, so each writer shares
    // ownership of the whole table through api_.
    TDynamicLibrary lib;
    void* (*lame_init)();
    int (*lame_set_in_samplerate)(void*, int);
    int (*lame_set_num_channels)(void*, int);
    int (*lame_set_mode)(void*, int);
    int (*lame_set_brate)(void*, int);
    int (*lame_set_VBR)(void*, int);
    int (*lame_set_VBR_q)(void*, int);
    int (*lame_set_VBR_max_bitrate_kbps)(void*, int);
    int (*lame_set_bWriteVbrTag)(void*, int);
    int (*lame_set_error_protection)(void*, int);
    int (*lame_set_copyright)(void*, int);
    int (*lame_set_original)(void*, int);
    int (*lame_set_write_id3tag_automatic)(void*, int);
    int (*lame_init_params)(void*);
    int (*lame_encode_buffer_interleaved)(void*, short*, int, unsigned char*, int);
    int (*lame_encode_flush)(void*, unsigned char*, int);
    size_t (*lame_get_lametag_frame)(const void*, unsigned char*, size_t);
    int (*lame_close)(void*);

    // One missing entry point fails the whole load with error set, so code that holds a table
    // calls its pointers without checking them one by one.
    static std::shared_ptr<const LameApi> Load(std::string& error) {
        auto api = std::make_shared<LameApi>();
        if (!OpenEncoderLibrary(EncoderLib::Lame, api->lib, error)) return nullptr;
        EntryPoints e(api->lib);
        e.Bind(api->lame_init, "lame_init");
        e.Bind(api->lame_set_in_samplerate, "lame_set_in_samplerate");
        e.Bind(api->lame_set_num_channels, "lame_set_num_channels");
        e.Bind(api->lame_set_mode, "lame_set_mode");
        e.Bind(api->lame_set_brate, "lame_set_brate");
        e.Bind(api->lame_set_VBR, "lame_set_VBR");
        e.Bind(api->lame_set_VBR_q, "lame_set_VBR_q");
        e.Bind(api->lame_set_VBR_max_bitrate_kbps, "lame_set_VBR_max_bitrate_kbps");
        e.Bind(api->lame_set_bWriteVbrTag, "lame_set_bWriteVbrTag");
        e.Bind(api->lame_set_error_protection, "lame_set_error_protection");
        e.Bind(api->lame_set_copyright, "lame_set_copyright");
        e.Bind(api->lame_set_original, "lame_set_original");
        e.Bind(api->lame_set_write_id3tag_automatic, "lame_set_write_id3tag_automatic");
        e.Bind(api->lame_init_params, "lame_init_params");
        e.Bind(api->lame_encode_buffer_interleaved, "lame_encode_buffer_interleaved");
        e.Bind(api->lame_encode_flush, "lame_encode_flush");
        e.Bind(api->lame_get_lametag_frame, "lame_get_lametag_frame");
        e.Bind(api->lame_close, "lame_close");
        if (!e.Complete()) {
            error = e.Missing();
            return nullptr;
        }
        return api;
    }
};

namespace {

LibraryCache<LameApi>& Lame() {
    static LibraryCache<LameApi> cache;
    return cache;
}

// LAME's stream modes and variable-bit-rate methods.
constexpr int kStereo = 0;
constexpr int kVbrOff = 0, kVbrNew = 4;

// The maximum bit rate of the variable-bit-rate presets 1..5 (0: no limit).
constexpr int kVbrMaximum[] = {64, 96, 128, 224, 0};

// Room LAME asks for: 1.25 bytes per frame and 7200 bytes.
size_t EncodeRoom(uint32_t frames) {
    // Widening to size_t first keeps a large frame count from wrapping in 32 bits; 2048 frames
    // give 2560 + 7200 = 9760 bytes.
    return size_t(frames) * 5 / 4 + 7200;
}

} // namespace

bool LoadLAME(std::string* error) {
    return Lame().Get(error) != nullptr;
}

void UnloadLAME() {
    Lame().Unload();
}

// A library that cannot be loaded leaves api_ null and raises no error here; Prepare tries again
// and reports the reason.
TMP3Out::TMP3Out(SinkFactory sinks) : api_(Lame().Get()), Fout(std::move(sinks)) {}

TMP3Out::~TMP3Out() {
    Close();
}

// The encoder settings have to be made before lame_init_params, which checks and applies them.
// StereoBuffer is kept as a pointer, not copied, so it must outlive the DoOutput calls.
bool TMP3Out::Prepare(const std::string& FileName, int aBitrate, int QPreset,
                      uint32_t SamplesPerSec, const int16_t* StereoBuffer, const TXXXTags* Tags) {
    FEnableVBR = QPreset > 0;
    TagTitle = FileTitle(FileName);
    Buffer = StereoBuffer;
    aFileName = std::filesystem::path(FileName).replace_extension(".mp3").string();
    std::string why;
    if (!api_) api_ = Lame().Get(&why);
    if (!api_) {
        FailCreate(aFileName, "no MP3 encoder is available (" + why + ")");
        return false;
    }
    if (!Fout.Create(aFileName)) {
        FailCreate(aFileName, Fout.Error());
        return false;
    }

    const LameApi& l = *api_;
    LameStream = l.lame_init();
    if (LameStream == nullptr) {
        FailCreate(aFileName, "the MP3 encoder cannot be started");
        Close();
        return false;
    }
    l.lame_set_in_samplerate(LameStream, int(SamplesPerSec));
    l.lame_set_num_channels(LameStream, 2);
    l.lame_set_mode(LameStream, kStereo);
    l.lame_set_error_protection(LameStream, FCRC);
    l.lame_set_copyright(LameStream, 0);
    l.lame_set_original(LameStream, FOriginal);
    l.lame_set_write_id3tag_automatic(LameStream, 0); // our own tag comes first
    // Reserves the first frame for the VBR header; Done fills it under the same flag, so the two
    // must stay in step.
    l.lame_set_bWriteVbrTag(LameStream, FEnableVBR);
    if (FEnableVBR) {
        l.lame_set_VBR(LameStream, kVbrNew);
        l.lame_set_VBR_q(LameStream, 0);
        // Presets above 5 count as 5. Preset 3 reads entry 2 and gets 128 kbit/s; preset 5 reads
        // entry 4, which is 0, so no maximum is set.
        const int maximum = kVbrMaximum[std::min(QPreset, 5) - 1];
        if (maximum > 0) l.lame_set_VBR_max_bitrate_kbps(LameStream, maximum);
    } else {
        l.lame_set_VBR(LameStream, kVbrOff);
        l.lame_set_brate(LameStream, aBitrate);
    }
    if (l.lame_init_params(LameStream) < 0) {
        FailCreate(aFileName, "the MP3 encoder refuses " + std::to_string(SamplesPerSec) +
                                  " Hz at " + std::to_string(aBitrate) + " kbit/s");
        Close();
        return false;
    }
    mp3buf.resize(EncodeRoom(2048));
    if (Tags) {
        const std::vector<uint8_t> tag = BuildId3Tag(TagTitle, *Tags, CurrentYear());
        if (!Fout.Write(tag.data(), tag.size())) FailWrite(aFileName, Fout.Error());
        // Done seeks to this offset to find the first audio frame.
        tagSize_ = tag.size();
    }
    return !Failed();
}

// Takes the result of a LAME encode call: negative is an error code, 0 means LAME holds the
// samples back for a later frame, positive is the number of bytes waiting in mp3buf.
void TMP3Out::WriteEncoded(int bytes) {
    if (bytes < 0) {
        FailWrite(aFileName, "the MP3 encoder failed (" + std::to_string(bytes) + ")");
        return;
    }
    if (bytes > 0 && !Fout.Write(mp3buf.data(), size_t(bytes))) FailWrite(aFileName, Fout.Error());
}

void TMP3Out::DoOutput(uint32_t Len) {
    if (Len == 0 || LameStream == nullptr || Failed()) return;
    // A stereo frame is two 16-bit samples, 4 bytes, so a Len of 8192 is 2048 frames.
    const uint32_t frames = Len / 4;
    if (mp3buf.size() < EncodeRoom(frames)) mp3buf.resize(EncodeRoom(frames));
    WriteEncoded(api_->lame_encode_buffer_interleaved(
        LameStream, const_cast<short*>(Buffer), int(frames), mp3buf.data(), int(mp3buf.size())));
}

bool TMP3Out::Done() {
    if (LameStream == nullptr) return false;
    // The flush brings out the samples LAME still holds; the header is fetched after it because it
    // describes the complete stream.
    if (!Failed())
        WriteEncoded(api_->lame_encode_flush(LameStream, mp3buf.data(), int(mp3buf.size())));
    if (!Failed() && FEnableVBR) {
        // The VBR header replaces the empty frame LAME put first, right after our tag.
        const size_t n = api_->lame_get_lametag_frame(LameStream, mp3buf.data(), mp3buf.size());
        // The header overwrites bytes in the middle of the output, so the end position is saved
        // and restored before the commit.
        const uint64_t end = Fout.Tell();
        Fout.Seek(tagSize_);
        if (n > 0 && !Fout.Write(mp3buf.data(), n)) FailWrite(aFileName, Fout.Error());
        Fout.Seek(end);
    }
    if (!Failed() && !Fout.Commit()) FailWrite(aFileName, Fout.Error());
    Close();
    return !Failed();
}

// May run repeatedly: the destructor calls it again after Done or a failed Prepare, and the
// cleared handle then skips lame_close.
void TMP3Out::Close() {
    if (LameStream != nullptr) api_->lame_close(LameStream);
    LameStream = nullptr;
    Fout.Abandon();
    mp3buf = {};
}

} // namespace tv::engine
