// TGroupFileForm: the editor of group files, banks made of other sound files. For each of the
// 128 melodic programs and 16 drum kits a row names a sound file, the bank:program played
// inside it and a volume; rows are filled one by one, dealt out from several files, or from a
// folder of single-instrument files.
#pragma once
#include "banks/assignment_host.h"
#include "banks/group_rows.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace tv {

class TSf2Riff;

// The user's answer while a folder scan waits.
enum class TAddFiles { STOP_NOW, SEL_IS_OK, SKIP_FILE, ALL_FILES, WAITING };

// What the editor asks of the program; every call does nothing until bound.
struct GroupFileHooks {
    // The sound-source file dialog; Cancel until bound.
    std::function<Sf2DialogResult(const Sf2DialogRequest&)> SoundFontDialog =
        [](const Sf2DialogRequest&) { return Sf2DialogResult{}; };
    // The preset chooser in its bank-setting mode on the file; its choice comes back through
    // SetPreset. Empty while there is no chooser: "Preset" rests.
    std::function<void(TSf2Riff* file, int bank, int program, const std::string& heading)>
        ChoosePreset;
    // File and folder pickers: the chosen path, empty on Cancel.
    std::function<std::string(const std::string& title, const std::string& filter,
                              const std::string& start)>
        OpenFile = [](const std::string&, const std::string&, const std::string&) { return ""; };
    std::function<std::string(const std::string& title, const std::string& filter,
                              const std::string& start)>
        SaveFile = [](const std::string&, const std::string&, const std::string&) { return ""; };
    std::function<std::string(const std::string& start)> BrowseFolder = [](const std::string&) {
        return std::string();
    };
    // Start folders of the save dialog for a new group.
    std::function<std::string()> ProgramFolder = [] { return std::string(); };
    std::function<std::string()> DataFolder = [] { return std::string(); };
    std::function<std::string()> ManagerFirstFolder = [] { return std::string(); };
    std::function<bool()> WarnRomSamples = [] { return false; };
    // The track grid after banks of changed files were reloaded.
    std::function<void()> RedrawGrid = [] {};
};

class TGroupFileForm : public QDialog {
public:
    explicit TGroupFileForm(QWidget* parent = nullptr);

    // Loads GrpFile into both pools.
    void OpenGroup();
    // The preset chooser's choice for the selected row.
    void SetPreset(int Bank, int Prst, const std::string& name);
    // Test hook: the time the folder scan waits before asking whether to stop.
    void SetBreakInterval(int ms) { breakMs_ = ms; }
    // The pool shown (0 melodic, 128 percussion) and its rows.
    void ShowPool(int bank);
    const std::vector<TGroupRow>& Rows(int bank) const { return pools_[bank == 128]; }
    bool Unsaved() const { return unsaved; }

    std::string GrpFile;
    uint8_t CurrBank = 0;
    TAddFiles SelectRow = TAddFiles::STOP_NOW;
    QTabWidget* pcPools = nullptr;
    std::array<QTreeWidget*, 2> lists{};
    QTreeWidget* lvFiles = nullptr;
    QTabWidget* pcPages = nullptr;
    QPushButton *btnNew = nullptr, *btnOpen = nullptr, *btnSave = nullptr, *btnSaveAs = nullptr;
    QPushButton *btnOK = nullptr, *btnClear = nullptr, *btnDuplicate = nullptr;
    QPushButton *btnSoundFile = nullptr, *btnPreset = nullptr;
    QSpinBox* seVolume = nullptr;
    QButtonGroup* rgAssignTo = nullptr;
    QPushButton *btnFolder = nullptr, *btnAccept = nullptr, *btnSkip = nullptr;
    QPushButton *btnStop = nullptr, *btnAll = nullptr;
    QCheckBox* cbSkipBanks = nullptr;
    QLabel* lblStatus = nullptr;
    GroupFileHooks hooks;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Save(bool askName);
    bool SavePool(bool drums);
    bool AssignMissingPresets(bool drums);
    std::string SaveStartFolder() const;
    void NewClick();
    void OpenClick();
    void OkClick();
    void SoundFileClick();
    void ClearRowsClick();
    void DuplicateRowClick();
    void VolumeChanged(int value);
    void RowSelected();
    void PageChanged(int page);
    void FolderClick();
    void ScanFile(const std::string& file, bool& all);
    bool WaitForAnswer();
    void EnableScan(bool scanning);
    void ChooseRowPreset(int row);
    // A file the row may take: not this group file, no "|" in its path (messages shown).
    bool AcceptableMember(const std::string& file) const;
    // The row takes the file with the preset named after it; the chooser when it has none.
    // False when the file cannot be read.
    bool FillRow(int row, const std::string& file, int bank, bool chooseWhenUnnamed);
    void ClearRow(int row);
    void ShowRow(int row);
    int CurrentRow() const;
    std::vector<int> SelectedRows() const;
    std::vector<TGroupRow>& Pool() { return pools_[CurrBank == 128]; }

    std::array<std::vector<TGroupRow>, 2> pools_;
    bool unsaved = false;
    int breakMs_ = 10000;
};

} // namespace tv
