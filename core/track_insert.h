// The model half of "New track": where a new MIDI track goes in the table, its copy of the
// focused track (filtered by key ranges) or its empty start events, and its channel.
#pragma once
#include "core/key_ranges.h"

#include <string>
#include <vector>

namespace tv {

// Grows the table by one MIDI track placed after the last MIDI track with notes (after the
// last MIDI track when none has notes). Later tracks move up one place: their OrigTrack and
// the ParentTrack of layers that name a moved track follow. The new entry is a default track.
// Its number, or 0 when the table is full.
int InsertMidiTrackEntry();

// Entry n becomes a copy of the source track without events, plug-in, audio, parent or
// controls, named "n: copy of source", with its own programs.
void CopyTrackRecord(int source, int n);
// Copies the source's events to track n on n's DefMidiChnl: everything when copyAll, else
// every event that is no note plus the notes in the ranges. NumNotes = the copied notes
// (the source's count when everything was copied).
void CopyTrackEvents(int source, int n, bool copyAll, const std::vector<KeyRange>& ranges);

// The start events of an empty track at tick 0: program change, volume 100, pan 64.
void AddEmptyTrackEvents(int n, int program);

// The channel of a new track: the first free one of slot 0 (9 only for percussion); none free
// -> the message and channel 0. MidiChnl, DefMidiChnl and HasProgChange are set.
int GiveNewTrackChannel(int n, bool percussion);

extern const char* const kNoFreeChannelText;

} // namespace tv
