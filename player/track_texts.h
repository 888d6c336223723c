// The texts of the track list's cells, from the track table: number, name, channel, MIDI
// program, sound file and preset name. Window-free so that the list's content is tested
// without painting.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tv {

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

// What the texts take from other windows and subsystems: output-port names from the options,
// the channel-to-effect-bus table of the song, and the names of VST instruments. The defaults
// show the port number, the main bus and "[VSTi]".
struct TrackTextSources {
    std::function<std::string(int port)> OutPortName;
    const std::array<int32_t, 64>* VstBuses = nullptr;
    // The instrument's display name, and its current program name (may throw).
    std::function<std::string(int track)> VstiName;
    std::function<std::string(int track)> VstiProgramName;
};

// Header caption of a column.
std::string TrackColumnCaption(int column);
// The text of a track's cell; empty for the columns that show no text (colour, play, notes
// and program button).
std::string TrackCellText(int track, int column, const TrackTextSources& sources = {});
// The track's current preset name (it also brings numProgs, currProg, DefPreset and DefBank
// of the track up to date with its current program).
std::string GetCurrPresetName(int track, const TrackTextSources& sources = {});
// A track (for a layer track, its parent) that holds only meta events.
bool SimpleTrack(int track);
// Tracks numbered above the MIDI tracks with a parent.
bool IsLayerTrack(int track);
// Some layer track has this track as its parent (its texts are drawn bold).
bool HasLayerTracks(int track);
// Tracks with a channel on one of the percussion channels.
bool IsPercussionTrack(int track);

// Hands out GridRow to tracks 1..NumTracks: each MIDI track followed by its layer tracks,
// then the audio tracks; others get row 0. Returns the number of rows used.
int AssignGridRows();

} // namespace tv
