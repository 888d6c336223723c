// TfPresetsMenu1 ("Presets"): the window in which the user picks a bank and preset of one sound
// file for a track (and the other tracks on its channel or the selected tracks), or for a row
// of the group-file editor. A pick sounds at once in a running render or live engine; while
// nothing plays the on-screen keyboard is docked into it for auditioning.
#pragma once
#include "banks/assignment_host.h"
#include "banks/sf2_riff.h"

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

struct PresetsMenuHooks {
    std::function<int()> FocusedTrack = [] { return 1; };
    std::function<void()> ArrHasChanged = [] {};
    // Gives the track's current program bank:preset of the file.
    std::function<void(int track, int bank, int preset, const std::string& file)> AssignPreset =
        [](int, int, int, const std::string&) {};
    // The live engine and a running song render switch the track's channel at once.
    std::function<void(int track)> NewPreset = [](int) {};
    // The group-file editor's row takes the choice.
    std::function<void(int bank, int preset, const std::string& text)> SetGroupPreset =
        [](int, int, const std::string&) {};
    // A song render or the live engine runs.
    std::function<bool()> Playing = [] { return false; };
    // The keyboard docks into the panel and a live engine starts; and the reverse.
    std::function<void(QWidget* panel)> StartAudition = [](QWidget*) {};
    std::function<void()> EndAudition = [] {};
    // The use-dimensions dialog for Selection().SelectedPreset.
    std::function<void(bool showAlways)> ShowGigaDims = [](bool) {};
    // Runs the window modally (tests script the user's picks here).
    std::function<void(QDialog& window)> ExecModal = [](QDialog& window) { window.exec(); };
};

class TfPresetsMenu1 : public QDialog {
    Q_OBJECT
public:
    explicit TfPresetsMenu1(QWidget* parent = nullptr);

    // Fills the window for CurrTrack (steps of showing); also run again when the grid's focus
    // moves to another track while the window is open.
    void FormShow();
    // Keys of the main window while the window is open: Esc (27) cancels, Up (38) and Down
    // (40) step through the list and apply; true for these three.
    bool KeyPressed(int Key);
    // Selects the row of bank:preset (bank 0 for a missing bank 1..127, else row 0).
    void FindPreset(int aBank, int aPreset);
    // Applies the selected row to the tracks, or to the group-file editor.
    void ApplySelection();
    // Shown modally for the sound assignment of choice.Track: assigns nothing itself and
    // gives back the file, bank and preset picked (false with an empty list).
    bool ChooseModally(PresetChoice& choice);
    // Shown modally in bank-setting mode for a group-file row: file, bank and program to start
    // from, the row's caption as heading; picks go to SetGroupPreset. The file shown before
    // comes back afterwards.
    void ChooseForGroupRow(TSf2Riff* file, int bank, int program, const std::string& heading);
    void Cancel();

    QLabel* Heading = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* cbxSoundFont = nullptr;
    QCheckBox* cbSortByName = nullptr;
    QCheckBox* cbLockPresetLive = nullptr;
    QPushButton* btnShowGigaDims = nullptr;
    QButtonGroup* rgShowWhat = nullptr;
    QPushButton* btnClose = nullptr;
    QWidget* paKeyboard = nullptr;
    QListWidget* ListBox = nullptr;

    bool ShowMelodic = true, ShowDrums = true;
    int origItemIndex = -1;
    int ShownGigDimsix = -1;
    int CurrChnl = 0;
    int CurrTrack = 0;
    bool setBank = false;
    bool DoAssign = true;
    bool AssignPresetToAllTracks = true;
    TSf2Riff* selSf2File = nullptr;
    RPresetData* Prst = nullptr;
    uint8_t Bank = 0, Preset = 0;
    int pX = -1, pY = -1;
    PresetsMenuHooks hooks;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildList();
    void FillSoundFiles();
    void SoundFileChosen(int index);
    void ShowWhatClick(int index);
    void SortClick();
    void GigaDimsClick();
    void Step(int delta);
    void FitColumns();
    QWidget* BuildControls();

    TPresetList rows_;
    bool filling_ = false; // the combo is being filled: its change is no choice
};

} // namespace tv
