// The entries of a track's program menu: one line per program change of the track with its
// time, MIDI bank and program, and the sound that plays it; at most 50 lines, the rest
// counted in a last line.
#pragma once
#include <string>
#include <vector>

namespace tv {

constexpr int kMaxProgramMenuEntries = 50;

struct ProgramMenuList {
    std::vector<std::string> Captions; // entry j stands for program entry j (tag 100 + j)
    int Count = 0;                     // program entries of the track
    int LeftOut = 0;                   // entries beyond the listed ones
    int Checked = -1;                  // the current entry among the listed ones, -1 none
};

// One entry's text: tick, bar, beat, MIDI bank, program (already +1 when shown from 1), the
// program or drum-kit name, the sound file ("VSTi", or "?") and the preset ("?" when none).
std::string ProgramMenuCaption(int when, int bar, int beat, int bank, int program,
                               const std::string& name, const std::string& source,
                               const std::string& preset);
// The information box for a track with more program changes than the menu lists.
std::string TooManyProgramChangesText(int count);
// The last line when entries were left out.
std::string MoreProgramChangesText(int leftOut);

// The menu of a track of the song; channelsFromOne: program numbers are shown from 1. Brings
// the track's numProgs up to date.
ProgramMenuList ListProgramChanges(int track, bool channelsFromOne);

} // namespace tv
