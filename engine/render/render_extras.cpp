// The play range's loops, the fade-out, the metronome, the voice limit, the audio tracks, the
// recording and the automation of a render: the places where they act on the render loop and
// the block pipeline.
#include "banks/sf2_riff.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/render/audio_track.h"
#include "engine/render/render.h"
#include "engine/render/silent_beats.h"
#include "engine/render/voice_limit.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "platform/file_util.h"
#include "platform/log.h"
#ifdef TONVALE_RTAUDIO
#include "platform/audio_in_rtaudio.h"
#endif

namespace tv::engine {

AudioInFactory& RecordingInput() {
    static AudioInFactory factory = []() -> std::unique_ptr<AudioInDevice> {
#ifdef TONVALE_RTAUDIO
        return std::make_unique<RtAudioInDevice>();
#else
        return std::make_unique<NullAudioInDevice>();
#endif
    };
    return factory;
}

// Render creation: automation lists to record, or recorded ones to play back.
void TRender::StartAutomation() {
    extras_.Automation.Create();
    if (!StopRequested()) extras_.Automation.Restart();
}

// After the merge: silent metronome beats, the fade-out curve, the metronome's sound, the
// audio tracks mapped and the armed track's recording opened.
void TRender::PrepareExtras() {
    SongGlobals& song = Song();
    const std::span<TrackDataRec* const> events(MergedEvents);
    if (settings_.MetronomeInEmptyBars)
        MarkSilentBeats(events, merged_.LastNoteTick, settings_.MetronomeFirstOnly);
    PrepareFadeOut(MidiFadeOutNow, settings_.FadeOut, settings_.FadeLengthSamples, OutputGain,
                   events, settings_.FadeStartTick);

    extras_.MetroVol = float(settings_.MetronomeVolIndex) / 10;
    metroVolSeen_ = LiveValues().MetroVol;
    // The windows may switch the metronome and its sound from here on.
    LiveValues().MetronomeOn = settings_.Metronome;
    LiveValues().UseMetroSound = settings_.UseSelectedMetroSound;
    extras_.UseMetronome = waveOutLine || settings_.MetronomeToFile;
    extras_.UseMetroSoundfile = extras_.UseMetronome && settings_.MetronomePreset != nullptr;
    // Prepared at every start, so that switching the click on while playing allocates nothing.
    if (extras_.UseMetronome)
        extras_.Click = std::make_unique<MetronomeClick>(uint32_t(settings_.SamplesPerSec));

    extras_.AudioTracks.clear();
    extras_.RecordTrack = 0;
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        AudioTrackRec* audio = track.AudioData;
        if (!audio || track.MidiChnl < 0) continue;
        if (t == settings_.RecordTrack && waveOutLine) {
            const std::string error = extras_.Recorder.Open(
                audio->FileName, MakeWavFmt(wdPcm16, uint32_t(settings_.SamplesPerSec)),
                RecordingInput()(), [t] { Host().RecordedAudioReady(t); });
            if (error.empty()) {
                extras_.RecordTrack = t;
            } else {
                ErrorMsg = error;
                ods(error);
            }
            continue;
        }
        if (!FileExists(audio->FileName)) continue;
        std::string error;
        if (!OpenAudioTrack(*audio, &error)) {
            ods("Audio track %d: %s", t, error.c_str());
            continue;
        }
        ChannelHasNoteData[size_t(track.MidiChnl) & 63] = true;
        extras_.AudioTracks.push_back(t);
    }
}

// The render loop starts: with a loop the stop mark moves back to the bar after the note that
// still sounds at it; the recording starts.
void TRender::StartPlayRange() {
    SongGlobals& song = Song();
    if (ExecLoop && LastEventEx > 0 && song.MidiIO) {
        int32_t when = MergedEvents[size_t(LastEventEx)]->When;
        int32_t bar = 1, beat = 1;
        song.MidiIO->GetBarBeat(when, bar, beat);
        if (beat >= 2) when = song.MidiIO->GetWhenFromBarBeat(uint16_t(bar + 1), uint16_t(1));
        if (when < song.PlayRangeStop) song.PlayRangeStop = when;
    }
    extras_.Recorder.Start();
}

// At the end of a pass with the loop on: true when another pass follows.
bool TRender::LoopAtEndOfPass() {
    SongGlobals& song = Song();
    song.PlayRangeStart = PlayRangeStart0;
    if (!LoopForever) {
        if (NumLoops <= 0) {
            ExecLoop = false;
        } else {
            --NumLoops;
            Host().ShowNumLoops(NumLoops);
            if (NumLoops == 0 && settings_.ContAfterLoop) {
                // One more pass plays through the stop mark to the song's end.
                LastEventEx = 0;
                stopMarkSwitch_ = false;
            }
        }
    }
    if (!ExecLoop) return false;
    if (currentTick_ < song.PlayRangeStop) {
        EventDelay = clock_.Advance(song.PlayRangeStop, tempoFactor_);
        if (EventDelay > 0) RenderBlock();
    }
    GoToStart = true;
    GoToWhenNow = true;
    GoToWhenPos = song.PlayRangeStart;
    RunState().PlayEnding = false;
    return true;
}

// Voice limit before a new note; false drops the note.
bool TRender::CheckNumVoices1(TrackDataRec* E) {
    return engine::CheckNumVoices1(*workers_, E, settings_.VoiceLimit, settings_.NoVoiceLimit);
}

// Audio tracks mixed into their channels' buffers (full block).
void TRender::HandleAudioTracks() {
    SongGlobals& song = Song();
    for (int t : extras_.AudioTracks) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (!track.Play || !track.AudioData || !track.AudioData->Active) continue;
        const int ch = track.MidiChnl & 63;
        MixAudioTrack(*track.AudioData, track.NewVol * 0.01f, BufL(ch), BufR(ch), kBufferSize);
    }
}

// The fade-out starts at its event (before each event is applied) when this pass is the last.
void TRender::StartFadeOut() {
    const bool lastPass = (!GoToWhenNow && !ExecLoop) || (!LoopForever && NumLoops <= 0);
    StartFadeAt(MidiFadeOutNow, NextEvent, lastPass, OutputGain);
}

// One frame of the fade-out: steps OutputGain along the curve and recomputes the gains.
void TRender::FadeOutFrame(float& gainL, float& gainR) {
    if (!StepFade(MidiFadeOutNow, OutputGain)) return;
    const RenderLiveValues& live = LiveValues();
    gainL = OutputGain * live.MasterVolL;
    gainR = OutputGain * live.MasterVolR;
}

// A beat event: the click starts at the beat's frame, or the metronome preset's note starts.
void TRender::MetronomeBeat(TrackDataRec* E) {
    const RenderLiveValues& live = LiveValues();
    if (!extras_.UseMetronome || !live.MetronomeOn) return;
    if (const float vol = live.MetroVol; vol != metroVolSeen_) {
        metroVolSeen_ = vol;
        extras_.MetroVol = vol;
    }
    if (!extras_.UseMetroSoundfile || !live.UseMetroSound) {
        if (extras_.Click) extras_.Click->Start(settings_.MetronomePan, uint32_t(FillStart));
        return;
    }
    RPresetData* preset = settings_.MetronomePreset;
    ChannelHasNoteData[kMetronomeChannel] = true;
    TrackDataRec* note = extras_.MetroNotes.Take(*E, settings_.MetronomeNote);
    if (!note || CreateWave(note, preset, true, nullptr) <= 0 || !note->E) {
        if (note && note->E) workers_->DisposeEvent(note);
        return;
    }
    workers_->AddNewNote(note);
    const uint8_t bankType = preset->Sf2 ? preset->Sf2->FileType : uint8_t(ftype::Sf2);
    if (note->E)
        SetupMetronomeVoices(*note->E, bankType, uint32_t(settings_.SamplesPerSec),
                             settings_.MetronomePan, extras_.MetroVol);
}

// One frame of the metronome click added to the master frame.
void TRender::MetronomeFrame(int frame, float& l, float& r) {
    if (!extras_.Click) return;
    extras_.Click->Mix(uint32_t(frame), extras_.MetroVol, l, r);
    if (frame == kBufferSize - 1) extras_.Click->BlockDone();
}

// Before the next event: recorded volume automation that is due (not after a stop request).
void TRender::ApplyAutoVol() {
    if (!StopRequested()) extras_.Automation.ApplyAutoVol(currentTick_);
}

// The program's answer to RecordedAudioReady (window thread): the full recording buffers go to
// the file, and each one's left-channel peak to the recorded track's activity.
void TRender::StoreRecordedAudio() {
    const int t = settings_.RecordTrack;
    extras_.Recorder.StoreFullBuffers([t](const uint8_t* bytes, size_t count) {
        if (t >= 1 && t <= 255)
            Song().TrackInfo[size_t(t)].MaxNotesPlaying.Push(LeftChannelPeak(bytes, count));
    });
}

// End of the render: the recording is closed with its sizes, the audio tracks are unmapped
// and, after a render that played, recorded automation is handed back.
void TRender::FinishExtras() {
    SongGlobals& song = Song();
    if (extras_.Recorder.IsOpen()) {
        const uint32_t bytes = extras_.Recorder.Finish();
        ods("Recorded %u bytes", bytes);
    }
    extras_.RecordTrack = 0;
    for (int t : extras_.AudioTracks)
        if (AudioTrackRec* audio = song.TrackInfo[size_t(t)].AudioData) CloseAudioTrack(*audio);
    extras_.AudioTracks.clear();
    if (CanPlay) extras_.Automation.Finish();
    extras_.MetroNotes.ForEachSounding([this](TrackDataRec& n) {
        if (workers_) workers_->DisposeEvent(&n);
    });
    extras_.Click.reset();
}

} // namespace tv::engine
