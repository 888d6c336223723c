// Where a render's sound goes: the speakers and the output files. A test render has neither;
// these are the places the outputs hook into the render.
#include "engine/engine_host.h"
#include "engine/output/render_output_host.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "platform/log.h"

namespace tv::engine {

namespace {

EngineOutputHost& OutputHostOfRender() {
    static EngineOutputHost host;
    return host;
}

} // namespace

// Opens the speakers and the files the render writes; false when a wanted output is missing.
bool TRender::OpenOutputs() {
    for (ChannelLevelPair& level : ChannelLevelPairs())
        level.left = level.right = 0;
    output_ = std::make_shared<TRenderOutput>(OutputHostOfRender());
    RenderOutputSettings outputs =
        MakeOutputSettings(settings_, PlayingFromList, waveOutFile, waveOutLine);
    outputs.Files.Stopped = [this] {
        return stoppedByUser_.load(std::memory_order_relaxed) || RunState().AppTerminating;
    };
    output_->Configure(outputs);
    if (!output_->OpenSpeakers()) return false;
    if (output_->Speakers()) waveOut_ = &output_->WaveOut();
    std::array<bool, 64> noteData{};
    const bool ok = output_->CreateFiles(RenderBaseName(settings_, PlayingFromList),
                                         settings_.SeparateChannels && waveOutFile
                                             ? ChannelFilesFromSong(settings_)
                                             : ChannelFileSetup{},
                                         noteData);
    for (size_t c = 0; c < noteData.size(); ++c)
        ChannelHasNoteData[c] = ChannelHasNoteData[c] || noteData[c];
    return ok;
}

// The master frames of a full block to the output file and the speakers' ring.
void TRender::WriteFinalBlock(const float* left, const float* right) {
    if (!output_) return;
    const auto stop = [] { return StopRequested() || RunState().AppTerminating; };
    if (!output_->FinalOutput(left, right, stop)) {
        // Every file failed and nothing plays: the render ends with the failure.
        ErrorMsg = output_->ErrorMsg();
        StopRequested() = true;
    }
}

// The per-channel level pairs for the level meters, playing to the speakers or to a file.
void TRender::HandleChannelVolumes() {
    std::array<const float*, kNumChannels> l, r;
    for (int c = 0; c < kNumChannels; ++c) {
        l[size_t(c)] = BufL(c);
        r[size_t(c)] = BufR(c);
    }
    engine::HandleChannelVolumes(ChannelHasNoteData.data(), l.data(), r.data(), kBufferSize,
                                 ChannelLevelPairs());
}

// The per-channel files of a full block.
void TRender::HandleChannelFiles() {
    if (!output_ || !output_->ToChannelFiles()) return;
    std::array<const float*, kNumChannels> l, r;
    for (int c = 0; c < kNumChannels; ++c) {
        l[size_t(c)] = BufL(c);
        r[size_t(c)] = BufR(c);
    }
    output_->HandleChannelFiles(l.data(), r.data());
}

// Closes what OpenOutputs opened (also after a failed start): the speakers, then the files,
// normalised by the master peaks when asked. A file that failed ends the render with its
// message instead of "Done"; a render that ended with an error commits no file, so a file
// of the same name from before stays as it was.
void TRender::CloseOutputs() {
    ResetEffects();
    waveOut_ = nullptr;
    if (!output_) return;
    auto output = std::move(output_);
    if (!CanPlay || endedByError_) {
        output->Abandon();
        return;
    }
    const RenderRunState& run = RunState();
    output->Finish(run.PeakLevelL, run.PeakLevelR);
    const std::string& error = output->ErrorMsg();
    if (error.empty()) return;
    Info(error);
    if (error != ErrorMsg && !PlayingFromList) Host().ShowError(error);
    ShowStatus(0, error);
}

void TRender::WaveOutPause() {
    if (TWaveOut* speakers = waveOut_.load()) speakers->Pause();
}

void TRender::WaveOutReset() {
    if (TWaveOut* speakers = waveOut_.load()) speakers->Reset();
}

void TRender::WaveOutRestart() {
    if (TWaveOut* speakers = waveOut_.load()) speakers->Restart();
}

void TRender::WaveOutFromFirstBlock() {
    if (TWaveOut* speakers = waveOut_.load()) speakers->RestartFromFirstBlock();
}

} // namespace tv::engine
