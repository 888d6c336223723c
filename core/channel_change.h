// The model half of the channel and program commands of the track grid: moving a track to
// another channel, the bank that follows a change between melodic and percussion channels,
// and the program-change event of the "MIDI Program" command.
#pragma once
#include "core/song_records.h"

namespace tv {

// MIDI tracks other than this one whose DefMidiChnl is chnl.
int OtherTracksOnChannel(int track, int chnl);
// "There already exists one other track for this channel. ..." for a count above 0.
std::string CombineChannelsQuestion(int others);

// MidiChnl := chnl. A first-slot channel (below 16) also moves the track's events on its old
// default channel and its DefMidiChnl: true then (the MIDI data changed).
bool MoveTrackChannel(int track, int chnl);
// The track's DefBank and every program's DefBank.
void SetTrackBanks(int track, uint8_t bank);

// DefPreset of the track and of its current program := program; the program change at the
// current program's tick gets the program. Without one a program change at tick 0 is
// inserted (on DefMidiChnl) and the current program starts at tick 0: true then.
bool SetTrackProgram(int track, uint8_t program);

} // namespace tv
