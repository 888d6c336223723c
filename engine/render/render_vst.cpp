// The song render's VST side: the host set-up at the start, the binding of tracks to their
// instruments and the choice of effects, the events sent to instruments, their notes-off, the
// flush of effect tails at the end and the release of it all.
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/plugin_faults.h"
#include "engine/render/render.h"
#include "engine/render/vst_host_setup.h"
#include "engine/run_state.h"
#include "platform/log.h"
#include "vst/host_time_info.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace tv::engine {

// The end of the last render switched the plug-ins' effects off.
void SetUpVstPlugins(int sampleRate, int blockSize) {
    TfVSTHost& host = fVSTHost();
    host.SetSampleRate(sampleRate);
    host.SetBlockSize(blockSize);
    TVSTPluginList& plugins = VSTPlugins();
    for (size_t i = 0; i < plugins.Count(); ++i) {
        TVSTPlugin* p = plugins.At(i);
        if (!p || !p->PVSTEffect) continue;
        // One that hung in an earlier render plays on in the bridge; where that fails it
        // stays hung and ends the render that uses it.
        if (p->Hung)
            Info("VST %s hung earlier: %s", p->FVSTFileName.c_str(),
                 p->MoveToOwnBridge() ? "it runs in the bridge from now on"
                                      : "the bridge could not open it");
        p->SetBlockSize(blockSize);
        p->SetSampleRate(float(sampleRate));
        p->CanDo("sendVstTimeInfo");
        p->CanDo("receiveVstTimeInfo");
        p->MainsChanged(true);
        p->EditIdle();
    }
}

void TRender::SetUpVstHost() {
    SetUpVstPlugins(settings_.SamplesPerSec, kBufferSize);
}

void TRender::CreateVSTBuffers() {
    VstInstrumentSet::Options options;
    options.BlockSize = kBufferSize;
    options.MultiCoreWanted = settings_.UseMultiCoresVSTI && RunState().NumPlayThreads >= 2;
    // A plug-in stuck in its block ends the render instead of holding it (and Stop) forever.
    const auto deadline = PluginCallGuard::BlockDeadline(kBufferSize, settings_.SamplesPerSec);
    options.ThreadDeadline = deadline;
    options.CallDeadline = deadline;
    vstEffects_.SetCallDeadline(deadline);
    vstis_.Create(Song(), std::clamp(Song().NumTracks, 0, 255), options);
    // An instrument's output goes to its first channel, which must then be mixed and cleared
    // with the others even when that track has no note of its own.
    for (int i = 0; i < vstis_.Count(); ++i)
        ChannelHasNoteData[size_t(vstis_.At(i).Init().ActMidiChnl) & 63] = true;
    CheckVSTEffects();
    OutputOptions().VstBus = vstEffects_.ChannelToActiveBus();
    InitVstTimeInfo(Song().CurrentTempo);
    VstTimeInfoPlaying(true);
}

void TRender::CheckVSTEffects() {
    LiveValues().newVSTEffects = false;
    VstEffectChains chains;
    if (const auto& source = VstEffectSource()) chains = source();
    VstEffectDestination dest;
    dest.TestMode = testMode;
    dest.ToSpeakers = waveOutLine;
    dest.ToFile = waveOutFile;
    dest.SeparateChannels = settings_.SeparateChannels;
    vstEffects_.Check(chains, ChannelHasNoteData, dest, LiveValues().BypassAll);
}

void TRender::HandleVSTIEvent(TrackDataRec* E, TrackInfoRec& track) {
    RenderRunState& run = RunState();
    const int64_t counter = run.SampleCounter;
    // A seek leaves the sample counter apart from the blocks: the block start is taken again
    // from the current piece.
    if (GoToWhenNow || counter < run.BlockStartSample) run.BlockStartSample = counter - FillStart;
    const int delta = int(std::clamp<int64_t>(counter - run.BlockStartSample, 0, kBufferSize - 1));
    vstis_.HandleEvent(track, E->Trck, *E, delta, ctx_.NoHoldPedal[E->Trck], ctx_.NoLegato[E->Trck],
                       StopRequested());
}

void TRender::AllVSTiNotesOff(int track) {
    if (RunState().AppTerminating || vstis_.Empty()) return;
    vstis_.AllNotesOff(Song(), track);
}

void TRender::PurgeVSTEffects() {
    VstTimeInfoPlaying(false);
    if (LiveValues().BypassAll || vstEffects_.Bypassed()) return;
    vstEffects_.Purge([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

// The first plug-in whose block was silenced is named once per render.
void TRender::ReportNonFinite() {
    TVSTPlugin* instrument = vstis_.Empty() ? nullptr : vstis_.TakeNonFinite();
    TVSTPlugin* effect = vstEffects_.TakeNonFinite();
    TVSTPlugin* plugin = instrument ? instrument : effect;
    if (!plugin || !nonFiniteText_.empty()) return;
    nonFiniteText_ = NonFiniteText(*plugin);
    Info(nonFiniteText_);
    ShowStatus(1, nonFiniteText_);
}

void TRender::ThrowEffectFailure() {
    if (std::string failure = vstEffects_.TakeFailure(); !failure.empty())
        throw std::runtime_error(failure);
}

void TRender::ReleaseVST() {
    vstis_.Clear();
    vstEffects_.Clear();
}

} // namespace tv::engine
