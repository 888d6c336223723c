// Preparing a render: the settings snapshot, channel state and presets in the window thread
// (CreateStart, Start1), then outputs, the merged event list and the start position in the
// render thread (RenderStart, InitExec0).
#include "banks/sf2_riff.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "engine/voice_settings.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cmath>
#include <optional>

namespace tv::engine {
namespace {

// CreateStart asks this when both marks are set and Start is not before Stop. A yes sets the stop
// mark to 0, which the render treats as no stop mark.
constexpr const char* kBadRange = "You have selected a bad combination of Start and Stop "
                                  "markers.\r\nDo you want to change the Stop marker to \"End\"?";

// The default SoundFont's default preset: its exact match first, then its fallback.
RPresetData* DefaultPreset() {
    TSf2Riff* bank = Hooks().Sounds.DefSf2();
    RPresetData* preset = nullptr;
    try {
        Hooks().Sounds.Find_Preset(0, bank, 0, 0, false, false, preset, false);
        if (!preset) Hooks().Sounds.Find_Preset(0, bank, 0, 0, true, true, preset, false);
    } catch (const std::exception&) {
        // A lookup that throws counts as nothing found, so callers get null here and never an
        // exception.
        preset = nullptr;
    }
    return preset;
}

// The count is clamped so that loops from 1 to NumTracks() do not run for a negative count and
// never index past track 255.
int NumTracks() {
    return std::clamp(Song().NumTracks, 0, 255);
}

// True when some playing track can sound: an audio file, a plug-in, a MIDI port, a bank or
// preset of its own, or a preset on the channel its events play on.
bool AnyTrackSounds(const ChannelPresets& presets) {
    for (int t = 1; t <= NumTracks(); ++t) {
        const TrackInfoRec& track = Song().TrackInfo[size_t(t)];
        if (!track.Active) continue;
        // An audio track counts without a channel or events, so it is tested before the check that
        // skips tracks lacking either.
        if (track.AudioData) return true;
        if (track.MidiChnl < 0 || track.Data.empty()) continue;
        if (track.VSTInstrument || track.MidiOutPort > 0 || presets[size_t(track.MidiChnl) & 63])
            return true;
        for (const TProgsRec& prog : track.Progs)
            if (prog.PPreset || prog.Sf2) return true;
    }
    return false;
}

constexpr uint16_t kMidiDefaultVolume = 100;
constexpr int kPanCentre = 64;

// Tick of the track's first event that `match` accepts; none when there is no such event.
template <class Match> std::optional<int32_t> FirstTick(const TrackEvents& data, Match match) {
    // This is the first match in list order, so it is the earliest tick only while the track's
    // events are sorted by When.
    for (const TrackDataRec& e : data)
        if (match(e)) return e.When;
    return std::nullopt;
}

// The channel volume and pan a track starts with. Its first controller 7 (or 10/8) counts
// from the start only when it comes no later than its first note; a later one acts at its own
// time, and until then the channel has the MIDI defaults.
struct StartValues {
    uint16_t Vol;
    int Pan;
};
// Example: DefVol is 90 and the first note is at tick 480. A first controller 7 at 960 leaves the
// start volume at 100; at 480 or earlier it gives 90. DefPan is an offset from the centre, so 20
// becomes 84.
StartValues TrackStartValues(const TrackInfoRec& track) {
    // A note-on with velocity 0 does not count as a first note.
    const auto note =
        FirstTick(track.Data, [](const TrackDataRec& e) { return e.Ctrl == kNoteOn && e.Vel > 0; });
    const auto vol = FirstTick(
        track.Data, [](const TrackDataRec& e) { return e.Ctrl == kController && e.Note == 7; });
    const auto pan = FirstTick(track.Data, [](const TrackDataRec& e) {
        return e.Ctrl == kController && (e.Note == 10 || e.Note == 8);
    });
    auto fromStart = [&](const std::optional<int32_t>& first) {
        // With no such controller, or no note to compare with, the track's own default counts. A
        // controller on the same tick as the note still counts from the start.
        return !first || !note || *first <= *note;
    };
    return {fromStart(vol) ? track.DefVol : kMidiDefaultVolume,
            fromStart(pan) ? track.DefPan + kPanCentre : kPanCentre};
}

} // namespace

bool TRender::CreateStart() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    Tempo0 = song.CurrentTempo;
    // A song without MidiIO gets -1 and fails the next test, which matters because Start1 reads
    // MidiIO->PPQN without checking it.
    beatTableEntries_ = song.MidiIO ? Host().GetTimeArray() : -1;
    if (beatTableEntries_ <= 0) {
        CannotPlay1();
        return false;
    }
    // RenderActive must already be on when this runs. If it is off, the start ends with a stop
    // request and skips the status and busy reset of CannotPlay1.
    if (!run.RenderActive) {
        StopRequested() = true;
        return false;
    }
    ShowStatus(0, "Preparing data for playback ...");
    Host().ProcessMessages();
    Host().TransportPlaying(true, waveOutFile);
    ctx_.Channels.CLegato.fill(false);
    Start1();

    Host().TakePlayRange();
    // A mark of 0 is not set and passes. Equal marks are refused too, since the range between them
    // is empty.
    if (song.PlayRangeStart > 0 && song.PlayRangeStop > 0 &&
        song.PlayRangeStart >= song.PlayRangeStop) {
        // Playing from a list asks nothing and drops the stop mark, so the list is not held up by
        // a question.
        if (!PlayingFromList && Host().AskYesNo(kBadRange) != mrYes) {
            CannotPlay1();
            return false;
        }
        song.PlayRangeStop = 0;
        Host().PlayRangeStopCleared();
    }
    run.RenderActive = true;
    StartAutomation();
    return true;
}

// Resets the per-render state and sets each channel's start values. The order matters: the workers
// come first because they own the channel controllers, and child tracks get their events before
// TrackStartValues reads them.
void TRender::Start1() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    VoiceModelSettings& voice = VoiceSettings();
    voice.A4 = settings_.StdAPitch;
    voice.SamplesPerSec = settings_.SamplesPerSec;
    run.RenderActive = true;
    run.VoiceCount = 0;
    ErrorMsg.clear();
    ctx_.EnvelopeFloor = kDefaultEnvelopeFloor;
    Tempo0 = song.CurrentTempo;
    run.SamplesPerSec = settings_.SamplesPerSec;
    ctx_.SamplesPerSec = settings_.SamplesPerSec;
    ctx_.CutShort = settings_.CutShort;
    TakeMutedControllers();
    // Milliseconds to samples: 5 ms at 48000 Hz gives 240.
    ctx_.CutShortSamples =
        int(std::nearbyint(settings_.CutShortMs / 1000.0 * settings_.SamplesPerSec));
    // The base is the sixth root of 2, so each 6 steps of OutputVolume double or halve the gain: 6
    // gives 2.0, -6 gives 0.5.
    OutputGain = float(std::pow(1.122462048, settings_.OutputVolume));
    masterVolSeen_ = LiveValues().MasterVolume;
    run.BlockStartSample = 0;
    // CurrentTempo is in microseconds per quarter note. With PPQN 480 and 48000 Hz the factor is
    // 0.0001, so a tempo of 500000 gives 50 samples per tick. The max keeps a PPQN of 0 from
    // dividing by zero.
    samplesPerTickFactor = 1e-6 / std::max(1, song.MidiIO->PPQN) * settings_.SamplesPerSec;
    samplesPerTick = double(song.CurrentTempo) * samplesPerTickFactor;
    workers_ = std::make_unique<PlayNotesWorkers>(ctx_, run.NumPlayThreads);
    workers_->SetChannelPieceStart([this](int chnl) { StartChannelPiece(chnl); });
    workers_->SetChannelBlockEnd([this](int chnl) { FinishChannelBlock(chnl); });
    // Published only after both callbacks are set, so whoever reads workersRef_ finds the workers
    // fully set up.
    workersRef_.store(workers_.get());

    ChannelHasNoteData.fill(false);
    for (int t = 1; t <= NumTracks(); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        // Saved before StartFindPreset runs further down, because that call overwrites currProg.
        track_prog[size_t(t)] = track.currProg;
        trackDefPreset_[size_t(t)] = track.DefPreset;
        track.MaxNotesPlaying.Clear();
        track.MaxNotesPlaying0 = 0;
        track.VSTIEventsIx = -1;
        if (!track.Active || track.MidiChnl < 0) continue;
        if (track.ParentTrack > 0 && track.ParentTrack <= 255 && track.ParentTrack != t) {
            // A child track plays a copy of its parent's events on its own channel.
            track.Data = song.TrackInfo[track.ParentTrack].Data;
            childCopied_[size_t(t)] = true;
            for (TrackDataRec& e : track.Data)
                e.Chnl = track.MidiChnl;
        }
        // One note-on is enough to mark the channel, so the scan stops there. CreateVSTBuffers
        // later adds the channels that instruments play into.
        for (const TrackDataRec& e : track.Data)
            if (e.Ctrl == kNoteOn) {
                ChannelHasNoteData[size_t(track.MidiChnl) & 63] = true;
                break;
            }
    }

    ChannelControllers& controllers = workers_->Controllers();
    // The reset comes before the loop so that it does not undo the tracks' start values.
    controllers.ResetControllers(-1);
    for (int t = 1; t <= NumTracks(); ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.MidiChnl < 0) continue;
        const StartValues start = TrackStartValues(track);
        // Tracks with PanSpreadNoPan are left out here; RenderStart gives them their NewPan
        // instead.
        if (!track.PanSpreadNoPan) controllers.SetPan(t, track.MidiChnl, true, start.Pan);
        // Volume follows a square curve: 127 gives 1.0 and 100 gives about 0.62.
        const float vol = float(start.Vol * start.Vol) / (127.0f * 127.0f);
        controllers.SetController(ctx_.Channels.CVolume, track.MidiChnl, true, vol,
                                  uint8_t(std::min<int>(start.Vol, 255)));
    }

    RPresetData* def = DefaultPreset();
    // Every channel starts with the default preset, then tracks that play a bank replace it. A
    // null from StartFindPreset replaces it too, which keeps a channel with an unavailable sound
    // from playing the default.
    Presets.fill(def);
    for (int t = 1; t <= NumTracks(); ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.MidiChnl >= 0 && !track.VSTInstrument && !track.AudioData)
            Presets[size_t(track.MidiChnl) & 63] = StartFindPreset(t, 0);
    }
    SetUpVstHost();
    run.VoicePeak = 0;
    run.NotesPeak = 0;
    blockPeakL_ = blockPeakR_ = 0;
    run.PeakLevelL = run.PeakLevelR = 0;
    EventDelay = 0;
    NextEvent = 0;
}

// Finds the preset for one program column of a track, and changes the song on the way: it sets
// numProgs and currProg, and may write the default bank into the program. The merge calls it too,
// through FindPreset. A track number out of range gets the default preset.
RPresetData* TRender::StartFindPreset(int Track, int Col) {
    SongGlobals& song = Song();
    if (Track > song.NumTracks || Track > 255 || Track < 1) return DefaultPreset();
    TrackInfoRec& track = song.TrackInfo[size_t(Track)];
    // A stored instrument or port that is not there plays nothing rather than a stand-in.
    if (track.Progs.empty() || !track.UnavailableSound.Empty()) return nullptr;
    track.numProgs = uint16_t(track.Progs.size());
    // A column outside the list falls back to the first program.
    if (Col < 0 || Col >= int(track.Progs.size())) Col = 0;
    track.currProg = uint16_t(Col);
    TProgsRec& prog = track.Progs[size_t(Col)];
    if (prog.Sf2 && prog.PPreset) return prog.PPreset;
    // A program lacking its bank or its preset is looked up in the default SoundFont by its own
    // bank and preset numbers; if that finds nothing, the default preset is used.
    prog.Sf2 = Hooks().Sounds.DefSf2();
    RPresetData* preset = nullptr;
    try {
        Hooks().Sounds.Find_Preset(Track, prog.Sf2, prog.DefPreset, prog.DefBank, true, false,
                                   preset, true);
    } catch (const std::exception&) {
        preset = nullptr;
    }
    return preset ? preset : DefaultPreset();
}

// Besides the status, this clears CanPlay, which makes CloseOutputs abandon the output files
// instead of finishing them.
void TRender::CannotPlay1() {
    RunState().RenderActive = false;
    CanPlay = false;
    Host().SetBusy(false);
    ShowStatus(0, "Stopped");
    ctx_.PlayNotesTerminate = true;
}

// The failure exit of RenderStart. It writes "Stopped" to the status, so a caller with its own
// status text must show it afterwards.
void TRender::CannotPlay2() {
    CannotPlay1();
    Host().ProcessMessages();
}

void TRender::RenderStart() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    ErrorMsg.clear();
    // Normalising needs the peaks of the whole render, which CloseOutputs hands over at the end,
    // so it cannot apply to sound already played.
    if (!waveOutFile) {
        settings_.NormalizeAudio = false;
        settings_.NoVoiceLimit = false;
    }
    // Cleared before the long preparation; a stop requested from here on is caught just before
    // InitExec0.
    StopRequested() = false;
    chnlBufL.assign(size_t(kNumChannels) * kBufferSize, 0.0f);
    chnlBufR.assign(size_t(kNumChannels) * kBufferSize, 0.0f);
    StereoBuffer.assign(size_t(kBufferSize) * 2, 0);
    finalL_.assign(kBufferSize, 0.0f);
    finalR_.assign(kBufferSize, 0.0f);
    PrepareEffects();
    // Must run before OpenOutputs and the merge, because it marks the instruments' channels in
    // ChannelHasNoteData, which both use.
    CreateVSTBuffers();
    FillStart = 0;
    for (int ch = 0; ch < kNumChannels; ++ch)
        ctx_.ModWheelBuf[size_t(ch)].fill(ctx_.Channels.CModWheel[size_t(ch)].Val);
    // Checked before OpenOutputs, so a song without sound creates no file.
    if (!AnyTrackSounds(Presets)) {
        // Never a silent file reported as done.
        const std::string text = "No track has a sound to play";
        CannotPlay2();
        ShowStatus(0, text);
        if (PlayingFromList)
            Info(text);
        else
            Host().Synchronize([&] { Host().ShowError(text); });
        return;
    }
    if (!OpenOutputs()) {
        ErrorMsg = "No output destination available! Aborting.";
        Info(ErrorMsg);
        CannotPlay2();
        return;
    }

    // The context holds pointers to members of this render and lambdas that capture it, so they
    // must outlive Build.
    MergeContext merge;
    merge.Settings = &settings_;
    merge.Presets = &Presets;
    merge.ChannelHasNoteData = &ChannelHasNoteData;
    merge.FindPreset = [this](int track, int prog) { return StartFindPreset(track, prog); };
    merge.PrepareNote = [](TrackDataRec* e, RPresetData* preset) {
        CreateWave(e, preset, false, nullptr);
    };
    merge.Status = [this](const std::string& text) { ShowStatus(0, text); };
    merge.BeatTableEntries = beatTableEntries_;
    merge.SamplesPerTickFactor = float(samplesPerTickFactor);
    if (!merged_.Build(merge)) {
        CannotPlay2();
        return;
    }
    // A file preview skips the silence before the first note; a negative tick means there is no
    // note.
    if (settings_.FilePreview && merged_.FirstNoteTick >= 0)
        song.PlayRangeStart = merged_.FirstNoteTick;
    // An empty list gives -1, so the backward scan in InitExec0 does not run.
    LastEvent = int(MergedEvents.size()) - 1;
    NextEvent = 0;
    PrepareExtras();
    if (waveOutLine && !OpenExternalPorts()) {
        CannotPlay2();
        return;
    }

    for (int t = 1; t <= NumTracks(); ++t) {
        const TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.PanSpreadNoPan && track.NewPan != 0 && track.MidiChnl >= 0)
            workers_->Controllers().ChangePan(track.MidiChnl, track.NewPan);
    }
    // The loop settings are taken once here, because InitExec0 and StartSendOut work from these
    // copies.
    ExecLoop = LiveValues().LoopChecked;
    NumLoops = LiveValues().LoopCount.load();
    voiceCounts_.reserve(1 << 14);
    ShowStatus(0, "Preparing data for playback ... Done");
    if (StopRequested()) {
        CannotPlay2();
        return;
    }
    InitExec0();
    ods("RenderStart done, %d Hz", run.SamplesPerSec.load());
}

void TRender::InitExec0() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    run.SongSeconds = 0;
    GoToWhenNow = false;
    GoToWhenPos = 0;
    GoToStart = false;
    // Looping needs an end, so without a stop mark the tick of the event before the last one is
    // used. LastEvent > 0 keeps that index valid.
    if (ExecLoop && song.PlayRangeStop == 0 && LastEvent > 0)
        song.PlayRangeStop = MergedEvents[size_t(LastEvent - 1)]->When;
    // Forever only to the speakers: a file or a test render must end.
    LoopForever = NumLoops == 0 && waveOutLine && !waveOutFile && !PlayingFromList;
    FillStart = 0;
    ShowStatus(0, std::string("Playing... to ") + (testMode                      ? "test"
                                                   : waveOutLine && !waveOutFile ? "speakers"
                                                                                 : "WAV file(s)"));
    // Keeps the marked start before the next line may set it to 0. The first pass then begins at
    // the beginning, while StartSendOut passes the mark on as LoopStart.
    PlayRangeStart0 = song.PlayRangeStart;
    if (ExecLoop && settings_.StartLoopFromBeginning) song.PlayRangeStart = 0;
    if (song.PlayRangeStart > 0) {
        GoToWhenNow = true;
        GoToWhenPos = song.PlayRangeStart;
    }
    // The note that still sounds at the stop mark ends the pass with its note-off.
    LastEventEx = 0;
    const int32_t stop = song.PlayRangeStop;
    if (stop <= 0) return;
    // Searches backwards for the latest note-on that begins before the mark and lasts to it or
    // beyond. With the mark at 1920, a note at 1800 of length 240 qualifies and one of length 60
    // is passed over. If none qualifies, LastEventEx stays 0.
    for (int i = LastEvent; i >= 0; --i) {
        const TrackDataRec* e = MergedEvents[size_t(i)];
        if (e->Ctrl != kNoteOn || e->When >= stop || e->When + e->NLength < stop) continue;
        for (int j = i + 1; j <= LastEvent; ++j) {
            const TrackDataRec* off = MergedEvents[size_t(j)];
            // The note-off is matched by its pointer to the note-on, so another note of the same
            // pitch cannot be mistaken for it.
            if (off->Ctrl == kNoteOff && static_cast<const NoteOffRec*>(off)->NoteOn == e) {
                if (j > LastEventEx) LastEventEx = j;
                break;
            }
        }
        break;
    }
}

void TRender::ShowStatus(int panel, const std::string& text) {
    Host().StatusText(panel, text);
}

} // namespace tv::engine
