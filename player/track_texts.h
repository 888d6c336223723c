// The texts of the track list's cells, from the track table: number, name, channel, MIDI
// program, sound file and preset name. Window-free so that the list's content is tested
// without painting.
#pragma once
#include <array>
#include <string>

namespace tv {

// The 128 General MIDI program names, indexed by program number.
const std::array<std::string, 128>& GMProgramNames();

// Column numbers of the track list.
enum TrackColumn : int {
    colTrack = 0,
    colColor = 1,
    colPlay = 2,
    colName = 3,
    colNotes = 4,
    colChannel = 5,
    colBank = 6,
    colProgram = 7,
    colProgButton = 8,
    colVolume = 9,
    colPan = 10,
    colSoundFile = 11,
    colPreset = 12,
    colVstBus = 13,
    colPitch = 14,
    kTrackColumns = 15,
};

// Header caption of a column.
std::string TrackColumnCaption(int column);
// The text of a track's cell; empty for the columns the list does not fill.
std::string TrackCellText(int track, int column);
// The track's current preset name (it also brings numProgs, currProg, DefPreset and DefBank
// of the track up to date with its current program).
std::string GetCurrPresetName(int track);

// Hands out GridRow to tracks 1..NumTracks: each MIDI track followed by its layer tracks,
// then the audio tracks; others get row 0. Returns the number of rows used.
int AssignGridRows();

} // namespace tv
