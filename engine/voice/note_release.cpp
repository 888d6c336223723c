// Releasing notes: a channel's keys, one note's key-off, the fast cut of a note, every note of a
// track, and the per-block count of notes per track.
#include "engine/render/play_notes.h"
#include "engine/run_state.h"
#include "engine/voice/controller_glide.h"
#include "engine/voice/envelopes.h"
#include "platform/log.h"

#include "banks/sf2_riff.h"
#include "core/song.h"

#include <cmath>
#include <exception>

namespace tv::engine {

namespace {

// A voice that note-offs do not release: it plays its sample to the end, or it is a single-WAV
// voice without note-off release.
bool IgnoresKeyOff(const ExtraEventRec& note, const WNoteWaveRec& v) {
    return v.WplaySampleToEnd || (note.WSf2FileType == ftype::Wav && !v.WTriggerNoteOff);
}

} // namespace

// A chnl of 255 stands for all channels. With heldOnly only the notes in KEY_HOLD are released,
// otherwise those with the key down as well.
void PlayNotesWorkers::ReleaseChannelNotes(int chnl, bool heldOnly) {
    try {
        for (TrackDataRec* e : zAllNotes) {
            if (!e || !e->E || e->E->WTRz.empty()) continue;
            if (chnl != 255 && e->Chnl != chnl) continue;
            const TKeyStates s = e->E->WKeyState;
            if (s == KEY_HOLD || (!heldOnly && s == KEY_DOWN)) {
                try {
                    // Passing false leaves the pedal out of the decision, so the note goes to
                    // KEY_UP even while the pedal is down.
                    TurnKeyOff(e, false);
                } catch (...) {
                }
            }
        }
    } catch (...) {
    }
}

void PlayNotesWorkers::TurnKeyOff(TrackDataRec* E, bool fromNoteOff) {
    TurnNoteKeyOff(ctx_, E, fromNoteOff);
}

void TurnNoteKeyOff(RenderContext& ctx, TrackDataRec* E, bool fromNoteOff) {
    try {
        if (!E || !E->E) return;
        ExtraEventRec& note = *E->E;
        // Null entries go first, because the loops below dereference each voice.
        note.WTRz.erase_value(nullptr);
        // A note already released or cut stays as it is, so a second key-off does not restart its
        // release.
        if (note.WTRz.empty() || note.WKeyState == KEY_UP || note.WKeyState == KEY_CUT) return;
        // A single voice that ignores key-off keeps the whole note sounding, so this is settled
        // before the key state changes.
        for (const WNoteWaveRec* v : note.WTRz)
            if (IgnoresKeyOff(note, *v)) return;
        // The channel is checked before it indexes the pedal array; one out of range counts as
        // pedal up.
        const bool pedal =
            E->Chnl >= 0 && E->Chnl < kNumChannels && ctx.Channels.CHoldPedal[size_t(E->Chnl)];
        // Only a note-off for a key still down can turn into a hold. Another note-off under the
        // pedal finds KEY_HOLD and gives KEY_UP.
        note.WKeyState = note.WKeyState == KEY_DOWN && fromNoteOff && pedal ? KEY_HOLD : KEY_UP;
        for (WNoteWaveRec* v : note.WTRz) {
            v->WLevel = 0;
            if (note.WCount == 0) v->WVolEnv.Envelope = 1;
            v->WModEnvIx = 0;
            StartVolEnvRelease(*v);
        }
    } catch (...) {
        ods("- TurnKeyOff: exception");
    }
}

// Without force and with CutShort off this is a plain key-off that disregards the pedal. Otherwise
// the note becomes KEY_CUT, which makes later key-offs and cuts return early, and long releases
// are shortened to CutShortSamples.
void PlayNotesWorkers::CutNote(TrackDataRec* E, bool force) {
    try {
        if (!E || !E->E || E->E->WTRz.empty() || E->E->WKeyState == KEY_CUT) return;
        ExtraEventRec& note = *E->E;
        if (!force && !ctx_.CutShort) {
            TurnKeyOff(E, false);
            return;
        }
        note.WKeyState = KEY_CUT;
        // At least 1, since the length is a divisor below.
        const int length = std::max(ctx_.CutShortSamples, 1);
        const int steps = Tables().EnvDecaySteps;
        for (WNoteWaveRec* v : note.WTRz) {
            if (!v) continue;
            if (!force && IgnoresKeyOff(note, *v)) break;
            TEnvelope& e = v->WVolEnv;
            // Only shortens: a release no longer than length keeps its own length and step.
            if (e.Release > uint32_t(length)) {
                e.Release = uint32_t(length);
                // A positive step counts samples per table step, a negative one table steps per
                // sample: with 1084 table steps, 2168 samples give 2 and 271 samples give -4.
                const double ratio = double(length) / steps;
                e.ReleaseStep = ratio >= 1 ? int32_t(std::lrint(ratio))
                                           : -int32_t(std::lrint(steps / double(length)));
            }
            v->WModEnvIx = 0;
            StartVolEnvRelease(*v);
        }
    } catch (...) {
    }
}

void PlayNotesWorkers::AllTrackNotesOff(int track) {
    const SongGlobals& song = Song();
    if (!ctx_.RenderActive || StopRequested() || track < 1 || track > song.NumTracks || track > 255)
        return;
    // Cleared before the work, so a request that arrives while the notes are being cut stays set.
    ctx_.TrackNotesOff[size_t(track)].store(false, std::memory_order_relaxed);
    try {
        // When the hook returns true, the MIDI output call and the cutting of notes are skipped;
        // AllKeysUp runs either way.
        const bool vst =
            ctx_.Hooks.VstInstrumentNotesOff && ctx_.Hooks.VstInstrumentNotesOff(track);
        if (!vst) {
            if (ctx_.Hooks.NotesOffMidiOut) ctx_.Hooks.NotesOffMidiOut(track);
            // Forced, so the cut also reaches voices that ignore key-off and does not depend on
            // CutShort.
            for (TrackDataRec* e : zAllNotes)
                if (e && e->Trck == track) CutNote(e, true);
        }
    } catch (...) {
    }
    AllKeysUp();
}

void FillModWheelBuf(RenderContext& ctx, int start, int end) {
    for (int ch = 0; ch < kNumChannels; ++ch)
        FillModWheel(ctx.Channels.CModWheel[size_t(ch)], ctx.ModWheelBuf[size_t(ch)].data(), start,
                     end);
}

// Counts one per entry of zAllNotes, however many voices the note has. Entries on track 0 are
// counted but not reported, as the second loop starts at 1.
void PlayNotesWorkers::CountTrackVoices() {
    std::array<int, 256> counts{};
    for (const TrackDataRec* e : zAllNotes)
        if (e && e->Trck <= 255) ++counts[e->Trck];
    SongGlobals& song = Song();
    int sum = 0;
    for (int t = 1; t <= std::min(song.NumTracks, 255); ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        // An audio track sounds no voices; its queue carries the recording level, which the
        // window thread pushes.
        if (ti.AudioData) continue;
        int n = counts[size_t(t)];
        if (ctx_.Hooks.VstNotesHeld) {
            const int held = ctx_.Hooks.VstNotesHeld(t);
            // A negative result keeps the engine's own count, while 0 replaces it.
            if (held >= 0) {
                n = held;
                ti.NumVSTNotesDone = held;
            }
        }
        ti.MaxNotesPlaying.Push(n);
        sum += n;
    }
    // Keeps the highest sum seen so far; audio tracks are not part of it.
    ctx_.MaxNotesPlayingTotal = std::max(ctx_.MaxNotesPlayingTotal, sum);
}

} // namespace tv::engine
