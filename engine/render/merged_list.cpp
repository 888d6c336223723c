// The merge of the song's tracks into one list of events in tick order, with the render's
// own note-offs, beats, closing hold-pedal record and end mark.
#include "engine/render/merged_list.h"

#include "core/song.h"
#include "engine/run_state.h"
#include "platform/format.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tv::engine {

// Carries the beat grid from one AddBeats call to the next: beats up to Last are already in the
// list and Next is the first one still missing.
struct TMergedList::BeatState {
    uint32_t Beat = 1;   // running beat number
    int32_t Bar = 1;     // bar number
    int BeatInBar = 0;   // beats of the current bar already appended
    int32_t Next = 0;    // tick of the next beat
    int32_t Last = -1;   // tick of the last beat appended
    float Length = 480;  // beat length in ticks
    int BeatsPerBar = 4; // beats per bar in force
    // Time-signature entries still ahead (several signatures only).
    const std::vector<TBarsBeats>* Signatures = nullptr;
    // Entry 0 is applied when Build sets the grid up, so Build starts this at 1.
    size_t NextSignature = 0;
};

namespace {

// Note-offs stored in a track fall to the default and are dropped, because Build makes its own
// from each note's length.
bool Taken(uint8_t status) {
    switch (status) {
    case kNoteOn:
    case kKeyPressure:
    case kController:
    case kProgramChange:
    case kChannelPressure:
    case kPitchBend:
    case kMeta:
        return true;
    default:
        return false;
    }
}

// The denominator counts against a whole note of four quarters: at 480 ticks per quarter, 8 gives
// 240 and 4 gives 480. Zero or less falls back to a quarter.
float BeatTicks(int32_t ppqn, int denominator) {
    return denominator > 0 ? float(ppqn) * 4 / float(denominator) : float(ppqn);
}

bool IsVstTrack(const TrackInfoRec& t) {
    return t.VSTInstrument != nullptr;
}

} // namespace

// Events keeps raw pointers to these records, so they live in a deque, whose emplace_back leaves
// existing elements where they are.
TrackDataRec& TMergedList::Own() {
    own_.emplace_back();
    return own_.back();
}

// Appends each beat still missing up to and including tick. With Next 480 and Length 480, tick
// 1000 adds beats at 480 and 960 and leaves Next at 1440; a second call with the same tick adds
// nothing. Callers run it before pushing their own event, so a beat comes ahead of the events on
// its tick.
void TMergedList::AddBeats(BeatState& b, int32_t tick) {
    while (b.Next <= tick) {
        // A new time signature starts at its own tick with its own bar size; a bar left
        // incomplete before it ends there.
        if (b.Signatures && b.NextSignature < b.Signatures->size() &&
            b.Next >= (*b.Signatures)[b.NextSignature].When) {
            b.BeatsPerBar = std::max<int>(1, (*b.Signatures)[b.NextSignature].BeatsPerBar);
            ++b.NextSignature;
            if (b.BeatInBar != 0) {
                b.BeatInBar = 0;
                ++b.Bar;
                LastBarWhen = b.Next;
            }
        }
        TrackDataRec& beat = Own();
        beat.When = b.Next;
        beat.Ctrl = kBeat;
        beat.Chnl = -1; // 255
        beat.Trck = 1;
        beat.Pointr = b.Beat;
        beat.NLength = b.Bar;
        // Note is one byte, so beats past the 256th of a very long bar stay at 255 instead of
        // wrapping to 0.
        beat.Note = uint8_t(std::min(b.BeatInBar, 255));
        Events.push_back(&beat);
        b.Last = b.Next;
        ++b.Beat;
        if (++b.BeatInBar >= b.BeatsPerBar) {
            b.BeatInBar = 0;
            ++b.Bar;
            LastBarWhen = b.Next;
        }
        b.Next = int32_t(std::lround(double(b.Next) + b.Length));
        if (b.Next <= b.Last) b.Next = b.Last + 1; // a zero-length beat never stalls the walk
    }
}

// Settings, Presets and ChannelHasNoteData in ctx must be set; the callbacks may be empty. The
// list points into the song's tracks and Build writes to their events, so the track data must
// neither move nor be freed while the list is in use. The Clear below gets no callback, so render
// data of an earlier list must be freed beforehand.
bool TMergedList::Build(MergeContext& ctx) {
    Clear();
    SongGlobals& song = Song();
    TMidiIO& io = *song.MidiIO;
    const RenderSettings& settings = *ctx.Settings;
    ChannelPresets& presets = *ctx.Presets;
    ChannelFlags& hasNotes = *ctx.ChannelHasNoteData;
    const int numTracks = std::clamp(song.NumTracks, 0, 255);
    const bool several = io.MultipleTimeSignatures && !io.TimeSignature.empty();

    // Track selection: cursors of the tracks read, and their events counted.
    std::vector<size_t> cursor(size_t(numTracks) + 1, SIZE_MAX);
    std::vector<size_t> progCursor(size_t(numTracks) + 1, 0);
    size_t counted = 0;
    for (int t = 1; t <= numTracks; ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track.numProgs = uint16_t(track.Progs.size());
        // A skipped track keeps SIZE_MAX as its cursor, the same value that later marks a track
        // read to its end, so the loops below need one test for both.
        if (track.Data.empty() || !track.Active || (IsVstTrack(track) && track.MidiChnl < 0))
            continue;
        cursor[size_t(t)] = 0;
        counted += track.Data.size();
        if (track.MidiChnl >= 0 && !presets[size_t(track.MidiChnl)])
            presets[size_t(track.MidiChnl)] = ctx.FindPreset ? ctx.FindPreset(t, 0) : nullptr;
    }
    // Two entries per event leave room for a note and its note-off. This is an upper estimate for
    // the reserve and the progress figure, not a limit on the list.
    Capacity = size_t(std::max(0, ctx.BeatTableEntries)) + 2 * counted;
    Events.reserve(Capacity + 16);

    BeatState b;
    b.Length = BeatTicks(io.PPQN, several ? io.TimeSignature.front().BeatLen : io.BeatSize);
    b.BeatsPerBar = std::max<int>(1, several ? io.TimeSignature.front().BeatsPerBar : io.BarSize);
    if (several) {
        b.Signatures = &io.TimeSignature;
        b.NextSignature = 1;
    }
    LastBarWhen = 0;
    BeatsPerBar0 = io.BarSize;

    // One note-off per note, sorted by tick.
    size_t notes = 0;
    for (int t = 1; t <= numTracks; ++t)
        if (cursor[size_t(t)] != SIZE_MAX)
            for (const TrackDataRec& e : song.TrackInfo[size_t(t)].Data)
                notes += e.Ctrl == kNoteOn && e.Vel > 0;
    // The exact count matters: NoteOffEvent and offs hold addresses inside this vector, and a
    // reallocation while it fills would leave them dangling. The test here must match the one in
    // the filling loop.
    noteOffs_.reserve(notes);
    for (int t = 1; t <= numTracks; ++t) {
        if (cursor[size_t(t)] == SIZE_MAX) continue;
        for (TrackDataRec& e : song.TrackInfo[size_t(t)].Data) {
            if (e.Ctrl != kNoteOn || e.Vel == 0) continue;
            NoteOffRec& off = noteOffs_.emplace_back();
            // A note at tick 960 with length 240 ends at 1200.
            off.When = e.When + e.NLength;
            off.Ctrl = kNoteOff;
            off.Note = e.Note;
            off.Chnl = e.Chnl;
            off.Trck = uint16_t(t);
            off.NoteOn = &e;
            e.NoteOffEvent = &off;
            if (e.Chnl >= 0) hasNotes[size_t(e.Chnl) & 63] = true;
            if (FirstNoteTick < 0) FirstNoteTick = e.When;
            LastNoteTick = e.When;
        }
    }
    if (ctx.Status) ctx.Status("Sorting events ... wait");
    std::vector<NoteOffRec*> offs;
    offs.reserve(noteOffs_.size());
    for (NoteOffRec& off : noteOffs_)
        offs.push_back(&off);
    // Pointers are sorted rather than records, so the addresses stored in NoteOffEvent stay right.
    // Stability keeps note-offs of the same tick in track order.
    std::stable_sort(offs.begin(), offs.end(),
                     [](const NoteOffRec* a, const NoteOffRec* c) { return a->When < c->When; });

    // The merge.
    int32_t first = INT32_MAX;
    for (int t = 1; t <= numTracks; ++t)
        if (cursor[size_t(t)] != SIZE_MAX)
            first = std::min(first, song.TrackInfo[size_t(t)].Data[0].When);
    if (first != INT32_MAX && first > 0) AddBeats(b, first);

    // Follows the tempo events during the merge; the last value turns the closing two seconds into
    // ticks.
    float samplesPerTick = float(song.CurrentTempo) * ctx.SamplesPerTickFactor;
    size_t nextOff = 0;
    int lastProgress = 0;
    for (;;) {
        const int32_t v = nextOff < offs.size() ? offs[nextOff]->When : INT32_MAX;
        int chosen = 0;
        int32_t best = v;
        for (int t = 1; t <= numTracks; ++t) {
            const size_t c = cursor[size_t(t)];
            if (c == SIZE_MAX) continue;
            const int32_t w = song.TrackInfo[size_t(t)].Data[c].When;
            // The strict comparison settles ties: a note-off goes before a track event of the same
            // tick, so a repeated key is released before it is struck again, and among tracks the
            // lowest number wins.
            if (w < best) best = w, chosen = t;
        }
        if (chosen == 0) {
            if (v == INT32_MAX) break;
            AddBeats(b, v);
            Events.push_back(offs[nextOff++]);
        } else {
            TrackInfoRec& track = song.TrackInfo[size_t(chosen)];
            size_t& c = cursor[size_t(chosen)];
            TrackDataRec& e = track.Data[c];
            // The cursor moves on before the event is judged, so a dropped event cannot be met
            // again.
            if (++c >= track.Data.size()) c = SIZE_MAX;
            bool take = Taken(e.Ctrl) && !(e.Ctrl == kNoteOn && e.Vel == 0);
            const bool vst = IsVstTrack(track);
            if (take && e.Ctrl == kProgramChange) {
                if (!vst && track.MidiChnl >= 0 && ctx.FindPreset)
                    presets[size_t(track.MidiChnl)] = ctx.FindPreset(chosen, int(e.Pointr));
                else if (vst && track.VSTILockedProg)
                    take = false;
            } else if (take && e.Ctrl == kController) {
                if (vst && e.Note == (settings.DefBankCC == 1 ? 32 : 0)) {
                    // Channels 9 and 25 are the percussion channels, counted from 0, of two
                    // 16-channel groups. Their bank is raised to at least 128, but IgnoreBanks
                    // comes after and sets it to 0 there too.
                    if ((e.Chnl == 9 || e.Chnl == 25) && e.Vel < 128) e.Vel = 128;
                    if (track.IgnoreBanks) e.Vel = 0;
                }
                if (e.Note == 10 && track.PanSpreadNoPan) take = false;
            } else if (take && e.Ctrl == kMeta) {
                if (e.Note == 0x51 && e.Tempo > 0) {
                    samplesPerTick = float(e.Tempo) * ctx.SamplesPerTickFactor;
                } else if (e.Note == 0x58) {
                    // The beats before the signature keep the old grid; the grid restarts
                    // at the signature with its beat length.
                    AddBeats(b, e.When - 1);
                    // The denominator is stored as a power of two: 3 means 8, which is 240 ticks
                    // at 480 per quarter. The bound keeps the shift in range, and larger values
                    // count as 4.
                    const unsigned power = (e.Pointr >> 16) & 0xFF;
                    b.Length = BeatTicks(io.PPQN, power <= 15 ? 1 << power : 4);
                    // If a beat already stands on the signature's tick, the grid goes on one beat
                    // later, so that tick does not get two beats.
                    b.Next = b.Last == e.When ? int32_t(std::lround(e.When + b.Length)) : e.When;
                    take = false;
                }
            }
            if (take) {
                AddBeats(b, e.When);
                if (track.MidiChnl >= 0) e.Chnl = track.MidiChnl;
                // Clear hands every note-on with a non-null E to freeNote, so a pointer left from
                // an earlier render must go before PrepareNote can run.
                e.E = nullptr;
                e.Trck = uint16_t(chosen);
                if (e.Ctrl != kMeta) {
                    const size_t p = progCursor[size_t(chosen)];
                    e.Silent = p < track.Progs.size() && track.Progs[p].Silent;
                }
                Events.push_back(&e);
                if (e.Ctrl == kNoteOn) {
                    // Overrides the flag just copied from the program entry, and also undoes a
                    // Silent left on the note by an earlier legato merge.
                    e.Silent = false;
                    if (!vst && track.MidiChnl >= 0) {
                        RPresetData*& preset = presets[size_t(track.MidiChnl)];
                        if (!preset && ctx.FindPreset) preset = ctx.FindPreset(chosen, 0);
                        size_t& p = progCursor[size_t(chosen)];
                        // Steps to the next program entry once its tick is reached: with entries
                        // at 0 and 1920, a note at 1920 already gets the second one's preset.
                        if (p + 1 < track.Progs.size() && track.Progs[p + 1].When <= e.When) {
                            ++p;
                            if (ctx.FindPreset) preset = ctx.FindPreset(chosen, int(p));
                        }
                        if (preset && ctx.PrepareNote) ctx.PrepareNote(&e, preset);
                    }
                }
            }
            // The track closes after its first event beyond the stop tick; note-offs still pending
            // are merged all the same. Zero turns the stop off.
            if (io.FullStopWhen > 0 && e.When > io.FullStopWhen) cursor[size_t(chosen)] = SIZE_MAX;
        }
        if (Capacity > 0) {
            const int progress = int(Events.size() * 100 / Capacity);
            if (progress - lastProgress >= 5) {
                lastProgress = progress;
                if (ctx.Status)
                    ctx.Status(Format("Preparing data for playback ... %d %%", progress));
            }
        }
        // Stopping leaves a partial list without closing records; the next Clear empties it.
        if (StopRequested()) return false;
    }
    if (ctx.Status) ctx.Status("Finalizing ...");

    // Closing records: the hold pedal lifted at the beat after the last note, and the end mark
    // two seconds later (or at once).
    AddBeats(b, io.lastNoteEnd);
    TrackDataRec& pedal = Own();
    // AddBeats has just moved Next past lastNoteEnd, so the pedal lifts strictly after that tick.
    pedal.When = b.Next;
    pedal.Ctrl = kController;
    pedal.Note = 64;
    pedal.Vel = kClosingPedal;
    pedal.Chnl = 0;
    pedal.Trck = 1;
    Events.push_back(&pedal);
    int32_t tail = 0;
    // At 48000 samples per second and 50 samples per tick, two seconds make 1920 ticks.
    if (!settings.StopAtEnd && samplesPerTick > 0)
        tail = int32_t(std::lround(2.0 * settings.SamplesPerSec / samplesPerTick));
    // One tail after the closing beat: counting it again from the last beat of the tail would
    // leave four seconds of silence instead of two.
    AddBeats(b, pedal.When + tail);
    TrackDataRec& end = Own();
    end.When = pedal.When + tail;
    end.Ctrl = kEndMark;
    end.Trck = 1;
    // The number the next beat would get, one above the last beat appended.
    end.Pointr = b.Beat;
    Events.push_back(&end);
    return true;
}

// The order matters: freeNote needs the events still listed, and the unlinking reads the note-ons,
// so the song's tracks must still exist. A note whose NoteOffEvent now points to another record is
// left alone.
void TMergedList::Clear(const std::function<void(TrackDataRec*)>& freeNote) {
    if (freeNote)
        for (TrackDataRec* e : Events)
            if (e->Ctrl == kNoteOn && e->E) freeNote(e);
    for (NoteOffRec& off : noteOffs_)
        if (off.NoteOn && off.NoteOn->NoteOffEvent == &off) off.NoteOn->NoteOffEvent = nullptr;
    Events.clear();
    Events.shrink_to_fit();
    noteOffs_.clear();
    noteOffs_.shrink_to_fit();
    own_.clear();
    FirstNoteTick = LastNoteTick = -1;
    Capacity = 0;
}

} // namespace tv::engine
