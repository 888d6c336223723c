// TSf2OverrideForm ("User Banks and Default SoundFont Override"): the editor of the override
// table. The program tree shows every bank variation of the 128 MIDI programs with the sound
// source that plays it; the user-bank tree the files that supply whole banks; the search
// folders mirror the sound-file manager's list. Closing writes the table and lets the program
// look its tracks up again.
#pragma once
#include "banks/assignment_host.h"
#include "banks/override_table.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace tv {

struct Sf2OverrideHooks {
    // The sound-source dialog.
    std::function<Sf2DialogResult(const Sf2DialogRequest&)> SoundFontDialog =
        [](const Sf2DialogRequest&) { return Sf2DialogResult{}; };
    // The save dialog: the chosen path, empty on Cancel.
    std::function<std::string(const std::string& title, const std::string& filter,
                              const std::string& start)>
        SaveFileName = [](const std::string&, const std::string&, const std::string&) {
            return std::string();
        };
    // Plug-in instruments: whether any are registered; the chooser below a screen point (the
    // library, empty on Cancel); the program names of a VST row's plug-in; its editor shown
    // modally on a program (the program chosen there); the instance of a library that is open
    // already (0 none).
    std::function<bool()> VstisRegistered = [] { return false; };
    std::function<std::string(const QPoint& below)> ChooseVsti = [](const QPoint&) {
        return std::string();
    };
    std::function<std::vector<std::string>(const TBanksPresets& row)> VstProgramNames =
        [](const TBanksPresets&) { return std::vector<std::string>{}; };
    std::function<int(const TBanksPresets& row, int program)> EditVsti =
        [](const TBanksPresets&, int program) { return program; };
    std::function<int32_t(const std::string& library)> RegisteredInstance = [](const std::string&) {
        return 0;
    };
    // The plug-in of a VST row is closing: its tracks go back to the default SoundFont.
    std::function<void(const TBanksPresets& row)> PluginClosing = [](const TBanksPresets&) {};
    // The search folders: a folder added through the manager (false on Cancel).
    std::function<bool()> AddFolder = [] { return false; };
    // Showing: the tracks' VST instruments noted; closing with changes: the tracks looked up.
    std::function<void()> Showing = [] {};
    std::function<void()> Closed = [] {};
};

class TSf2OverrideForm : public QDialog {
    Q_OBJECT
public:
    explicit TSf2OverrideForm(TOverrideTable& table, QWidget* parent = nullptr);

    // The program tree from the table's rows (also after the set of rows changed).
    void BuildProgramTree();
    void BuildBankTree();
    // Copies the sound-file manager's folders into lbFavFolders.
    void UpdateFavFoldersList();
    // The row of the program tree's current item, or null; its program.
    TBanksPresets* SelectedRow(uint8_t* program = nullptr) const;
    // Selects a row of the program tree.
    void SelectRow(uint8_t program, size_t index);
    // "Close" (step 5 of closing).
    void CloseClick();
    // Rereads the table from a file, which becomes the override file.
    void ReadFrom(const std::string& file);

    QTabWidget* PageControl = nullptr;
    QTreeView* VT = nullptr;
    QStandardItemModel* Programs = nullptr;
    QTreeView* vtDefbanks = nullptr;
    QStandardItemModel* Banks = nullptr;
    QLabel* lblProg = nullptr;
    QListWidget* lbPreset = nullptr;
    QListWidget* lbBankPresets = nullptr;
    QListWidget* lbFavFolders = nullptr;
    QPushButton* btnChooseSf2 = nullptr;
    QPushButton* btnChooseVsti = nullptr;
    QPushButton* btnEditVsti = nullptr;
    QPushButton* btnClearRow = nullptr;
    QCheckBox* cbGroup[7] = {};
    QCheckBox* cbPercOnly = nullptr;
    QPushButton* btnExpand = nullptr;
    QPushButton* btnCollapse = nullptr;
    QPushButton* btnAddFile = nullptr;
    QPushButton* btnChangeFile = nullptr;
    QPushButton* btnDropFile = nullptr;
    QPushButton* btnAddFolder = nullptr;
    QPushButton* btnDropFolder = nullptr;
    QCheckBox* cbAllDisabled = nullptr;
    QCheckBox* cbDisabled = nullptr;
    QToolButton* btnFiles = nullptr;
    QMenu* pmFiles = nullptr;
    QPushButton* btnClose = nullptr;
    Sf2OverrideHooks hooks;
    bool ProgramTreeBuilt = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeProgramsPage();
    QWidget* MakeBanksPage();
    QWidget* MakeFoldersPage();
    void RefreshCaption();
    void RefreshRowItems(const QModelIndex& index);
    void ApplyRowFilter();
    void RowSelected();
    void PresetChosen();
    void ChooseSf2Click();
    void ChooseVstiClick();
    void EditVstiClick();
    void ClearRowClick();
    void RowDoubleClicked();
    void ApplyVstProgram(TBanksPresets& row, int program);
    void BankNodeSelected();
    void AddFileClick();
    void ChangeFileClick();
    void DropFileClick();
    void UserBanksChanged();
    void FillFilesMenu();
    void SaveToFileClick();
    // The bank tree's current node: bank and child (null on a root).
    const TBankTreeChild* SelectedBankChild(int* bank) const;
    // On a root: its child with file bank 0, when it has one.
    const TBankTreeChild* FileBankZeroChild(int bank) const;

    TOverrideTable& table_;
    size_t rowsShown_ = 0;
};

} // namespace tv
