// The end of a render: statistics and errors, outputs closed, the song's tempo, bar size and
// programs restored, and everything the render allocated released.
#include "banks/sf2_pool.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {
namespace {

// A whole number with thousands separators ("1,234").
std::string Thousands(double v) {
    std::string digits = std::to_string(std::llround(std::fabs(v)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234, i = 1
        // leaves 3, giving "1,234". The i > 0 test keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Clamped to 255 so that loops running from track 1 to this count stay within the same track limit
// PrepareExtras uses.
int NumTracks() {
    return std::clamp(Song().NumTracks, 0, 255);
}

} // namespace

// CPU load of the song time since the last beat: wall time over song time, in percent.
void TRender::TakeCpuSample(const TrackDataRec* beat) {
    const auto now = Clock::now();
    const double song = RunState().SongSeconds;
    const double dt = song - lastBeatSong_;
    // No sample when song time has not advanced or a jump is pending, since the division would
    // fail or the spans would not match. The reference points below still move, so the next sample
    // starts from this beat.
    if (dt > 0 && !GoToWhenNow) {
        const double wall = std::chrono::duration<double>(now - lastBeatWall_).count();
        // For example, 0.5 s of wall time for 2 s of song gives 25.
        const int cpu = int(std::lround(wall * 100 / dt));
        cpuSum_ += cpu;
        ++cpuSamples_;
        if (cpu > cpuMax_) {
            cpuMax_ = cpu;
            // The beat event carries its bar number in NLength.
            cpuMaxBar_ = beat->NLength;
        }
    }
    lastBeatWall_ = now;
    lastBeatSong_ = song;
}

// Ends a render in a fixed order: the follow thread first, then the messages and statistics, the
// outputs, the song's tempo and bar size, and last the release shared with a failed start.
void TRender::FinishRender() {
    EndFollow(); // before the merged list it reads is cleared
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    EngineHost& host = Host();
    ods("RenderExec time = %f s, PN = %f s, WFM = %f s", RenderSeconds, tproc1 / 1000,
        tproc2 / 1000);
    if (!ErrorMsg.empty() && !PlayingFromList) host.ShowError(ErrorMsg);
    host.SetBusy(true);
    StopRequested() = true;
    finished_ = true;
    ShowStatus(0, ErrorMsg.empty() ? std::string("Done") : ErrorMsg);
    if (cpuSamples_ > 0) {
        if (testMode) {
            const float range = Hooks().Views.GetSongLengthSec(false);
            // A song length of zero falls back to the song time actually rendered.
            const double seconds = range > 0 ? range : run.SongSeconds.load();
            const std::string usage = Format(" Synth CPU usage = %.1f%%",
                                             seconds > 0 ? RenderSeconds * 100 / seconds : 0);
            ShowStatus(0, usage);
            ods(usage);
        }
        const std::string mean =
            Format("Mean CPU = %f%% (max %d%% in Bar %d, Voice Peak = %s, Notes Peak = %d)",
                   cpuSum_ / cpuSamples_, cpuMax_, cpuMaxBar_,
                   Thousands(run.VoicePeak.load()).c_str(), run.NotesPeak.load());
        ods(mean);
        ShowStatus(1, mean);
    }
    if (!nonFiniteText_.empty()) ShowStatus(1, nonFiniteText_);
    PurgeVSTEffects();
    // An exception while closing is swallowed here so that the restoring and releasing below still
    // run.
    try {
        CloseOutputs();
    } catch (const std::exception&) {
    }
    song.MidiIO->BarSize = uint16_t(merged_.BeatsPerBar0);
    song.CurrentTempo = Tempo0;
    samplesPerTick = double(Tempo0) * samplesPerTickFactor;
    ReleaseAfterFailedStart();
    host.SetBusy(false);
}

// Everything the render holds goes, and the song's tracks return to what they were.
void TRender::ReleaseAfterFailedStart() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    if (!CanPlay) CloseOutputs();
    CloseExternalPorts();
    // Must come before workers_ is reset, because metronome notes still sounding are disposed of
    // through it.
    FinishExtras();
    if (workers_) workers_->Terminate();
    ReleaseVST();
    // These are pointers to events, so their flags are put back before the merged list and the
    // copied track data are cleared.
    for (TrackDataRec* e : legatoSilenced_)
        e->Silent = false;
    legatoSilenced_.clear();
    merged_.Clear([this](TrackDataRec* e) {
        // workers_ is null when the start failed before the workers were made.
        if (workers_) workers_->DisposeEvent(e);
    });
    if (!CanPlay && song.MidiIO) {
        // Without a saved bar size above zero the current one stays.
        song.MidiIO->BarSize =
            uint16_t(merged_.BeatsPerBar0 > 0 ? merged_.BeatsPerBar0 : song.MidiIO->BarSize);
        song.CurrentTempo = Tempo0;
    }
    for (int t = 1; t <= NumTracks(); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        // Only tracks flagged as holding copied data are emptied. Clearing the flag keeps a second
        // call from emptying data loaded later.
        if (childCopied_[size_t(t)]) track.Data.clear();
        childCopied_[size_t(t)] = false;
        track.VSTIEventsIx = -1;
        if (track.MidiChnl >= 0 && !track.VSTInstrument && !track.AudioData) {
            track.currProg = track_prog[size_t(t)];
            track.DefPreset = trackDefPreset_[size_t(t)];
        }
    }
    run.RenderActive = false;
    Host().TransportPlaying(false, waveOutFile);
    Presets.fill(nullptr);
    Sf2Pool().ResetSequenceCounters();
    Sf2Pool().ResetGIGAdefaults();
    run.PlayEnding = false;
    // Cleared before workers_ is destroyed, so that a later load yields null. The lane batches are
    // also read out first, as they go with the object.
    workersRef_.store(nullptr);
    if (workers_) laneBatches_ = workers_->LaneBatches();
    workers_.reset();
    chnlBufL = {};
    chnlBufR = {};
    StereoBuffer = {};
    finalL_ = {};
    finalR_ = {};
    voiceCounts_ = {};
}

} // namespace tv::engine
