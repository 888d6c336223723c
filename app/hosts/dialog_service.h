// The program's one dialog service: message boxes, questions, input boxes and file pickers
// (the UI host of platform/ui_host.h) plus the file dialogs of the main road: the MIDI and
// arrangement dialog for opening songs and saving arrangements, the Save Audio dialog and the
// play lists' output-folder dialog.
// Tests install scripted answers through SetAppDialogs.
#pragma once
#include "banks/assignment_host.h"
#include "core/document_host.h"
#include "platform/ui_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class SaveAudioDialog;
namespace browser {
class TfOpenMidiArrDlg;
class TfSaveAudioDlg;
class TfMetaTags;
class TfFileLoudness;
class TOutputFolderForm;
struct SaveAudioSetup;
struct OutputFolderSetup;
} // namespace browser

// The open dialog for MIDI and arrangement files.
struct OpenSongChoice {
    std::string FileName;
    bool ReadArrData = true; // the "Open Arrangement file" box
};

class AppDialogs {
public:
    virtual ~AppDialogs() = default;
    // Caption and the file selected at the start; nothing on Cancel.
    virtual std::optional<OpenSongChoice> OpenSong(const std::string& caption,
                                                   const std::string& start) = 0;
    // The Save Audio dialog of the variant (xp): null until CreateSaveAudio made it, then kept
    // for the run. Window thread only.
    virtual SaveAudioDialog* ExistingSaveAudio(bool xp) = 0;
    virtual SaveAudioDialog& CreateSaveAudio(bool xp, const browser::SaveAudioSetup& setup) = 0;
    // The play lists' output-folder dialog, made on first use with setup and kept; it leaves
    // its choices in the settings on OK and Cancel alike. True for OK. Window thread only.
    virtual bool ChooseOutputFolder(const browser::OutputFolderSetup& setup) = 0;
    // "Save arrangement": the chosen file and the "MIDI data" box; nothing on Cancel.
    virtual std::optional<ArrDialogResult> SaveArrangement(const ArrDialogRequest& request) = 0;
    // An arrangement file to delete ("Delete Arrangement", deleteMode) or to add as an
    // alternative; nothing on Cancel.
    virtual std::optional<std::string> ChooseArrangement(const std::string& /*caption*/,
                                                         const std::string& /*start*/,
                                                         bool /*deleteMode*/) {
        return std::nullopt;
    }
    // The colour dialog opened on start (0x00BBGGRR); the chosen colour, nothing on Cancel.
    virtual std::optional<uint32_t> ChooseColor(uint32_t /*start*/) { return std::nullopt; }
    // A file name to save to ("*.x|*.x" style filter) and a folder; nothing on Cancel.
    virtual std::optional<std::string> SaveFileName(const std::string& /*title*/,
                                                    const std::string& /*filter*/,
                                                    const std::string& /*start*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> ChooseFolder(const std::string& /*title*/,
                                                    const std::string& /*start*/) {
        return std::nullopt;
    }
    // MIDI and arrangement files chosen several at a time; nothing on Cancel.
    virtual std::optional<std::vector<std::string>>
    ChooseSongFiles(const std::string& /*caption*/) {
        return std::nullopt;
    }
    // The sound-source dialog's answer when these dialogs give one; nothing lets the program
    // show its own dialog window.
    virtual std::optional<Sf2DialogResult> SoundSource(const Sf2DialogRequest& /*request*/) {
        return std::nullopt;
    }
};

// The installed dialogs (the Qt ones unless a test installed others).
AppDialogs& Dialogs();
// Installs dialogs (not owned); nullptr goes back to the Qt ones.
void SetAppDialogs(AppDialogs* dialogs);

// The Qt forms of both interfaces; installed by the program entry. Calls from other threads
// run on the window thread, which the caller waits for.
class QtDialogService : public UiHost, public AppDialogs {
public:
    QtDialogService();
    ~QtDialogService() override;
    int ShowMessage(const MessageRequest& request) override;
    void SetStatusText(int panel, const std::string& text) override;
    void ProcessMessages() override;
    void SetBusy(bool busy) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    std::string OpenFileDialog(const std::string& title, const std::string& filter,
                               const std::string& initialDir) override;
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
    std::optional<std::string> SaveFileName(const std::string& title, const std::string& filter,
                                            const std::string& start) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;
    std::optional<std::vector<std::string>> ChooseSongFiles(const std::string& caption) override;

    // Where status texts go (the main window's status bar).
    std::function<void(int panel, const std::string& text)> StatusSink;
    // The file dialogs' variant for the whole run (set before the first dialog is shown).
    bool XPMode = false;
    // Where the open and save dialogs for songs start when no file is known.
    std::string MidiPath;

private:
    browser::TfOpenMidiArrDlg& MidiArrDialog();
    // The meta-tag and loudness windows both render-to-file dialogs open.
    void MakeTagWindows();
    std::unique_ptr<browser::TfOpenMidiArrDlg> midiArrDlg_;
    std::unique_ptr<browser::TfMetaTags> metaTags_;
    std::unique_ptr<browser::TfFileLoudness> loudness_;
    std::unique_ptr<browser::TfSaveAudioDlg> saveAudio_[2]; // classic, XP
    std::unique_ptr<browser::TOutputFolderForm> outputFolder_;
};

} // namespace tv
