/*
 * Turns a render's float blocks into output files, one record of files_ per channel, with entry 0
 * also serving as the master. Start fixes the formats, CreateFile opens an output,
 * WriteChannelBlock converts a block into the record's Buffer and passes it on, and Close finishes
 * the outputs and runs the lyrics or normalising step. WaveFileOutOK decides whether a record
 * still takes blocks, while Out lives on until the record is closed or abandoned. errorMsg_ keeps
 * the first failure met while writing or closing.
 */
#include "engine/output/render_files.h"

#include "engine/output/encoder_outputs.h"
#include "engine/output/isrc.h"
#include "engine/output/normalize.h"
#include "engine/output/output_host.h"
#include "engine/output/output_names.h"
#include "engine/output/queued_encoder_out.h"
#include "engine/output/sample_convert.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cmath>
#include <filesystem>

namespace tv::engine {

namespace {

// Indexed by the output format, so the order must match OutputFormatKind; an empty entry makes
// WithExtension leave the name as it is.
constexpr std::array<const char*, 7> kExtensions = {"",     ".mp3", ".ogg", ".flac",
                                                    ".ape", ".wma", ".m4a"};
// The final files of a normalised render.
constexpr std::array<const char*, 7> kNormalizedExtensions = {"",     ".mp3", ".OGG", ".FLAC",
                                                              ".APE", ".WMA", ".MP4"};

bool TakesSixteenBits(int format) {
    return format == ofMp3 || format == ofOgg || format == ofWma || format == ofM4a;
}

// Anything out of range becomes WAV, which also keeps the format a valid index into the extension
// tables.
int ValidFormat(int format) {
    return format >= ofWav && format <= ofM4a ? format : ofWav;
}

std::string WithExtension(const std::string& name, const char* extension) {
    if (*extension == '\0') return name;
    return std::filesystem::path(name).replace_extension(extension).string();
}

} // namespace

void TRenderFiles::Start(const RenderFileSettings& settings) {
    s_ = settings;
    format_ = ValidFormat(s_.OutputFormat);
    depth_ =
        s_.OutputBitDepth >= wdPcm16 && s_.OutputBitDepth <= wdFloat ? s_.OutputBitDepth : wdPcm16;
    if (TakesSixteenBits(format_)) depth_ = wdPcm16;
    // Kept before normalising overrides both: a normalised 24-bit MP3 request renders as WAV in
    // float, while the final pair stays MP3 and 16-bit.
    finalFormat_ = format_;
    finalDepth_ = depth_;
    if (s_.NormalizeAudio) {
        format_ = ofWav;
        depth_ = wdFloat;
    }
    for (auto& f : files_) {
        f.Out.reset();
        f.WaveFileName.clear();
        f.Writing = false;
        f.WaveFileOutOK = false;
        f.TagISRC.clear();
    }
    lyrics_.clear();
    errorMsg_.clear();
}

bool TRenderFiles::CreateFile(int channel, const std::string& name, OutputHost& host) {
    TChnlFile& f = files_[size_t(channel)];
    f.WaveFileOutOK = false;
    f.WaveFileName = WithExtension(OutputCreateName(name, channel, s_.NormalizeAudio),
                                   kExtensions[size_t(format_)]);
    // Sized before Open, because the job and the encoder queue keep a pointer to this memory;
    // resizing it while Out exists would leave them with a stale one.
    f.Buffer.assign(BlockBytes(depth_, s_.BufferSize), 0);
    if (s_.UseIsrc) f.TagISRC = NextIsrc(s_.SettingsFile, s_.IsrcBase);
    std::string error;
    f.Out = Open(f, error);
    if (!f.Out) {
        ods("%s", error.c_str());
        if (!s_.PlayingFromList) host.ErrorBox(error, mbCancel);
        return false;
    }
    f.WaveFileOutOK = true;
    return true;
}

OutputFileJob TRenderFiles::Job(int format, int depth, const std::string& name,
                                TChnlFile& f) const {
    // The job borrows f.Buffer, so f must outlive the output opened from it. The record's own ISRC
    // replaces the one in the shared tags.
    OutputFileJob job;
    job.Format = format;
    job.FileName = name;
    job.BitDepth = depth;
    job.SamplesPerSec = s_.SamplesPerSec;
    job.Buffer = f.Buffer.data();
    job.BitRate = s_.BitRate;
    job.Quality = s_.VBRPreset;
    job.Tags = s_.Tags;
    job.Tags.TagISRC = f.TagISRC;
    job.AddIsrc = s_.UseIsrc;
    job.Sinks = s_.Sinks;
    job.Encoders = s_.Encoders;
    return job;
}

std::unique_ptr<TEncoderOut> TRenderFiles::Open(TChnlFile& f, std::string& error) const {
    OutputFileJob job = Job(format_, depth_, f.WaveFileName, f);
    if (format_ == ofWav) return OpenOutputFile(job, error);
    auto queued = std::make_unique<TQueuedEncoderOut>(f.Buffer.size(), s_.Stopped);
    // The encoder reads the queue's own buffer instead of f.Buffer, since the render refills
    // f.Buffer while the encoder is still at work on an earlier block.
    job.Buffer = queued->EncoderBuffer();
    std::unique_ptr<TEncoderOut> encoder = OpenOutputFile(job, error);
    // No thread has been started yet, so the queue can simply be destroyed; error already holds
    // the reason from OpenOutputFile.
    if (!encoder) return nullptr;
    queued->Start(std::move(encoder), f.Buffer.data());
    return queued;
}

bool TRenderFiles::AnyOpen() const {
    for (const auto& f : files_)
        if (f.WaveFileOutOK) return true;
    return false;
}

bool TRenderFiles::CollectsLyrics() const {
    // A normalised render has format_ set to WAV, so it collects no lyrics even when its final
    // file is an MP3.
    return s_.SaveLyricsInMP3 && format_ == ofMp3 && files_[0].WaveFileOutOK;
}

void TRenderFiles::AddLyric(const std::string& text, double songSeconds) {
    std::string t = LyricListText(text);
    // Times are kept in whole milliseconds, rounded: 12.3456 seconds becomes 12346. Events whose
    // text comes back empty are skipped.
    if (!t.empty()) lyrics_.push_back({std::move(t), uint32_t(std::lround(songSeconds * 1000))});
}

void TRenderFiles::WriteChannelBlock(int channel, const float* left, const float* right) {
    TChnlFile& f = files_[size_t(channel)];
    // Covers a channel that was never opened as well as one whose earlier block failed.
    if (!f.WaveFileOutOK) return;
    const uint32_t frames = s_.BufferSize;
    switch (depth_) {
    case wdPcm24:
        ConvertBlock24(left, right, frames, 1, 1, f.Buffer.data());
        break;
    case wdFloat:
        // The raw file of a normalised render keeps the 16-bit scale.
        ConvertBlockFloat(left, right, frames, 1, 1, s_.NormalizeAudio,
                          reinterpret_cast<float*>(f.Buffer.data()));
        break;
    default:
        ConvertBlock16(left, right, frames, 1, 1, reinterpret_cast<int16_t*>(f.Buffer.data()));
    }
    f.Out->DoOutput(OutputLength(format_, uint32_t(f.Buffer.size())));
    if (f.Out->Failed()) Failed(f);
}

void TRenderFiles::Failed(TChnlFile& f) {
    // The output has removed its partial file, or keeps a good WAV file up to the size limit.
    f.WaveFileOutOK = false;
    // Only the first failure is kept, since later ones often follow from it. Out is not reset
    // here: CloseOutput still has to finish it.
    if (errorMsg_.empty()) errorMsg_ = f.Out->Error();
}

void TRenderFiles::Close(double peakLevelL, double peakLevelR, OutputHost& host) {
    for (size_t c = 0; c < files_.size(); ++c)
        CloseOutput(c, peakLevelL, peakLevelR, host);
    // Cleared after the loop, as closing entry 0 may still write them into the MP3.
    lyrics_.clear();
}

void TRenderFiles::CloseOutput(size_t c, double peakLevelL, double peakLevelR, OutputHost& host) {
    TChnlFile& f = files_[c];
    f.WaveFileOutOK = false;
    // Most records of a master-only render were never opened and end here.
    if (!f.Out) return;
    const bool closed = f.Out->Done();
    if (!closed && errorMsg_.empty()) errorMsg_ = f.Out->Error();
    // The output is let go before the lyrics step changes its file or the normalising pass reads
    // it.
    f.Out.reset();
    // An output that did not finish gets neither lyrics nor a normalised file.
    if (!closed) return;
    if (!s_.NormalizeAudio) {
        std::string error;
        if (c == 0 && format_ == ofMp3 && !lyrics_.empty() &&
            !WriteSYLTFrame(f.WaveFileName, lyrics_, error, s_.Sinks))
            ods("%s", error.c_str()); // the MP3 stays as it was
        return;
    }

    const std::string& raw = f.WaveFileName;
    // The final file asks for a code of its own, replacing the one the raw file was opened with.
    if (s_.UseIsrc) f.TagISRC = NextIsrc(s_.SettingsFile, s_.IsrcBase);
    NormalizeJob job;
    job.rawName = raw;
    // The last four characters are the ".raw" added for normalising: "take.wav.raw" is cut to
    // "take.wav" and, for an MP3, then becomes "take.mp3".
    job.output = Job(
        finalFormat_, finalDepth_,
        WithExtension(raw.substr(0, raw.size() - 4), kNormalizedExtensions[size_t(finalFormat_)]),
        f);
    job.blockFrames = s_.BufferSize;
    job.peakL = peakLevelL;
    job.peakR = peakLevelR;
    job.wait.show = [&host](const std::string& n, const std::string& caption) {
        host.ShowWaitWindow(n, caption);
    };
    job.wait.progress = [&host](int percent) { host.WaitWindowProgress(percent); };
    job.wait.close = [&host] { host.CloseWaitWindow(); };
    std::string error;
    WriteNormalizedFile(job, error); // a failed pass keeps the raw file
    // Checked by the text and not by a return value; the message is logged even when an earlier
    // failure keeps its place in errorMsg_.
    if (!error.empty()) {
        ods("%s", error.c_str());
        if (errorMsg_.empty()) errorMsg_ = error;
    }
}

void TRenderFiles::Abandon() {
    for (auto& f : files_) {
        // Destroyed without Done, so no lyrics or normalising follow. A queued encoder drops its
        // blocks and joins its thread here.
        f.Out.reset();
        f.WaveFileOutOK = false;
    }
    lyrics_.clear();
}

} // namespace tv::engine
