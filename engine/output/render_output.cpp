/*
 * Sends each finished block of a render to the speakers, to files, or to both. Configure comes
 * first and resets the file side; OpenSpeakers and CreateFiles then open what the settings ask
 * for, and Finish or Abandon ends it. toChannelFiles_ picks the path: per-channel blocks go
 * through HandleChannelFiles, while FinalOutput writes the master file only when it is false and
 * feeds the speakers in either case.
 */
#include "engine/output/render_output.h"

#include "engine/output/encoder_outputs.h"
#include "engine/output/output_host.h"
#include "engine/output/sample_convert.h"
#include "platform/log.h"

namespace tv::engine {

TRenderOutput::TRenderOutput(OutputHost& host, TWaveOut::Sleeper sleep)
    : host_(host), wave_(host, std::move(sleep)) {}

void TRenderOutput::Configure(const RenderOutputSettings& settings) {
    s_ = settings;
    // Without a file there is nothing to normalise. Both changes must precede files_.Start, which
    // takes a copy of the settings.
    if (!s_.waveOutFile) s_.Files.NormalizeAudio = false;
    s_.Files.PlayingFromList = s_.PlayingFromList;
    files_.Start(s_.Files);
    toChannelFiles_ = false;
    errorMsg_.clear();
}

bool TRenderOutput::OpenSpeakers() {
    // Also true when no speakers are wanted, so Speakers() is what tells whether the device is
    // open.
    if (!s_.waveOutLine || wave_.IsOpen()) return true;
    if (!s_.Device) return false;
    return wave_.Open(s_.Device(), s_.Files.SamplesPerSec, s_.NumWaveBuffers, s_.Files.BufferSize,
                      s_.PlayingFromList);
}

bool TRenderOutput::CreateFiles(const std::string& baseName, const ChannelFileSetup& channels,
                                std::array<bool, 64>& hasNoteData) {
    toChannelFiles_ = false;
    if (!s_.waveOutFile) return true;
    if (s_.SeparateChannels) {
        toChannelFiles_ = true;
        ChannelFileSetup setup = channels;
        setup.baseName = baseName;
        const auto plan = PlanChannelFiles(setup, hasNoteData);
        for (int c = 0; c < 64; ++c) {
            TChnlFile& f = files_.File(c);
            f.Writing = plan[size_t(c)].writing;
            if (plan[size_t(c)].name.empty()) continue;
            // Files opened so far stay open and go on taking blocks; the channels after this one
            // keep Writing false from Start.
            if (!files_.CreateFile(c, plan[size_t(c)].name, host_)) break;
        }
    } else {
        files_.File(0).Writing = true;
        files_.CreateFile(0, baseName, host_);
    }
    // A render with speakers goes on to the speakers alone.
    if (files_.AnyOpen() || s_.waveOutLine) return true;
    errorMsg_ = kNoOutputText;
    ods("%s", errorMsg_.c_str());
    return false;
}

void TRenderOutput::HandleChannelFiles(const float* const* chnlBufL, const float* const* chnlBufR) {
    if (!toChannelFiles_) return;
    for (int c = 0; c < 64; ++c)
        if (files_.IsOpen(c)) files_.WriteChannelBlock(c, chnlBufL[c], chnlBufR[c]);
}

bool TRenderOutput::FinalOutput(const float* left, const float* right,
                                const std::function<bool()>& stop) {
    // Written before the speakers are fed, because QueueBlock may wait for the ring.
    if (s_.waveOutFile && !toChannelFiles_) files_.WriteChannelBlock(0, left, right);
    if (wave_.IsOpen()) {
        ConvertBlock16(left, right, s_.Files.BufferSize, 1, 1, wave_.StereoBuffer());
        wave_.QueueBlock(stop);
        // Open speakers keep the render going even after every file has failed.
        return true;
    }
    return !s_.waveOutFile || files_.AnyOpen();
}

void TRenderOutput::AddLyric(const std::string& text, double songSeconds) {
    // Entry 0 is channel 0's file when writing per channel, which CollectsLyrics cannot tell from
    // a master file, hence the first test.
    if (!toChannelFiles_ && files_.CollectsLyrics()) files_.AddLyric(text, songSeconds);
}

void TRenderOutput::Finish(double peakLevelL, double peakLevelR) {
    wave_.Close();
    if (s_.waveOutFile) files_.Close(peakLevelL, peakLevelR, host_);
    // Last, because closing the files may still run an encoder, both to finish its output and for
    // the normalising pass.
    UnloadEncoderLibraries();
}

void TRenderOutput::Abandon() {
    wave_.Close();
    files_.Abandon();
}

const std::string& TRenderOutput::ErrorMsg() const {
    // The no-output text comes first. A file that could not be opened adds nothing to
    // files_.ErrorMsg(), since CreateFile only logs or shows its reason.
    return errorMsg_.empty() ? files_.ErrorMsg() : errorMsg_;
}

} // namespace tv::engine
