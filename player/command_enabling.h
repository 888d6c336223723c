// Which track and file commands can be used: one decision from the state of the song, the
// render, the focused track and the neighbouring windows. Commands are named
// "<window>.<control>" with the windows Main, TrackEdit, SynthRack and Setup; the list is in
// decision order, so a later entry for the same control wins.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv {

struct CommandInputs {
    int Track = 0; // the focused track (0 or out of range: none)
    int NumTracks = 0;
    bool Effects = false;        // VST effects are known
    bool PreviewPlaying = false; // the file browser plays a preview
    bool HasMidiFile = false;    // MidiFileName is not empty
    bool RenderExists = false;   // a song render or the live renderer exists
    bool Playing = false;        // a song render plays
    bool Recording = false;      // live MIDI input is on
    int AudioOutputPort = -1;    // -2: no audio device
    int ArmedTrack = 0;
    bool XPMode = false;
    bool TrackPageShown = false; // the main page control shows "&4 Plug && Play"
    int SynthPage = 0;           // page index of the Synth page control
    // The focused track.
    bool AudioTrack = false;
    bool HasChannel = false;
    bool MidiOut = false;
    bool MetaOnly = false;
    bool Vsti = false;
};

struct CommandDecision {
    std::vector<std::pair<std::string, bool>> Enabled;
    // Only with a valid track: the preset buttons' caption, the Layers and Splits pages.
    std::string PresetCaption;
    std::optional<bool> LayerPagesShown;
    bool RefillLayers = false;

    // The last decision for a control; nullopt when it is left as it is.
    std::optional<bool> Find(const std::string& name) const;
};

CommandDecision DecideCommands(const CommandInputs& in);

} // namespace tv
