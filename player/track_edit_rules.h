// The Track Edit panel's rules without windows: which tracks a value reaches, the values'
// texts, the pitch-shift quality and the effect bus of a track's channel, and which of the
// panel's sound buttons a track can use.
#pragma once
#include "player/mixer_values.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

struct TrackInfoRec;

// The panel's label of a value: "%.2f" of volume x 0.01, pan and transpose as numbers, "%.2f"
// of velocity dynamics / 51, "%d%%" of the low-pass amount in percent (half to even).
std::string TrackEditText(MixerKind kind, int value);

// The tracks a bar reaches, in track order: every track with a mixer strip that is selected
// (for volume: counted selected by the grid's rule), or every track with a strip when the
// change applies to all tracks.
std::vector<int> TrackEditTargets(MixerKind kind, bool applyToAll,
                                  const std::function<bool(int track)>& hasStrip,
                                  const std::function<bool(int track)>& volumeSelected);

// Writes the value into the targets; transpose leaves tracks on percussion channels. The
// tracks changed and those whose pan changed.
MixerChange ApplyTrackEditValue(MixerKind kind, int value, const std::vector<int>& targets);

// "Normal (faster)" (0) or "Perfect Pitch (PPS; slow)" (1) into every track with notes and
// no VST instrument that is selected, or every such track; the tracks changed.
std::vector<int> SetPitchQuality(int quality, bool applyToAll);

// The bus list: "None", "Bus 1" .. "Bus 16".
std::vector<std::string> BusItems();
// The bus of a selected track's channel: for each selected track with notes and a channel
// whose entry differs, every track with notes on that channel, or with a channel and the same
// VST instrument, gets its channel's entry. True when an entry changed.
bool AssignChannelBus(int bus, std::array<int32_t, 64>& buses);

// The sound buttons a track can use: "VST Instr.", "SoundFont" and "Preset" without audio
// data, with a channel and no MIDI out port; "MIDI Out" without audio data, with a channel.
struct TrackEditButtons {
    bool Sounds = false;
    bool MidiOut = false;
};
TrackEditButtons DecideTrackEditButtons(const TrackInfoRec& ti);

} // namespace tv
