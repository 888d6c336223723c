// The main window under test: the application object, scripted boxes and dialogs, songs made
// with csvmidi, a start of the main window as the entry does it, and a fake song render that
// plays until it is stopped or told to end.
#pragma once
#include "app/hosts/dialog_service.h"
#include "app/hosts/song_render.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tv::test {

// What a Save Audio run was asked (the proposed path and the format then) and what it
// answers: the file and the boxes the main window reads or the dialog's OK handler sets.
struct SaveAudioRequest {
    std::string Path;
    int OutputFormat = 0;
};
struct SaveAudioChoice {
    std::string FileName;
    int BitRateIndex = 2; // "64 kbs" .. "320 kbs"
    int VbrPreset = 0;    // 0 "Do not use VBR"
    bool NormMaxPeak = false;
    bool NoVoiceLimit = false;
    bool SeparateChannels = false;
    bool LongFileNames = false;
};

// The Save Audio dialog of the scripted dialogs: each showing takes the next answer.
class ScriptedSaveAudio : public SaveAudioDialog {
public:
    std::string CurrentFolder() override { return folder; }
    void SelectFile(const std::string& path) override;
    bool ShowModal() override;
    int BitRateIndex() override { return choice->BitRateIndex; }
    int VbrPresetIndex() override { return choice->VbrPreset; }
    bool NormMaxPeak() override { return choice->NormMaxPeak; }
    bool NoVoiceLimitBox() override { return choice->NoVoiceLimit; }
    std::string FileName() override { return choice->FileName; }

    AudioOutputChoice* out = nullptr;
    std::deque<std::optional<SaveAudioChoice>>* answers = nullptr;
    std::vector<SaveAudioRequest>* requests = nullptr;
    std::string path, folder;
    std::optional<SaveAudioChoice> choice;
};

// Answers of the open, Save Audio and output-folder dialogs, in order; a dialog beyond them is
// cancelled.
class ScriptedDialogs : public AppDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override { SetAppDialogs(nullptr); }
    std::optional<OpenSongChoice> OpenSong(const std::string& caption,
                                           const std::string& start) override;
    SaveAudioDialog* ExistingSaveAudio(bool xp) override;
    SaveAudioDialog& CreateSaveAudio(bool xp, const browser::SaveAudioSetup& setup) override;
    bool ChooseOutputFolder(const browser::OutputFolderSetup& setup) override;
    std::optional<ArrDialogResult> SaveArrangement(const ArrDialogRequest& request) override;
    std::optional<std::string> ChooseArrangement(const std::string& caption,
                                                 const std::string& start,
                                                 bool deleteMode) override;
    std::optional<uint32_t> ChooseColor(uint32_t start) override;
    // Cancelled unless a test wants the program's own dialog window.
    std::optional<Sf2DialogResult> SoundSource(const Sf2DialogRequest& request) override;

    std::deque<std::optional<OpenSongChoice>> opens;
    std::deque<std::optional<uint32_t>> colors; // answers of the colour dialog
    std::vector<uint32_t> colorStarts;
    std::deque<std::optional<std::string>> chosenArrangements;
    std::vector<std::string> chooseRequests; // "caption|start|delete"
    std::deque<std::optional<SaveAudioChoice>> saves;
    std::deque<std::optional<ArrDialogResult>> arrangements;
    std::deque<bool> outputFolders;
    std::vector<ArrDialogRequest> arrangementRequests;
    std::vector<std::string> openRequests; // "caption|start"
    std::vector<SaveAudioRequest> saveRequests;
    int outputFolderRuns = 0;
    std::vector<Sf2DialogRequest> soundSourceRequests;
    bool realSoundSource = false; // the program's own sound-source dialog shows
    ScriptedSaveAudio saveAudio;
    bool saveAudioMade = false;
};

// A render on its own thread that ends when stopped or when End() or Fail() is called; its end
// is reported through the workspace's transport as the engine's is.
class FakeRender : public SongRender {
public:
    FakeRender(Workspace& ws, RenderRequest request);
    ~FakeRender() override;
    void Stop() override { stop_ = true; }
    static std::atomic<FakeRender*> current;
    static std::atomic<int> created;
    RenderRequest request;
    void End() { stop_ = true; }
    // Ends as a render that failed: the engine host's error box with the text first.
    void Fail(std::string text) {
        error_ = std::move(text);
        stop_ = true;
    }

private:
    std::string error_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A song of three tracks: piano (channel 0, program 0), bass (channel 1, program 33, no
// program change when noBassProgram) and drums (channel 9); written with csvmidi.
std::string MakeThreeTrackSong(const std::string& path, bool noBassProgram = false);
// Writes CSV text through csvmidi; the path of the MIDI file.
std::string CsvMidi(const std::string& csv, const std::string& path);
// The settings file of the running test.
std::string SettingsFile();
// Tracks 1..n on the channels given (-1 none), each with ten notes, the name "Track t" and
// one program entry; the song's counts are left to the caller.
void MakeTracks(const std::vector<int>& channels);

class AppTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Creates and shows the main window as the entry does, with the arguments; the posted
    // start request is handled before it returns.
    TMainForm& StartProgram(std::vector<std::string> arguments = {});
    // Processes messages until the condition holds (at most about the given seconds).
    template <typename Condition> bool WaitFor(Condition condition, int seconds = 5) {
        for (int i = 0; i < seconds * 100 && !condition(); ++i)
            Pump();
        return condition();
    }
    void Pump();
    void Close();
    // A fresh workspace, as a new start of the program has (the old one goes).
    void NewWorkspace();
    // Stores TimGM6mb as the default SoundFont so the start asks nothing.
    void UseTimGm6mbAsDefault();
    // As UseTimGm6mbAsDefault, and a start with a file does not ask to play.
    void QuietStart();
    // Processes messages until the render has ended (at most about ten minutes).
    bool WaitForEnd();
    // Renders the open song to the file through the Play to File button.
    void RenderToFile(const std::string& out);

    ScriptedUi ui;
    ScriptedDialogs dialogs;
    bool audioDevice = true; // what the start-up device probe answers
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<TMainForm> main;
};

// A quiet start with TimGM6mb as the default SoundFont, and the three-track song to open (the
// test skips without TimGM6mb).
class ThreeTrackSongTest : public AppTest {
protected:
    void SetUp() override;
    std::string song;
};

} // namespace tv::test
