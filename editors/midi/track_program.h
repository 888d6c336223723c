// A track's instrument chosen in the multi-track copy window: the track's program, its first
// program entry and its first program-change event take the new program.
#pragma once

namespace tv {

class MidiEditModel;

// False when refused (no such track, a render or live input reads the events). A track
// without program entries or program changes changes only what it has.
bool SetTrackProgram(MidiEditModel& model, int track, int program);

} // namespace tv
