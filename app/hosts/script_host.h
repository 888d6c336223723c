// The script API's host in the program: the main window's selection, song files and change
// flags, the edit gate of the workspace's MIDI edit model, the dialog service's prompts, file
// renders through the main window, and the sound assignment.
#pragma once
#include "options/script/api_host.h"

namespace tv {

class TMainForm;

class AppScriptHost final : public ScriptApiHost {
public:
    explicit AppScriptHost(TMainForm& main) : main_(main) {}

    int SelectedTrack() override;
    bool MayEditEvents() override;
    void EventsEdited(int track) override;
    void MainTrackChanged(int track) override;
    void ClearEventIndex() override;

    int OpenMidiFile(const std::string& fileName) override;
    bool SaveMainMidiFile() override;

    std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                       const std::string& text) override;
    std::optional<std::string> BrowseForFolder(const std::string& start) override;
    void Warning(const std::string& text) override;
    std::string DocumentsFolder() override;
    std::string MidiPath() override;

    bool StartFileRender(const ScriptRenderRequest& request) override;
    bool RenderRunning() override;
    void WaitRound(int ms) override;
    bool HaveEncoder(int format) override;
    bool AudioSetting(ScriptAudioSetting which) override;
    void SetAudioSetting(ScriptAudioSetting which, bool on) override;
    std::string AudioTag(ScriptAudioTag which) override;
    void SetAudioTag(ScriptAudioTag which, const std::string& text) override;

    std::string DefaultSoundFont() override;
    std::optional<std::string> SearchSoundFile(const std::string& fileName) override;
    void AssignBankToChannel(int channel, const std::string& file) override;
    void AssignBankToProgram(int track, int program, const std::string& file, int preset,
                             int bank) override;
    void AssignmentDone() override;

private:
    bool& Setting(ScriptAudioSetting which);
    std::string& Tag(ScriptAudioTag which);

    TMainForm& main_;
};

} // namespace tv
