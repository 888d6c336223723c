/*
 * Turns a snapshot of the player's state into a list of control names with flags, without touching
 * a window itself. DecideCommands only appends to the list, and Find reads it back by name. A
 * control can therefore end up enabled, disabled or absent, and absent means its present state is
 * kept. Without a valid track the decision ends early, after the effects buttons and a fixed list
 * of disabled controls.
 */
#include "player/command_enabling.h"

namespace tv {

// Scans to the end instead of stopping at the first match, because the last entry for a name is
// the one that counts.
std::optional<bool> CommandDecision::Find(const std::string& name) const {
    std::optional<bool> result;
    for (const auto& [control, enabled] : Enabled)
        if (control == name) result = enabled;
    return result;
}

CommandDecision DecideCommands(const CommandInputs& in) {
    CommandDecision d;
    auto set = [&d](std::initializer_list<const char*> names, bool enabled) {
        for (const char* name : names)
            d.Enabled.emplace_back(name, enabled);
    };
    const bool noPreview = !in.PreviewPlaying;
    const bool valid = in.Track >= 1 && in.Track <= in.NumTracks;
    const bool hasSong = in.HasMidiFile && in.NumTracks > 0;
    const bool idle = !in.RenderExists;
    const bool notRecording = !in.Recording;
    // Two grades of track: channelTrack is enough for channel and layer commands, while soundTrack
    // also rules out MIDI-out and meta-only tracks, for which the instrument and SoundFont
    // commands are disabled.
    const bool channelTrack = !in.AudioTrack && in.HasChannel;
    const bool soundTrack = channelTrack && !in.MidiOut && !in.MetaOnly;

    set({"SynthRack.btnVSTBus", "SynthRack.DropEffect", "SynthRack.BypassAll", "SynthRack.DropAll"},
        in.Effects);
    // Returning here leaves the caption empty and LayerPagesShown unset, and adds no entry for
    // controls outside this list, such as Main.btnSaveArr. Play All is disabled here even if the
    // song has tracks.
    if (!valid) {
        set({"Main.AssignVSTInstrument1", "Main.btnAssignVSTi", "Main.btnSelSF2File",
             "Main.ArmForRecording1", "Main.btnPlaySolo", "Main.btnTrackExtras1",
             "Main.btnDeleteTrack", "Main.btnAddTrackLayer", "Main.btnVirtualKeys",
             "Main.btnPlayAll", "TrackEdit.btnVSTi", "TrackEdit.btnSoundFont",
             "TrackEdit.btnPreset", "TrackEdit.btnMidiChnlSlot", "TrackEdit.btnRecordAudio",
             "TrackEdit.btnDeleteTrack", "TrackEdit.btnAddLayer", "Setup.btnAssignVSTi"},
            false);
        return d;
    }
    const bool newCommands = idle && noPreview && notRecording;
    set({"TrackEdit.btnPlayAll", "Main.btnPlayAll"}, hasSong);
    // While a render exists these buttons get no entry at all, so they keep their state rather
    // than being disabled. Port -1 passes the test below, -2 does not.
    if (idle) {
        set({"Main.btnPlayToFile"}, hasSong);
        set({"Main.btnPlayToLine", "Main.btnPlayToBoth"}, hasSong && in.AudioOutputPort >= -1);
    }
    set({"Main.btnSaveArr"}, noPreview);
    set({"Main.NewMidiFile1", "Main.SaveMIDIfileAs1"}, newCommands);
    set({"Main.SaveArrangement1", "Main.SaveArrangementAs1"}, noPreview);
    set({"Main.btnNewTrack", "TrackEdit.btnNewAudioTrack", "TrackEdit.btnNewMidiTrack"},
        newCommands);
    set({"Main.ReloadMidiFile1"}, idle && noPreview && hasSong);
    set({"Main.OpenMidiInExternalEditor1"}, noPreview && hasSong);
    set({"SynthRack.btnPlay", "SynthRack.udBPMFine"}, hasSong);
    set({"Main.btnDeleteTrack", "TrackEdit.btnDeleteTrack", "Main.Deletetrack1"},
        idle && notRecording);
    set({"Main.AssignVSTInstrument1", "Setup.btnAssignVSTi", "TrackEdit.btnVSTi",
         "Main.btnAssignVSTi"},
        soundTrack && idle);
    set({"Main.btnMidiOutPort"}, channelTrack && notRecording);
    set({"Main.btnVstBus"}, in.Effects && soundTrack);
    set({"Main.btnPSM", "Main.btnSelSF2File", "TrackEdit.btnSoundFont", "Main.btnSelPreset"},
        soundTrack);
    // Only one track can be armed at a time: with track 3 armed, audio track 5 gets false, while
    // track 3 itself stays enabled so that it can be disarmed.
    const bool arm = in.AudioTrack && (in.ArmedTrack == 0 || in.ArmedTrack == in.Track);
    set({"Main.ArmForRecording1"}, arm);
    set({"TrackEdit.btnRecordAudio", "TrackEdit.btnChangeAudio", "Main.ChangeAudioTrack1"},
        arm && notRecording);
    set({"TrackEdit.btnAddLayer", "Main.btnAddTrackLayer", "Main.NewMidiTrackLayer1"},
        !in.Playing && channelTrack && notRecording);
    set({"Main.btnMidiProg"}, !in.Playing && in.HasChannel && notRecording);
    set({"Main.btnMidiChannel"}, !in.Playing && channelTrack && notRecording);
    set({"Main.btnBanks", "Main.btnVirtualKeys"}, !in.Playing && channelTrack);
    set({"Main.btnPlaySolo"}, channelTrack);
    set({"Main.btnTrackExtras1"}, channelTrack || in.AudioTrack);

    // Stays false for a VSTi track, so the entry appended after the branches disables the command
    // there explicitly.
    bool dalmik = false;
    if (in.Vsti) {
        d.LayerPagesShown = false;
        d.PresetCaption = "VSTI Prog";
    } else {
        d.LayerPagesShown = true;
        dalmik = !in.Playing && !in.XPMode && notRecording;
        d.PresetCaption = "SF2 Preset";
        d.RefillLayers = in.SynthPage > 3;
    }
    set({"Main.mnuDalmik", "TrackEdit.btnDalmik"}, dalmik);
    set({"Main.pmTrackExtras"}, in.TrackPageShown && channelTrack);
    return d;
}

} // namespace tv
