// Pasting copied events into a track at the roll's cursor without windows: the source's span,
// the shift-amount captions, the events of every repeat and the paste itself with its undo
// steps and the room it makes first.
#pragma once
#include "core/song_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class MidiEditModel;
class TMidiIO;

// The source's first tick and its end (largest tick + length) in song ticks.
struct PasteSpan {
    int32_t First = 0, End = 0;
};
std::optional<PasteSpan> SourceSpan(const TrackEvents& source, int32_t songPpqn, int32_t srcPpqn);

// "%.3d : %.3d : %.3d".
std::string PositionText(int32_t bar, int32_t beat, int32_t tick);
// The shift amount in bars, beats and ticks as the dialog shows it without whole bars.
std::string ShiftAmountText(int32_t ticks, int32_t ppqn, int32_t beatsPerBar);
// One whole-bar step of the shift amount: up adds a bar, down takes one away (not below 0).
int32_t StepBars(int32_t bars, bool up);

struct PastePlan {
    int Track = 0;
    int32_t Cursor = 0; // where the source's first note lands
    int NoteShift = 0;  // added to every note on, kept within 0..127
    int Repeats = 1;
    int32_t Beat = 1, Tick = 0; // where in its bar each further repeat starts
};

// The events every repeat inserts, in insertion order: the destination's channel, notes
// transposed, ticks in the song's PPQN and placed from the cursor.
TrackEvents PastedEvents(const TrackEvents& source, int32_t srcPpqn, const TMidiIO& io,
                         const PastePlan& plan);

struct PasteRequest : PastePlan {
    bool Insert = false;        // shift the later events first
    bool ShiftAllTracks = true; // ... of every track, else of the destination only
    int32_t ShiftAmount = 0;    // ticks
};

// The paste: undo steps, room made, the events inserted at once, the track analysed. False
// when nothing happened (no MIDI file, editing refused, an invalid track).
bool PasteIntoSong(MidiEditModel& model, const TrackEvents& source, int32_t srcPpqn,
                   const PasteRequest& request);

} // namespace tv
