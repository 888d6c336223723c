// The open button's drop-down menu (OpenMenu) and the File menu's "Recent files": the twelve
// fixed entries, the arrangement folder's files, the recent files and the open arrangement's
// alternatives; deleting arrangements and adding alternatives.
#pragma once
#include "core/arrangement_menu.h"
#include "core/recent_files.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace tv {

class TMainForm;

// What the menu asks of windows that land later; each rests until installed.
struct OpenMenuHooks {
    // The plug-in's UID (the setup's plug-in registry when it exists); empty when unknown.
    std::function<std::string(const std::string& plugin)> EffectUid;
    // "Select Folder": the setup's arrangement-folder chooser; the item rests without it.
    std::function<void()> SelectArrFolder;
    // The play list drops a deleted arrangement; the file browser's list while it goes.
    std::function<void(const std::string& path)> RemoveFromPlayList = [](const std::string&) {};
    std::function<void(bool enabled)> EnableBrowserList = [](bool) {};
};

class ArrangementOpenMenu : public QObject {
public:
    explicit ArrangementOpenMenu(TMainForm& form);

    // [Options] "Sort Arrangements", "Use Alpha submenus", "Read MIDI from arrangement" and
    // the stored recent files; then the arrangement entries.
    void ApplySettings(int sortArrangements, bool alphaSubmenus, bool readMidiFromArr,
                       const std::vector<std::string>& recentFiles);
    // Rebuilds the arrangement entries; nothing when the arrangement folder is missing.
    void CreateOpenMenu();
    void AddRecentFile(const std::string& path, bool atTop);
    void ClearRecentFiles();
    // "Clear the history", a separator, then the files, as the close stores them.
    std::vector<std::string> MostRecentItems() const;
    // Opens the file of a generated entry after the saves it needs.
    void OpenMenuFileClick(const std::string& path);

    void Deletearrangement1Click();
    void DeleteArrangementFile(const std::string& path);
    void AddAlternativeFile();
    void AddAlternativeMenuItem(const std::string& caption, const std::string& path);
    // The alternative entries become these files.
    void ShowAlternatives(const std::vector<std::string>& paths);
    void EnableAddAlternative(bool enabled);

    OpenMenuHooks hooks;
    QMenu* OpenMenu;
    QMenu* MostRecent;
    QMenu* RecentFilesMenu;
    QMenu* Alternatives;
    QAction* DeleteArrangement;
    QAction* SelectFolder;
    QAction* AddAlternative;
    QAction* SortByName;
    QAction* SortByDateTime;
    QAction* UseAlphaSubmenus;
    QAction* ReadMidiFromArr;

private:
    void BuildFixedEntries();
    void ShowRecentFiles();
    void WriteOption(const char* key, int value);
    void ReadMidiFromArrClick();
    QAction* FileEntry(QMenu* menu, int tag, const std::string& caption, const std::string& path);
    void AddEntries(QMenu* menu, const std::vector<ArrMenuEntry>& entries);

    TMainForm& form_;
    RecentFiles recent_;
    int fixedCount_ = 0;
};

// The window's open menu, made on first use.
ArrangementOpenMenu& OpenMenuOf(TMainForm& form);
// Adds the menu to the open button (right click) and "Recent files" and "Delete arrangement"
// to the File menu.
void InstallOpenMenu(TMainForm& form);
// Start-up: the menu's options from the settings file, the stored recent files and the
// arrangement entries.
void StartOpenMenu(TMainForm& form);

} // namespace tv
