#include "engine/output/render_files.h"

#include "engine/output/isrc.h"
#include "engine/output/normalize.h"
#include "engine/output/output_host.h"
#include "engine/output/output_names.h"
#include "engine/output/sample_convert.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <filesystem>

namespace tv::engine {

namespace {

constexpr std::array<const char*, 7> kExtensions = {"",     ".mp3", ".ogg", ".flac",
                                                    ".ape", ".wma", ".m4a"};
constexpr std::array<const char*, 7> kFormatNames = {
    "WAV", "MP3", "Ogg Vorbis", "FLAC", "Monkey's Audio", "WMA", "AAC/M4A"};

bool TakesSixteenBits(int format) {
    return format == ofMp3 || format == ofOgg || format == ofWma || format == ofM4a;
}

int ValidFormat(int format) {
    return format >= ofWav && format <= ofM4a ? format : ofWav;
}

std::string WithFormatExtension(const std::string& name, int format) {
    if (format == ofWav) return name;
    return std::filesystem::path(name).replace_extension(kExtensions[size_t(format)]).string();
}

// The encoders come as libraries of their own; until one is there its output fails here.
std::string NoEncoderText(const std::string& name, int format) {
    return "Could not create audio file " + name + ": no " + kFormatNames[size_t(format)] +
           " encoder is available";
}

} // namespace

void TRenderFiles::Start(const RenderFileSettings& settings) {
    s_ = settings;
    format_ = ValidFormat(s_.OutputFormat);
    depth_ =
        s_.OutputBitDepth >= wdPcm16 && s_.OutputBitDepth <= wdFloat ? s_.OutputBitDepth : wdPcm16;
    if (TakesSixteenBits(format_)) depth_ = wdPcm16;
    finalFormat_ = format_;
    finalDepth_ = depth_;
    if (s_.NormalizeAudio) {
        format_ = ofWav;
        depth_ = wdFloat;
    }
    for (auto& f : files_) {
        f.Writer.reset();
        f.WaveFileName.clear();
        f.Writing = false;
        f.WaveFileOutOK = false;
        f.TagISRC.clear();
    }
    errorMsg_.clear();
}

bool TRenderFiles::CreateFile(int channel, const std::string& name, OutputHost& host) {
    TChnlFile& f = files_[size_t(channel)];
    f.WaveFileOutOK = false;
    f.WaveFileName =
        WithFormatExtension(OutputCreateName(name, channel, s_.NormalizeAudio), format_);
    std::string error;
    if (format_ != ofWav) {
        error = NoEncoderText(f.WaveFileName, format_);
        ods("%s", error.c_str());
    } else {
        f.Writer = std::make_unique<WavWriter>(s_.Sinks);
        if (!f.Writer->Create(f.WaveFileName, depth_, s_.SamplesPerSec)) {
            error = f.Writer->Error();
            f.Writer.reset();
        }
    }
    if (!error.empty()) {
        if (!s_.PlayingFromList) host.ErrorBox(error, mbCancel);
        return false;
    }
    f.WaveFileOutOK = true;
    f.Buffer.assign(BlockBytes(depth_, s_.BufferSize), 0);
    if (s_.UseIsrc) f.TagISRC = NextIsrc(s_.SettingsFile, s_.IsrcBase);
    return true;
}

bool TRenderFiles::AnyOpen() const {
    for (const auto& f : files_)
        if (f.WaveFileOutOK) return true;
    return false;
}

void TRenderFiles::WriteChannelBlock(int channel, const float* left, const float* right) {
    TChnlFile& f = files_[size_t(channel)];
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
    if (!f.Writer->WriteBlock(f.Buffer.data(), uint32_t(f.Buffer.size()))) Failed(f);
}

void TRenderFiles::Failed(TChnlFile& f) {
    // The writer has removed its ".part" file, or keeps a good file up to the size limit.
    f.WaveFileOutOK = false;
    if (errorMsg_.empty()) errorMsg_ = f.Writer->Error();
}

void TRenderFiles::Close(double peakLevelL, double peakLevelR, OutputHost& host) {
    for (size_t c = 0; c < files_.size(); ++c) {
        TChnlFile& f = files_[c];
        f.WaveFileOutOK = false;
        if (!f.Writer || !f.Writer->IsOpen()) continue;
        const bool closed = f.Writer->Close();
        if (!closed && errorMsg_.empty()) errorMsg_ = f.Writer->Error();
        f.Writer.reset();
        if (!closed) continue;
        if (!s_.NormalizeAudio) continue;

        const std::string& raw = f.WaveFileName;
        const std::string name = WithFormatExtension(raw.substr(0, raw.size() - 4), finalFormat_);
        if (s_.UseIsrc) f.TagISRC = NextIsrc(s_.SettingsFile, s_.IsrcBase);
        std::string error;
        if (finalFormat_ != ofWav) {
            error = NoEncoderText(name, finalFormat_); // the raw file stays
        } else {
            NormalizeJob job;
            job.rawName = raw;
            job.bitDepth = finalDepth_;
            job.sampleRate = s_.SamplesPerSec;
            job.blockFrames = s_.BufferSize;
            job.peakL = peakLevelL;
            job.peakR = peakLevelR;
            job.sinks = s_.Sinks;
            job.wait.show = [&host](const std::string& n, const std::string& caption) {
                host.ShowWaitWindow(n, caption);
            };
            job.wait.progress = [&host](int percent) { host.WaitWindowProgress(percent); };
            job.wait.close = [&host] { host.CloseWaitWindow(); };
            WriteNormalizedFile(job, error);
        }
        if (!error.empty()) {
            ods("%s", error.c_str());
            if (errorMsg_.empty()) errorMsg_ = error;
        }
    }
}

void TRenderFiles::Abandon() {
    for (auto& f : files_) {
        f.Writer.reset();
        f.WaveFileOutOK = false;
    }
}

} // namespace tv::engine
