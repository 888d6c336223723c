// The render loop: walks the merged event list, renders the time between events in pieces and
// applies each event (notes, controllers, programs, pressure, pitch wheel, beats, tempo, end).
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/midi_out/external_ports.h"
#include "engine/midi_out/send_out_thread.h"
#include "engine/output/render_output.h"
#include "engine/render/aftertouch.h"
#include "engine/render/legato.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "engine/voice/create_wave.h"
#include "engine/voice/modulators.h"
#include "platform/log.h"
#include "vst/host_time_info.h"

#include <climits>
#include <cmath>

namespace tv::engine {
namespace {

bool ValidChannel(int chnl) {
    return chnl >= 0 && chnl < kNumChannels;
}

// Pitch step of a gliding voice expressed as the note it has reached.
int PortamentoNoteReached(const WNoteWaveRec& v) {
    // Solves the voice's pitch step back to a key. A ratio of 1 is the origin key and each halving
    // lies 12 semitones higher: with WKeyShift 0, WscaleTuning 1 and WOriginKey 60, a ratio of 0.5
    // gives 12 / 1 + 60 = 72.
    const double ratio = double(v.WCorrection) / (double(v.WfSampleRate) * v.WShiftFactorPW);
    // Written as a negated test so that a NaN ratio is refused too; -1 makes the note-off keep the
    // key it has already stored.
    if (!(ratio > 0) || v.WscaleTuning <= 0) return -1;
    return int(
        std::nearbyint((-12 * std::log2(ratio) - v.WKeyShift) / v.WscaleTuning + v.WOriginKey));
}

} // namespace

// Each turn renders the EventDelay frames still due before the event at NextEvent, applies that
// event, then works out the delay to the one after it, so an event takes effect at its own frame.
// A seek runs through the same loop with the rendering left out.
void TRender::RenderExec() {
    RenderRunState& run = RunState();
    SongGlobals& song = Song();
    if (!run.RenderActive || StopRequested() || run.PlayEnding) return;
    StartPlayRange();
    // Without looping, a stop mark at or behind the end of the last note would cut nothing off, so
    // it is dropped and the song runs to its own end.
    if (!ExecLoop && song.PlayRangeStop > 0 && song.PlayRangeStop >= song.MidiIO->lastNoteEnd)
        song.PlayRangeStop = 0;
    NextEvent = 0;
    EventDelay = 0;
    StoppedAtMark = false;
    stopMarkSwitch_ = true;
    // The clock starts at the first event's tick, not at tick 0, so the list must hold at least
    // one event.
    currentTick_ = MergedEvents[0]->When;
    clock_.Start(currentTick_, samplesPerTick);
    ctx_.Channels.CPortaCtrl.fill(0);
    started_ = Clock::now();
    lastDone_ = lastBeatWall_ = started_;
    tproc1 = tproc2 = 0;
    run.SampleCounter = 0;
    run.BlockStartSample = 0;
    tempoFactor_ = 1;
    if (waveOutLine && ports_) {
        ports_->ResetMidiOut(0);
        StartSendOut();
    }
    WaveOutRestart();
    StartFollow();
    waitHere_.Set();

    for (;;) {
        // Taking the flag with exchange uses the request up. One past LastEvent makes the next
        // line leave the loop without applying the events in between.
        if (jumpToEnd_.exchange(false)) NextEvent = LastEvent + 1;
        if (LastEvent < NextEvent) break;
        // The gate is passed once per event, so after a pause the frames up to the next event are
        // still rendered before the thread stops here.
        waitHere_.Wait();
        if (GoToWhenNow) {
            // A stop request still set would end the loop at the check below, before the walk has
            // reached its target.
            StopRequested() = false;
            // Done once per request. Note-offs are skipped while seeking, so a note sounding now
            // would otherwise miss its end and hang.
            if (seekRelease_.exchange(false)) {
                workers_->ReleaseChannelNotes(255, false);
                AllVSTiNotesOff(0);
            }
            // A rewind clears only GoToStart. GoToWhenNow stays set, so the next turn takes the
            // other branch and walks forward from event 0.
            if (GoToStart) {
                // The seconds are added up again event by event during the walk, tempo changes
                // included, so they fit the target when it is reached.
                run.SongSeconds = 0;
                ctx_.Channels.CPortaCtrl.fill(0);
                GoToStart = false;
                WaveOutFromFirstBlock();
                NextEvent = 0;
                currentTick_ = MergedEvents[0]->When;
                clock_.Restart(currentTick_);
                EventDelay = 0;
                workers_->DisposeAllNotes();
                AllVSTiNotesOff(0);
                // The seek goes on from the first event: one at the target ends it before it
                // is applied, so its beat clicks and the time to the next event is rendered.
                continue;
            } else {
                // Events before the target are applied without rendering; the render goes on
                // from the first one at or after it.
                clock_.Restart(currentTick_);
                // Drops the delay worked out after the previous event, so the time passed over is
                // not rendered.
                EventDelay = 0;
                // With a target of 960 and events at 0, 480 and 960, the first two are applied as
                // seeking; at the third the flag falls first, so it is applied like any played
                // event.
                if (MergedEvents[size_t(NextEvent)]->When >= GoToWhenPos) {
                    GoToWhenNow = false;
                    run.BlockStartSample = INT_MAX;
                    RepositionFollow(currentTick_);
                    Host().SeekDone(currentTick_);
                }
            }
        } else if (EventDelay > 0) {
            const auto t0 = Clock::now();
            RenderBlock();
            tproc1 += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            // A seek that arrives during the block makes RenderBlock break off early. The event is
            // not due yet, so the loop turns to the seek first.
            if (GoToWhenNow) continue;
        }
        if (run.AppTerminating || StopRequested()) break;
        StartFadeOut();

        TrackDataRec* E = MergedEvents[size_t(NextEvent)];
        const bool pastStop = stopMarkSwitch_ && song.PlayRangeStop > 0;
        bool endOfPass = false;
        if (!ExecLoop && LastEventEx > 0 && NextEvent > LastEventEx) {
            run.PlayEnding = true;
            endOfPass = true;
        } else if (pastStop && E->When > song.PlayRangeStop && NextEvent < LastEvent) {
            run.PlayEnding = true;
            StoppedAtMark = true;
            endOfPass = true;
        } else {
            Dispatch(E);
            if (E->Ctrl == kEndMark || NextEvent >= LastEvent) {
                endOfPass = true;
            } else if (pastStop && E->When >= song.PlayRangeStop) {
                StoppedAtMark = true;
                endOfPass = true;
            }
        }
        if (endOfPass) {
            // Another loop skips the advance below, so NextEvent is used as LoopAtEndOfPass left
            // it.
            if (!EndOfPass()) break;
            continue;
        }

        // Advance to the next event: the frames up to its exact time at the current tempo and
        // speed.
        ApplyAutoVol();
        // Stays inside the list, because reaching LastEvent has already ended the pass above.
        ++NextEvent;
        const int32_t tick = MergedEvents[size_t(NextEvent)]->When;
        EventDelay = 0;
        // Events sharing a tick keep a delay of 0 and are applied at the same frame, in list
        // order.
        if (tick > currentTick_) {
            const float factor = LiveValues().TempoFactor;
            // The send-out thread times its events by the same factors, from the same ticks.
            if (factor != tempoFactor_) tempoFactors_.Append(factor, currentTick_);
            tempoFactor_ = factor;
            const double before = clock_.Exact();
            EventDelay = clock_.Advance(tick, factor);
            run.SampleCounter += EventDelay;
            // Seconds grow by the exact clock difference, not by the whole frames in EventDelay.
            // For an event 459.375 samples on, the fraction is counted as well, so rounding does
            // not add up over a long song.
            run.SongSeconds = run.SongSeconds + (clock_.Exact() - before) / run.SamplesPerSec;
        }
        currentTick_ = tick;
        if (MergedEvents[size_t(NextEvent)]->Ctrl == kEndMark) {
            // While looping, the stretch between the last event and the end mark is left out, so
            // the pass ends without a gap.
            if (LiveValues().LoopChecked) EventDelay = 0;
            // Set before that last stretch is rendered; Stop is ignored from here on.
            run.PlayEnding = true;
        }
    }
    EndOfLoop();
}

// The end of a pass through the play range: another loop, or the end of the render.
bool TRender::EndOfPass() {
    // LoopAtEndOfPass is asked only if looping is on and no stop is pending. On refusal the stop
    // request is raised, which also keeps RenderBlock from rendering further pieces.
    if (StopRequested() || !ExecLoop || !LoopAtEndOfPass()) {
        StopRequested() = true;
        return false;
    }
    return true;
}

void TRender::EndOfLoop() {
    // The send-out and follow threads end before the notes and workers are taken down. The follow
    // thread must be gone before the merged list is.
    if (sendOut_) sendOut_->Terminate();
    EndFollow();
    RenderSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
    if (workers_) {
        workers_->ReleaseChannelNotes(255, false);
        workers_->DisposeAllNotes();
        workers_->Terminate();
    }
    AllVSTiNotesOff(0);
    vstis_.Release();
    WaveOutPause();
    ctx_.PlayNotesTerminate = true;
}

// Sorts out by track who plays the event: an external port, a VST instrument or the voices here.
// While seeking, notes and metronome clicks are skipped but controllers, programs, pitch wheel and
// tempo are applied, so the channels reach the target in the state that playing would have given
// them.
void TRender::Dispatch(TrackDataRec* E) {
    SongGlobals& song = Song();
    const bool seeking = GoToWhenNow;
    const int chnl = E->Chnl;
    TrackInfoRec* track = nullptr;
    // These three kinds leave track null, so their cases below must not use it.
    if (E->Ctrl != kBeat && E->Ctrl != kEndMark && E->Ctrl != kMeta) {
        if (E->Trck < 1 || E->Trck > 255) return;
        track = &song.TrackInfo[E->Trck];
        // External MIDI ports play their tracks elsewhere.
        if (track->MidiOutPort > 0) return;
        if (track->VSTInstrument) {
            const bool note = E->Ctrl == kNoteOn || E->Ctrl == kNoteOff;
            if (E->Ctrl == kController && E->Note == 64 && E->Vel == kClosingPedal) {
                // The render's closing record: a plain pedal-off on the track's channel.
                TrackDataRec off = *E;
                off.Vel = 0;
                off.Chnl = track->MidiChnl;
                if (track->VSTIEventsIx >= 0) HandleVSTIEvent(&off, *track);
                return;
            }
            // Held back from the instrument are silent events, controller numbers above 127,
            // program changes on a locked track, and notes while seeking or on a track that is not
            // playing.
            if (track->VSTIEventsIx >= 0 && !E->Silent &&
                !(E->Ctrl == kController && E->Note > 127) &&
                !(E->Ctrl == kProgramChange && track->VSTILockedProg) &&
                !(note && (seeking || !track->Play)))
                HandleVSTIEvent(E, *track);
            // Returns even if nothing was sent, so the voice model does not play a VST track.
            return;
        }
        if (!ValidChannel(chnl)) return;
    }
    const bool beyondStop =
        stopMarkSwitch_ && song.PlayRangeStop > 0 && E->When >= song.PlayRangeStop;
    const bool toWindows = !waveOutLine && !testMode && !LiveValues().ChangingLayout;
    ChannelState& cs = ctx_.Channels;
    switch (E->Ctrl) {
    case kNoteOff: {
        if (seeking) break;
        TrackDataRec* on = static_cast<NoteOffRec*>(E)->NoteOn;
        if (!on || !on->E || on->E->WTRz.empty() || E->When < song.PlayRangeStart || !track->Play)
            break;
        // Only a key still down is released; one already up or cut short keeps its state.
        if (on->E->WKeyState == KEY_DOWN) workers_->TurnKeyOff(on, true);
        cs.CPortaCtrl[size_t(chnl)] = E->Note;
        // A voice caught in mid-glide replaces the key stored above with the pitch it has got to:
        // if key 67 ends while its glide has reached 64, 64 is kept. With several gliding voices
        // the last valid one counts.
        for (const WNoteWaveRec* v : on->E->WTRz)
            if (v && v->WPortamentoCount0 != 0 && v->WscaleTuning > 0) {
                const int n = PortamentoNoteReached(*v);
                if (n >= 0 && n < 128) cs.CPortaCtrl[size_t(chnl)] = uint8_t(n);
            }
        break;
    }
    case kNoteOn: {
        if (seeking || E->Silent || E->When < song.PlayRangeStart || beyondStop || !track->Play)
            break;
        // A note still sounding from an earlier pass gives way to its new start.
        if (E->E) workers_->DisposeEvent(E);
        RPresetData* preset = Presets[size_t(chnl)];
        const int voices = preset ? CreateWave(E, preset, true, nullptr) : 0;
        if (voices > 0 && E->E) {
            // Each note that gets voices puts the channel's pressure back to a factor of 1, so an
            // earlier pressure event does not carry over to it.
            workers_->Controllers().SetController(cs.CChnlPress, chnl, true, 1.0f, 127);
            if (E->WExclusiveClass != 0)
                CheckClass(E);
            else
                CheckLegatoAndOverlapp(E);
            if (CheckNumVoices1(E)) {
                // Adoption marks the key down; a note cut short by the next one stays so.
                const bool cutShort = E->E->WKeyState == KEY_SHORT;
                workers_->AddNewNote(E);
                if (cutShort && E->E) E->E->WKeyState = KEY_SHORT;
            } else {
                // Refused by the voice limit: the voices just created were not handed to the
                // workers, so they are disposed of here.
                workers_->DisposeEvent(E);
            }
        } else {
            if (E->E) workers_->DisposeEvent(E);
            if (cs.CPortamento[size_t(chnl)]) cs.CPortaCtrl[size_t(chnl)] = E->Note;
        }
        break;
    }
    case kKeyPressure:
        if (!E->Silent && !beyondStop) ChangeAftertouch(chnl, E->Note, E->Vel);
        break;
    case kController: {
        if (E->Silent || beyondStop) break;
        if (E->Note == 64 && E->Vel == kClosingPedal) {
            // The closing record lifts the hold pedal of every channel.
            cs.CHoldPedal.fill(false);
            workers_->ReleaseChannelNotes(255, true);
            break;
        }
        workers_->Controllers().ApplyController(E, chnl, E->Note, false, E->Vel);
        // Tested after the controller has been applied, so an event that switches portamento off
        // or sets its time to 0 also clears the stored key.
        if (!(cs.CPortamento[size_t(chnl)] && cs.CPortaTime[size_t(chnl)] != 0))
            cs.CPortaCtrl[size_t(chnl)] = 0;
        if (toWindows &&
            (E->Note == 0 || E->Note == 7 || E->Note == 8 || E->Note == 10 || E->Note == 32))
            Host().ControllerChanged(E->Trck, E->Note, E->Vel);
        break;
    }
    case kProgramChange: {
        // A track with fewer than two programs has nothing to switch to, and an index past the
        // list is ignored.
        if (E->Silent || beyondStop || track->Progs.size() < 2 || E->Pointr >= track->Progs.size())
            break;
        const uint16_t ix = uint16_t(E->Pointr);
        track->DefPreset = track->Progs[ix].DefPreset;
        currMidiProg[E->Trck] = ix;
        track->currProg = ix;
        // A closed gate holds the render thread here, and the channel's preset is looked up and
        // replaced only once it opens.
        WaitForPreset.Wait();
        Presets[size_t(chnl)] = StartFindPreset(E->Trck, ix);
        if (!seeking && toWindows) Host().ProgramChanged(E->Trck, ix);
        break;
    }
    case kChannelPressure:
        if (!E->Silent && !beyondStop) ChannelPressure(chnl, E->Vel);
        break;
    case kPitchBend:
        if (E->Silent || beyondStop) break;
        // In a pitch bend record the Tempo field carries the wheel value. With a range of 0 the
        // value is stored but no voice needs retuning.
        cs.CPitchWheel[size_t(chnl)] = ScalePitchWheel(E->Tempo);
        if (cs.PitchRange[size_t(chnl)] != 0) RetunePitchWheel(chnl);
        break;
    case kBeat: {
        RenderRunState& run = RunState();
        E->BeatTime = float(run.SongSeconds.load());
        TakeCpuSample(E);
        if (!waveOutLine && !LiveValues().ChangingLayout) {
            Host().LevelsPlayed(Levels());
            if (!testMode) Host().PositionChanged();
        }
        Host().BeatPlayed(E->NLength, E->Note);
        // With the speakers followed, the follow thread sets the beat as it is heard.
        if (!followRef_.load()) {
            EventTime = {E->BeatTime, E->Pointr - 1, uint32_t(E->When)};
            beatSeconds_ = E->BeatTime;
            beatTick_ = E->When;
        }
        if (!E->Silent && !beyondStop && !seeking) MetronomeBeat(E);
        break;
    }
    case kMeta: {
        // 0x51 is the MIDI set-tempo event, in microseconds per quarter note. Zero or less is
        // ignored, as the clock would then stand still or run backwards.
        if (E->Note == 0x51 && E->Tempo > 0) SetTempo(E->Tempo);
        // Sung lyrics for the MP3 file; karaoke control texts are silent.
        const TPoolTexts& texts = song.MidiIO->TextMessages;
        if (output_ && E->Note == song.MidiIO->LyricsNote && !E->Silent && E->Pointr < texts.size())
            output_->AddLyric(texts[E->Pointr].Text, RunState().SongSeconds);
        break;
    }
    default:
        break;
    }
}

void TRender::SetTempo(int32_t tempo) {
    if (!waveOutLine && !testMode && !LiveValues().ChangingLayout) Host().TempoChanged(tempo);
    // Going from 500000 to 250000 halves the samples per tick. The frames up to this event were
    // counted at the old tempo; the delay to the next one is worked out after Dispatch and uses
    // the new.
    samplesPerTick = double(tempo) * samplesPerTickFactor;
    clock_.SetSamplesPerTick(samplesPerTick);
    Song().CurrentTempo = tempo;
    SetVstTimeInfoTempo(tempo);
}

float ChannelPressureGain(int value) {
    // 127 gives 76 + 50 = 126, a factor of 1.26; 1 gives 1 + 50 = 51, so 0.51. The factor
    // therefore jumps from 1.1 to about half between 0 and 1.
    const int q = value > 0 ? int(std::nearbyint(value * 0.6)) + 50 : 110;
    return float(q) / 100;
}

void TRender::ChannelPressure(int chnl, int value) {
    workers_->Controllers().SetController(ctx_.Channels.CChnlPress, chnl, true,
                                          ChannelPressureGain(value), uint8_t(value));
}

void TRender::ChangeAftertouch(int chnl, int key, int value) {
    engine::ChangeAftertouch(ctx_.Channels, chnl, key, value,
                             [this](int c, int k) { return KeySounds(*workers_, c, k); });
}

void TRender::UpdateAfterTouch() {
    // Takes the length of the piece just rendered, so RenderBlock must call it before it moves
    // FillStart on.
    engine::UpdateAfterTouch(ctx_.Channels, FillEnd - FillStart, ChannelHasNoteData);
}

// Every sounding voice of the channel follows the new wheel position through its modulators.
void TRender::RetunePitchWheel(int chnl) {
    workers_->RetunePitchWheel(chnl);
}

void TRender::CheckClass(TrackDataRec* E) {
    engine::CheckClass(*workers_, E);
}

void TRender::CheckLegatoAndOverlapp(TrackDataRec* E) {
    const OverlapRules rules{float(samplesPerTick), settings_.OverlappingNotes,
                             ctx_.Channels.CLegato[size_t(E->Chnl)], Song().MidiIO->PPQN};
    // The span includes the event at LastEvent. NextEvent is still the index of E here, because
    // the loop raises it only after Dispatch returns.
    engine::CheckLegatoAndOverlapp(std::span(MergedEvents).first(size_t(LastEvent) + 1), NextEvent,
                                   E, rules, legatoSilenced_);
}

} // namespace tv::engine
