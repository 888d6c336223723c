// What the script API needs of the program: the main window's track selection and song, the
// edit gate of the event arrays, prompts and the folder dialog, file renders, the sound
// assignment and the program settings a script may change. Every call has a headless default,
// so the API runs in tests without windows.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace tv {

// Program settings that RAudioData and WriteAudioFile change.
enum class ScriptAudioSetting { NoVoiceLimit, NormalizeMaxPeak, SaveSylt };
enum class ScriptAudioTag { Artist, Album, Track, Copyright, Genre, Producer };

// A file render as a script asks for it: the open song (the script's own file after
// ReadMidiFile) to AudioFileName.
struct ScriptRenderRequest {
    int OutputFormat = 0; // 0 WAV .. 6 M4A
    int BitRate = 128;    // kbit/s when VBRPreset is 0
    int VBRPreset = 0;
    std::string AudioFileName;
};

class ScriptApiHost {
public:
    virtual ~ScriptApiHost() = default;

    // The main window's selected track; 0 when none.
    virtual int SelectedTrack() { return 0; }
    // The edit gate: event arrays may change only while no render or live input reads them.
    virtual bool MayEditEvents() { return true; }
    // A track's event array changed (its rows in the windows are stale now).
    virtual void EventsEdited(int track) { (void)track; }
    // The open song's track changed and was analysed: it counts as changed and its views
    // follow (event list, piano roll, overview, default volumes and pans).
    virtual void MainTrackChanged(int track) { (void)track; }
    // The event list forgets its rows (the track table is about to change under it).
    virtual void ClearEventIndex() {}

    // Opens a MIDI file as the main window does, without messages or an arrangement's MIDI
    // data; 0 success, above 0 failure.
    virtual int OpenMidiFile(const std::string& fileName) {
        (void)fileName;
        return 1;
    }
    // Saves the open song's MIDI file as the main window does; true when written.
    virtual bool SaveMainMidiFile() { return false; }

    // Prompts. An input box with caption, prompt and default text; nullopt on Cancel.
    virtual std::optional<std::string> AskText(const std::string& caption,
                                               const std::string& prompt, const std::string& text) {
        (void)caption, (void)prompt;
        return text;
    }
    // The folder dialog ("Browse for folder") starting at a folder; nullopt on Cancel.
    virtual std::optional<std::string> BrowseForFolder(const std::string& start) {
        (void)start;
        return std::nullopt;
    }
    // A warning box.
    virtual void Warning(const std::string& text) { (void)text; }
    virtual std::string DocumentsFolder() { return {}; }
    virtual std::string MidiPath() { return {}; }
    // The program's decimal separator for numbers shown to the user.
    virtual char DecimalSeparator() { return '.'; }

    // Renders: starts the file render (false when none could start), whether it still runs,
    // and one round of waiting that handles window messages.
    virtual bool StartFileRender(const ScriptRenderRequest& request) {
        (void)request;
        return false;
    }
    virtual bool RenderRunning() { return false; }
    virtual void WaitRound(int ms) { (void)ms; }
    // The encoder library of a format was found at start-up.
    virtual bool HaveEncoder(int format) {
        (void)format;
        return false;
    }
    virtual bool AudioSetting(ScriptAudioSetting which) {
        (void)which;
        return false;
    }
    virtual void SetAudioSetting(ScriptAudioSetting which, bool on) { (void)which, (void)on; }
    virtual std::string AudioTag(ScriptAudioTag which) {
        (void)which;
        return {};
    }
    virtual void SetAudioTag(ScriptAudioTag which, const std::string& text) {
        (void)which, (void)text;
    }

    // Sound banks: the default SoundFont's path, a known sound file by its file name (the
    // sound-file manager's list, then the override lists), the assignments and their end.
    virtual std::string DefaultSoundFont() { return {}; }
    virtual std::optional<std::string> SearchSoundFile(const std::string& fileName) {
        (void)fileName;
        return std::nullopt;
    }
    // The bank for every program of the tracks on a MIDI channel.
    virtual void AssignBankToChannel(int channel, const std::string& file) {
        (void)channel, (void)file;
    }
    // The bank for one program entry of a track; preset -1 takes the entry's own preset.
    virtual void AssignBankToProgram(int track, int program, const std::string& file, int preset,
                                     int bank) {
        (void)track, (void)program, (void)file, (void)preset, (void)bank;
    }
    // The track grid is repainted and the arrangement counts as changed.
    virtual void AssignmentDone() {}
};

// What the script editor offers the API: its visibility and its log.
struct ScriptEditorHooks {
    std::function<bool()> EditorVisible = [] { return false; };
    std::function<void(bool)> SetEditorVisible = [](bool) {};
    std::function<void(const std::string&)> Log = [](const std::string&) {};
};

} // namespace tv
