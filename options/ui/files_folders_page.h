// The "Files and Folders" page of the options dialog: which copy of the settings file the next
// start uses and the copies between them, the folders for arrangements, temporary data and
// converted audio, the external MIDI editor and the default SoundFont, and the dialog's
// "Reset" and "Restore" buttons (the dialog places them in its bottom panel).
#pragma once
#include "options/files_folders.h"
#include "options/program_options.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv {

// What the page asks of the main window; an empty hook leaves its button disabled.
struct FilesFoldersHooks {
    // The default-SoundFont command; afterwards the page shows DefSf2FileName again.
    std::function<void()> DefaultSoundFont;
    std::function<std::string()> DefSf2FileName;
    std::function<void()> Overrides;
    // The arrangement folder changed: the open menu and the arrangement caches are rebuilt.
    std::function<void()> ArrFolderChanged;
    // Starts the program anew and ends this run (after Reset or Restore); false when the new
    // run could not be started.
    std::function<bool()> Restart;
    // The folder dialog: the chosen folder, or empty on Cancel.
    std::function<std::string(const std::string& title, const std::string& start)> ChooseFolder;
    // The mounted volumes for "Relative to disk drive".
    std::function<std::vector<std::string>()> MountRoots;
};

class FilesFoldersPage : public QWidget {
public:
    // options: the dialog's model (folders, editor, relative flags); copies: the settings
    // files as start-up chose them.
    FilesFoldersPage(ProgramOptions& options, SettingsFileCopies copies, QWidget* parent = nullptr);

    // Model -> controls and back, for the flags the dialog loads and saves.
    void ShowOptions();
    void ReadControls();
    // The radio buttons as the dialog shows.
    void FormShow();
    // The settings file Save names for the next start.
    std::string ConfigFile() const;
    // Hooks are set: their buttons are enabled.
    void HooksInstalled();

    void btnSelArrPathClick();
    void btnTempDataFolderClick();
    void btnAudioFilesFolderClick();
    void btnSetMidiEditorClick();
    void btnDefaultSf2FileClick();
    void btnDefOverridesClick();
    void btnCopyAppDataToLocalClick();
    void btnCopyLocalToAppDataClick();
    void btnResetAllClick();
    void btnRestoreAllClick();
    // The four "Relative to disk drive" boxes refresh their fields.
    void RefreshFields();

    FilesFoldersHooks hooks;
    // A folder of the model changed (the dialog and the program follow).
    std::function<void()> FoldersChanged;

    QGroupBox *gbAppDataFolder = nullptr, *gbArrFolder = nullptr, *gbDefSf2 = nullptr,
              *gbMidiEditor = nullptr, *gbTempDataFolder = nullptr, *GroupBox2 = nullptr;
    QLabel *laLocalIni = nullptr, *laInfo = nullptr;
    QRadioButton *rbAppDataIni = nullptr, *rbLocalIni = nullptr;
    QPushButton *btnCopyAppDataToLocal = nullptr, *btnCopyLocalToAppData = nullptr;
    QLineEdit *edArrPath = nullptr, *edDefSf2File = nullptr, *edMidiEditor = nullptr,
              *edDataPath = nullptr, *edAudioPath = nullptr;
    QCheckBox *cbRelativeArrpath = nullptr, *cbRelativeDefSf2 = nullptr,
              *cbRelativeEditor = nullptr, *cbRelativeTempPath = nullptr,
              *cbUseDefaultAudioFolder = nullptr;
    QPushButton *btnSelArrPath = nullptr, *btnDefOverrides = nullptr, *btnSetDefSf2 = nullptr,
                *btnSetMidiEditor = nullptr, *btnTempDataFolder = nullptr,
                *btnAudioFilesFolder = nullptr;
    // Owned by the page until the dialog puts them in its bottom panel.
    QPushButton *btnResetAll = nullptr, *btnRestoreAll = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSettingsFileGroup();
    void BuildFolderGroups();
    void Connect();
    // A folder dialog from the current folder; the chosen folder with "/" or empty.
    std::string ChooseFolder(const char* title, const std::string& current) const;
    // A folder of the model chosen anew and written to [Files] key at once.
    void ChooseDataFolder(const char* title, std::string& folder, const char* key);
    // Writes one key of the settings file at once; false when it could not be written.
    bool WriteSetting(const char* section, const char* key, const std::string& value) const;
    std::string Shown(const std::string& path, bool relative) const;
    std::string EditorPath() const;

    ProgramOptions& options_;
    SettingsFileCopies copies_;
    bool appDataCopyFailed_ = false;
};

} // namespace tv
