// TSFManagerForm ("Sound File and Presets Manager"): the folders that hold sound files, the
// search of them for a General MIDI program or drum kit, auditioning the found presets on the
// docked keyboard, a file's information, and assigning a file to the focused track.
#pragma once
#include "banks/sound_file_manager.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tv {

class TSf2Riff;
struct RPresetData;

// What the manager asks of the program; every call does nothing until bound.
struct SfManagerHooks {
    std::function<bool()> SongRenderRunning = [] { return false; };
    std::function<bool()> LiveRunning = [] { return false; };
    // Live engine: every key off; whether any note still sounds; its 64 channel presets dropped.
    std::function<void()> LiveKeysOff = [] {};
    std::function<bool()> LiveNotesSounding = [] { return false; };
    std::function<void()> DropChannelPresets = [] {};
    // The keyboard-mode live engine: started when missing (false when none could start),
    // recreated (silenced), stopped and waited for.
    std::function<bool()> StartPreviewEngine = [] { return false; };
    std::function<void()> RecreatePreviewEngine = [] {};
    std::function<void()> StopPreviewEngine = [] {};
    // One note of the preset on the live engine; velocity 0 releases it.
    std::function<void(RPresetData* preset, int key, int velocity)> PlayNote = [](RPresetData*, int,
                                                                                  int) {};
    // The main window's play-to-speakers command, and whether it has something to play.
    std::function<void()> PlaySpeakers = [] {};
    std::function<bool()> CanPlay = [] { return false; };
    // The main window's sound-file command is enabled; the file goes to the focused track.
    std::function<bool()> CanAssign = [] { return false; };
    std::function<void(const std::string& file)> AssignToTrack = [](const std::string&) {};
    // The focused track's default program (-1 none).
    std::function<int()> FocusedProgram = [] { return -1; };
    // The GM program and drum-kit choosers; nothing when cancelled.
    std::function<std::optional<int>(int program)> ChooseGmProgram = [](int) {
        return std::optional<int>();
    };
    std::function<std::optional<int>(int program)> ChooseDrumKit = [](int) {
        return std::optional<int>();
    };
    // The folder picker; empty when cancelled.
    std::function<std::string(const std::string& title, const std::string& start)> BrowseFolder =
        [](const std::string&, const std::string&) { return std::string(); };
    std::function<std::string()> DefaultSoundFont = [] { return std::string(); };
    // The on-screen keyboard docked into the panel, playing what preset gives (false when there
    // is no keyboard), and given back.
    std::function<bool(QWidget* panel, std::function<RPresetData*()> preset)> DockKeyboard =
        [](QWidget*, std::function<RPresetData*()>) { return false; };
    std::function<void()> UndockKeyboard = [] {};
    // The override editor's copy of the folder list.
    std::function<void()> FoldersShown = [] {};
};

class TSFManagerForm : public QDialog {
public:
    TSFManagerForm(TSoundFileManager& manager, QWidget* parent = nullptr);
    ~TSFManagerForm() override;

    // From the main window's play command after it stopped a playback.
    void PlayStopped();
    // Searches every checked folder for the chosen program.
    void UpdateList();
    // The auditioned bank and program, read by the docked keyboard.
    int bank = 0, preset = 0;
    // Test hook: the wait between two arpeggio notes.
    void SetArpeggioInterval(int ms);

    QListWidget* lbFolders = nullptr;
    QPushButton *btnAddFolder = nullptr, *btnDropFolder = nullptr, *btnHideFolder = nullptr;
    QPushButton* btnSearchNow = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QPushButton *btnMelodics = nullptr, *btnPercussion = nullptr;
    QTreeWidget* lvSFFiles = nullptr;
    QGroupBox* rgPreview = nullptr;
    QButtonGroup* previewChoice = nullptr;
    QPushButton *btnInfo = nullptr, *btnPlay = nullptr, *btnAssignToTrack = nullptr;
    QPushButton* btnClose = nullptr;
    QWidget* paKeyboard = nullptr;
    QTimer* CEGC = nullptr;
    TSf2Riff* selSf2File = nullptr;
    SfManagerHooks hooks;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void FillFolders();
    void FolderChecked(QListWidgetItem* item);
    void AddFolderClick();
    void DropFolderClick();
    void HideFolderClick();
    void MelodicsClick();
    void PercussionClick();
    void SortClick(int column);
    void AddRows();
    void EnableButtons();
    void RowChanged();
    void PreviewChanged(int choice);
    void StopPreview();
    void ArpeggioStep();
    void InfoClick();
    void PlayClick();
    void AssignClick();
    void ReleaseFile();
    void WaitLiveSilent();
    RPresetData* Preset() const;
    bool ForwardKey(QKeyEvent* event);

    TSoundFileManager& manager_;
    std::vector<TSearchRow> rows_;
    int currItem = -1;
    bool Updating = false;
    bool showMelodic = true;
    bool Playing = false;
    bool keyboardDocked_ = false;
    int arpStep_ = 0, arpNote_ = -1;
};

} // namespace tv
