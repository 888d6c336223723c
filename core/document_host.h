// What opening and saving a song need of the windows and of other subsystems, split by owner:
// bank and plug-in names, the sections other subsystems read and write, the dialogs and the
// views that follow. Every call has a headless default (dialogs cancelled, nothing shown), so
// the song model opens and saves without any of them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv {

class MemIniFile;
struct SongDocument;
struct EffectEntry;

// Which command asked for the save.
enum class SaveSender {
    None,                 // automatic save when the song is left
    SaveArrAs,            // "Save As..."
    SaveArrangementAs,    // "Save Arrangement as..."
    SaveForMidiInputMode, // "Save Arrangement for MIDI Input mode..."
    RewriteBackup,        // "Rewrite (with backup)"
    SaveNewAuto,          // Synth Rack: save the new volume automation
    SaveNewAutoB,         // Synth Rack: save the new tempo automation
    Other,                // any other save command
};

// A track's VST instrument as stored.
struct VstiInfo {
    std::string FileName;
    int32_t Instance = 0;
    int32_t Program = 0;
    bool LockedProg = false, MustBeChnlZero = false;
    bool HasEditor = false;
    int32_t Left = 0, Top = 0;
};

// The full path of a program's bank, or why it cannot be named.
struct BankPathResult {
    std::string Path;
    std::string Error; // empty when Path is valid
};

// The Synth Rack's main reverb settings.
struct MainReverbSettings {
    int32_t Amount = 60;
    int32_t RoomWidth = 80;
    int32_t RoomSize = 3;
    bool Enabled = false;
    int32_t Model = 0; // 0 comb reverb, else plate
    int32_t Damping = 10;
};

struct ArrDialogRequest {
    std::string ProposedName;
    bool MidiData = false; // the "MIDI data" check box
    bool OldStyle = false; // the older dialog style
};
struct ArrDialogResult {
    std::string FileName;
    bool MidiData = false;
};

// The song's sound sources as the arrangement names them, the pool and the override table.
class SongSoundHost {
public:
    virtual ~SongSoundHost() = default;
    virtual void UpdatePool() {} // drop banks no track uses any more
    virtual BankPathResult BankPath(int track, int prog);
    virtual std::string DefSf2FileName() { return {}; }
    virtual std::string MidiOutPortName(int port) { return std::to_string(port); }
    // GigaSampler dimension keys of a track (key, value), in program order.
    virtual std::vector<std::pair<std::string, std::string>> GigaKeys(int /*track*/) { return {}; }
    virtual void ClearPool() {} // banks of the previous song are dropped
    virtual std::string OverrideFileName() { return {}; }
    virtual void ReadOverrides(const std::string& /*file*/) {}
    // Sound sources of every track from the arrangement; true when banks were replaced or
    // their paths changed.
    virtual bool ResolveTrackSounds(MemIniFile& /*arr*/) { return false; }
    virtual void RouteTracksToDefaultPort() {}
};

// The song's plug-ins: instruments of tracks and the effect chains.
class SongPluginHost {
public:
    virtual ~SongPluginHost() = default;
    virtual std::optional<VstiInfo> VstInstrument(int /*track*/) { return std::nullopt; }
    virtual bool VSTHasChanged() { return false; }
    virtual void DropVstInstrument(int /*track*/) {}
    virtual void SaveEffectPrograms(MemIniFile& /*arr*/, const EffectEntry& /*effect*/) {}
    // Re-creates one stored effect; false for a plug-in the options' list does not know.
    virtual bool RecreateEffect(const EffectEntry& /*effect*/) { return true; }
    virtual void LoadDefaultEffectChains() {}
};

// The arrangement sections other subsystems own: song options, tuning, reverbs, equalizers.
class ArrangementSectionHost {
public:
    virtual ~ArrangementSectionHost() = default;
    // The Synth Rack's main reverb; nothing while no window owns it.
    virtual std::optional<MainReverbSettings> MainReverb() { return std::nullopt; }
    virtual void ReadSongOptions(const MemIniFile& /*arr*/) {}
    virtual void SaveSongOptions(MemIniFile& /*arr*/) {}
    virtual void SaveDefaultOptions() {} // song options as program defaults
    virtual void SaveTuning(MemIniFile& /*arr*/) {}
    // The 65 reverbs and equalizers: defaults, then the arrangement's (when there is one).
    virtual void CreateReverbsAndEqualizers(const MemIniFile* /*arr*/) {}
    virtual void SaveChannelReverbs(MemIniFile& /*arr*/) {}
    virtual void SaveEqualizers(MemIniFile& /*arr*/) {}
};

// The dialogs and commands the song model opens.
class DocumentDialogHost {
public:
    virtual ~DocumentDialogHost() = default;
    virtual std::optional<ArrDialogResult> SaveArrDialog(const ArrDialogRequest& /*request*/) {
        return std::nullopt;
    }
    // The MIDI save command; the default saves through the song object.
    virtual void SaveMidiFile(SongDocument& doc, SaveSender sender);
    // The "Search for missing file" dialog at a start file; nothing when cancelled.
    virtual std::optional<std::string> SearchMissingFile(const std::string& /*startFile*/) {
        return std::nullopt;
    }
    // Asks for a default SoundFont; empty when none was chosen.
    virtual std::string ChooseDefaultSoundFont() { return {}; }
};

// The windows' state that follows opening and saving.
class DocumentViewHost {
public:
    virtual ~DocumentViewHost() = default;
    virtual void RefreshCaption() {}
    virtual void EnableAddAlternative(bool /*enabled*/) {}
    virtual void EnableReloadWithoutArr(bool /*enabled*/) {}
    virtual void AutomationSaved(bool /*volume*/) {} // command disabled, recording unchecked
    virtual void NewArrangementFile(const std::string& /*path*/) {} // menus, lists, browser
    virtual void AddRecentFile(const std::string& /*path*/) {}
    // Track controls: a track was added (layer, audio or new track) or all were released.
    virtual void TrackCreated(int /*track*/) {}
    virtual void TracksReleased() {}
    virtual void AddAlternativeMenuItem(const std::string& /*caption*/,
                                        const std::string& /*path*/) {}
    virtual void EnableRemoveAlternative(bool /*enabled*/) {}
    // The Synth Rack's tempo display (beats per minute) and new-tempo edit.
    virtual void ShowTempo(double /*bpm*/, double /*newTempo*/) {}
    // Window state before an open, and the views after one (grid, Synth Rack, piano roll,
    // captions, play range); the main page back to its first page.
    virtual void ResetViews() {}
    virtual void SongOpened(const SongDocument& /*doc*/) {}
    virtual void ShowFirstPage() {}
};

// What playing tells the song model.
class DocumentPlaybackHost {
public:
    virtual ~DocumentPlaybackHost() = default;
    virtual bool PlayListRunning() { return false; }
    // The file browser plays a preview of this file.
    virtual bool PreviewPlaying(const std::string& /*path*/) { return false; }
};

// What opening and saving a song ask of the program, one slice per owner; a slice that is
// null takes its headless default.
struct DocumentHost {
    SongSoundHost* Sounds = nullptr;
    SongPluginHost* Plugins = nullptr;
    ArrangementSectionHost* Sections = nullptr;
    DocumentDialogHost* Dialogs = nullptr;
    DocumentViewHost* Views = nullptr;
    DocumentPlaybackHost* Playback = nullptr;

    SongSoundHost& SoundsHost() const;
    SongPluginHost& PluginsHost() const;
    ArrangementSectionHost& SectionsHost() const;
    DocumentDialogHost& DialogsHost() const;
    DocumentViewHost& ViewsHost() const;
    DocumentPlaybackHost& PlaybackHost() const;
};

// The headless host.
DocumentHost& HeadlessDocumentHost();

} // namespace tv
