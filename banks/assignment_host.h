// What the sound-source assignment asks of the windows and of other subsystems, split by owner:
// song state, the grid, the preset displays, the preset chooser and the dialogs, the renders,
// the registered plug-ins, the override table and the play command. Every call has a headless
// default (dialogs cancelled, nothing shown, no plug-ins, the program's override table).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;
class TVSTPlugin;
struct RPresetData;

// What the preset chooser is given and gives back.
struct PresetChoice {
    TSf2Riff* Bank = nullptr;
    int BankNum = 0;
    int Preset = 0;
    int Channel = 0;
    int Track = 0;
};

// The sound-source file dialog: assigning a file to a track, choosing the default SoundFont
// (no preset list), choosing several files at once.
struct Sf2DialogRequest {
    std::string Caption;
    std::string FileName;
    int Bank = 0;
    int Preset = 0;
    bool ShowPresets = true;
    bool DefaultSoundFont = false; // the default SoundFont is being chosen
    bool MultiSelect = false;
    // The docked keyboard picks a note: it shows the last pressed note (Note first, 0: none)
    // and the open button reads "Select".
    bool PickNote = false;
    int Note = 0;
};
struct Sf2DialogResult {
    bool Ok = false;
    std::string FileName;
    int Bank = 0; // the bank:preset selected when the dialog closed (also on Cancel)
    int Preset = 0;
    std::vector<std::string> Files; // every selected file when several may be chosen
    int Note = 0;                   // the keyboard's last pressed note when a note was picked
};

// The "Assign file" dialog: rgAssignTo 0 "The whole track", 1 "Current program change only",
// 2 "From current program to the end"; cbToWholeTrack "Always assign to the whole track when
// all program changes are the same".
struct AssignFileChoice {
    int AssignTo = 0;
    bool ToWholeTrack = false;
};

// A plug-in found among the open instances, with its editor's check boxes.
struct OpenPluginInfo {
    TVSTPlugin* Plugin = nullptr;
    int Instance = 0;
    bool MustBeChnlZero = false; // "Force to MIDI channel 0"
    bool LockedProg = false;     // "Lock program (no MIDI)"
};

// An answer of the override table for bank:preset of the default SoundFont: 0 none, above 0
// a sound file (FileName; Bank and Preset may change), below 0 a VST instrument (FileName).
struct OverrideAnswer {
    int Result = 0;
    int Bank = 0;
    int Preset = 0;
    std::string FileName;
};

// The song's state as the assignment reads it (the main window's).
class AssignSongHost {
public:
    virtual ~AssignSongHost() = default;
    virtual bool HasArrangement() { return false; }
    virtual bool FileLoading() { return false; }
    virtual bool PlayListRunning() { return false; }
    // Drum channels of the options: 0..127 and in the set.
    virtual bool IsDrumChannel(int channel) { return channel == 9; }
    // The bank named after the MIDI file, when there is one.
    virtual TSf2Riff* SongBank() { return nullptr; }
    virtual void ArrHasChanged() {}
};

// The track grid. The defaults read the track table.
class AssignGridHost {
public:
    virtual ~AssignGridHost() = default;
    virtual int FocusedTrack() { return 0; }
    virtual bool IsTrackSelected(int track);
    virtual void SelectGridRow(int /*track*/) {}
    virtual void RepaintGridRow(int /*track*/) {}
    virtual void RepaintGrid() {}
    virtual bool HasGridRow(int track);
};

// Where a track's preset shows: the VU meters, the preset buttons, the keyboard, the
// GigaSampler dimensions, the Synth page and its Layers tab.
class PresetDisplayHost {
public:
    virtual ~PresetDisplayHost() = default;
    virtual void ShowVuPreset(int /*track*/) {} // the VU-meter window's preset display
    // The Synth page: "Instruments" gives way to "Preset data".
    virtual void LeaveInstrumentsTab() {}
    // Preset buttons of the main window and the track editor ("SF2 Preset").
    virtual void SetPresetButtons(const std::string& /*caption*/) {}
    // The floating on-screen keyboard's caption, when it floats.
    virtual void KeyboardCaption(const std::string& /*caption*/) {}
    virtual void ShowGigaDimensions(int /*track*/) {}
    // Layers tab: its current preset; showing one (null clears); refresh when the Synth page
    // shows it.
    virtual RPresetData* LayersPreset() { return nullptr; }
    virtual void ShowLayersPreset(RPresetData* /*preset*/, int /*layer*/) {}
    virtual void RefreshLayers(int /*track*/) {}
};

// The preset chooser and the assignment's dialogs. The defaults cancel.
class AssignDialogHost {
public:
    virtual ~AssignDialogHost() = default;
    // Preset chooser: close it; modal choice (false = nothing chosen); open it for a track.
    virtual void ClosePresetChooser() {}
    virtual bool ChoosePreset(PresetChoice& /*choice*/) { return false; }
    virtual void OpenPresetChooser(int /*track*/) {}
    virtual Sf2DialogResult SoundFontDialog(const Sf2DialogRequest& request);
    virtual AssignFileChoice AssignFileDialog(int /*track*/) { return {}; }
};

// The renders: running state and the new-preset hand-over.
class AssignRenderHost {
public:
    virtual ~AssignRenderHost() = default;
    virtual bool SongRenderRunning() { return false; }
    virtual bool LiveRenderRunning() { return false; }
    virtual void NewPreset(int /*track*/) {}
};

// Plug-ins: the registered instrument list; assigning one to a track (editor on program,
// stored programs loaded; null when it failed); "Automatically assign the VST instrument to
// all tracks with the same Midi Channel"; dropping a track's instrument; the open instance of
// a library; whether the Synth Rack still knows an instrument; its editor. The defaults: no
// plug-ins.
class AssignPluginHost {
public:
    virtual ~AssignPluginHost() = default;
    virtual bool VstRegistered(const std::string& /*file*/) { return false; }
    virtual TVSTPlugin* AssignVstInstrument(int /*track*/, const std::string& /*file*/,
                                            int /*program*/) {
        return nullptr;
    }
    virtual bool AssignVstToAll() { return false; }
    virtual void DropVSTInstrument(int track);
    virtual std::optional<OpenPluginInfo> FindOpenPlugin(const std::string& /*file*/,
                                                         int /*instance*/) {
        return std::nullopt;
    }
    virtual bool VstKnown(const TVSTPlugin* /*plugin*/) { return true; }
    virtual void ShowVstEditor(int /*track*/) {}
};

// The override table: bank:preset of the default SoundFont, and the replacement of a track's
// program for a file that cannot be opened (empty: none). The defaults ask the program's
// override table (Overrides()).
class AssignOverrideHost {
public:
    virtual ~AssignOverrideHost() = default;
    virtual OverrideAnswer Override(int track, int bank, int preset);
    virtual std::string OverrideReplacement(int track, int bank, int preset);
};

// The play command: the three play buttons' tags, MIDI input, and the play request's state.
class AssignPlayHost {
public:
    virtual ~AssignPlayHost() = default;
    virtual void ResetPlayButtons() {}
    virtual bool MidiInputOn() { return false; }
    virtual void SwitchMidiInput() {}
    virtual void EndPlayRequest() {} // destination and play-list mode 0, busy flag cleared
    // Runs the assignment's PlayEnded after the current event (headless: nothing to do).
    virtual void PostPlayEnded() {}
};

// What the assignment asks of the windows and other subsystems, one slice per owner; a slice
// that is null takes its headless default.
struct AssignmentHost {
    AssignSongHost* Song = nullptr;
    AssignGridHost* Grid = nullptr;
    PresetDisplayHost* Display = nullptr;
    AssignDialogHost* Dialogs = nullptr;
    AssignRenderHost* Renders = nullptr;
    AssignPluginHost* Plugins = nullptr;
    AssignOverrideHost* Overrides = nullptr;
    AssignPlayHost* Play = nullptr;

    AssignSongHost& SongHost() const;
    AssignGridHost& GridHost() const;
    PresetDisplayHost& DisplayHost() const;
    AssignDialogHost& DialogsHost() const;
    AssignRenderHost& RendersHost() const;
    AssignPluginHost& PluginsHost() const;
    AssignOverrideHost& OverridesHost() const;
    AssignPlayHost& PlayHost() const;
};

} // namespace tv
