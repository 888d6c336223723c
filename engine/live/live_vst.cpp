// The live engine's plug-ins: the VST instruments of the song's tracks (not for the keyboard
// previews) with their notes and notes-off, the flush of their tails at the end, and the bus
// and main effects as in the song render. All of it on the engine thread.
#include "engine/live/render_live.h"

#include "core/song.h"
#include "engine/render/plugin_faults.h"
#include "engine/render/vst_host_setup.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "platform/log.h"
#include "vst/host_time_info.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace tv::engine {

namespace {

// Most blocks a flush renders: five seconds.
int FlushBlocks(int rate, int blockFrames) {
    return int(std::lrint(double(rate) * 5 / blockFrames)) + 1;
}

} // namespace

// The host and the plug-ins for the piece size; the instruments of the song's tracks and the
// effects that take part.
void TRenderLive::CreateLiveVst() {
    SetUpVstPlugins(settings_.SamplesPerSec, pieceFrames_);
    // A plug-in stuck in its block is given up, so the engine and the other channels play on.
    const auto deadline = PluginCallGuard::BlockDeadline(pieceFrames_, settings_.SamplesPerSec);
    vstEffects_ = std::make_unique<VstEffectStage>(pieceFrames_);
    vstEffects_->SetCallDeadline(deadline);
    if (PlayMode() == PlayModes::PlayKeyboard) return;
    VstInstrumentSet::Options options;
    options.BlockSize = pieceFrames_;
    options.MultiCoreWanted = settings_.UseMultiCoresVSTI && RunState().NumPlayThreads >= 2;
    options.ThreadDeadline = deadline;
    options.CallDeadline = deadline;
    vstis_.Create(Song(), std::clamp(Song().NumTracks, 0, 255), options);
    for (int i = 0; i < vstis_.Count(); ++i)
        channelHasNoteData_[size_t(vstis_.At(i).Init().ActMidiChnl) & 63] = true;
    CheckVSTEffects();
    InitVstTimeInfo(Song().CurrentTempo);
    VstTimeInfoPlaying(true);
}

void TRenderLive::CheckVSTEffects() {
    LiveValues().newVSTEffects = false;
    VstEffectChains chains;
    if (const auto& source = VstEffectSource()) chains = source();
    VstEffectDestination dest;
    dest.ToSpeakers = true;
    vstEffects_->Check(chains, channelHasNoteData_, dest, LiveValues().BypassAll);
}

// The first track with a bound instrument whose channel (within its port) is the event's.
int TRenderLive::VstTrackOn(int chnl) const {
    const SongGlobals& song = Song();
    if (vstis_.Empty()) return 0;
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.VSTInstrument && track.VSTIEventsIx >= 0 && track.MidiChnl >= 0 &&
            track.MidiChnl % 16 == chnl % 16)
            return t;
    }
    return 0;
}

// A note-on or note-off for the channel's instrument; false when no instrument plays it.
bool TRenderLive::VstNote(const TMidiEvent& ev, bool on) {
    if (PlayMode() == PlayModes::PlayKeyboard) return false;
    const int t = VstTrackOn(ev.Chnl);
    if (t == 0) return false;
    TrackDataRec e;
    e.Trck = uint16_t(t);
    e.Ctrl = on ? kNoteOn : 0x80;
    e.Chnl = int8_t(ev.Chnl);
    e.Note = ev.Note & 127;
    e.Vel = on ? ev.Vel : 0;
    vstis_.HandleEvent(Song().TrackInfo[size_t(t)], t, e, 0, false, false, false);
    return true;
}

// Hold off and note-offs for the keys held on the track's instrument (0: every track); with
// flush, single blocks follow until the second quiet one, at most five seconds of them.
void TRenderLive::VSTiNotesOff(int track, bool flush) {
    if (RunState().AppTerminating || vstis_.Empty()) return;
    vstis_.AllNotesOff(Song(), std::max(track, 0));
    if (!flush) return;
    Host().SetBusy(true);
    StopRequested() = false;
    int quiet = 0;
    for (int n = FlushBlocks(settings_.SamplesPerSec, blockFrames_); n > 0 && quiet < 2; --n) {
        RenderBlock();
        if (maxLevelL_ + maxLevelR_ < 2) ++quiet;
    }
    StopRequested() = true;
    Host().SetBusy(false);
}

// The instruments' block into their channels, then the bus effects (one piece).
void TRenderLive::MixVst() {
    const auto left = [this](int ch) { return BufL(ch); };
    const auto right = [this](int ch) { return BufR(ch); };
    if (!vstis_.Empty()) {
        vstis_.ProcessAll();
        vstis_.MixInto(Song(), left, right);
    }
    if (vstEffects_ && vstEffects_->HasEffects()) vstEffects_->HandleBusEffects(left, right);
}

void TRenderLive::MixMainVst(float* left, float* right) {
    if (vstEffects_ && vstEffects_->HasMainEffects()) vstEffects_->HandleMainEffects(left, right);
    ReportPluginFaults();
}

void TRenderLive::ReportPluginFaults() {
    if (!vstEffects_) return;
    for (const std::string& failure : {vstis_.TakeFailure(), vstEffects_->TakeFailure()})
        if (!failure.empty()) Host().StatusText(0, failure);
    TVSTPlugin* instrument = vstis_.TakeNonFinite();
    TVSTPlugin* effect = vstEffects_->TakeNonFinite();
    TVSTPlugin* plugin = instrument ? instrument : effect;
    if (!plugin || nonFiniteSaid_) return;
    nonFiniteSaid_ = true;
    const std::string text = NonFiniteText(*plugin);
    Info(text);
    Host().StatusText(1, text);
}

// At the end: the instruments' held keys off and their tails flushed; the effects' tails
// flushed; everything released.
void TRenderLive::ReleaseLiveVst() {
    if (PlayMode() != PlayModes::PlayKeyboard && !vstis_.Empty()) VSTiNotesOff(0, true);
    VstTimeInfoPlaying(false);
    if (vstEffects_ && !LiveValues().BypassAll && !vstEffects_->Bypassed())
        vstEffects_->Purge(
            [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    vstis_.Clear();
    if (vstEffects_) vstEffects_->Clear();
}

} // namespace tv::engine
