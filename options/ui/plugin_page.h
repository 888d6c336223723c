// One plug-in page of the options dialog ("VST Effects" or "VST Instruments"): its folder list
// with the add, refresh and drop commands, the grid of listed plug-ins, removal and the single
// file command. The two pages know each other, since a folder may be added to both.
#pragma once
#include "options/plugin_folders.h"
#include "options/ui/plugin_page_hooks.h"

#include <QObject>

#include <memory>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace tv {

class PluginGrid;
class TPluginRegistry;
class TfOpenVSTDialog;

enum class PluginKind { Effects, Instruments };

class TPluginPage : public QObject {
public:
    // folders: the page's list in the options; iniFileName: where its section is written.
    TPluginPage(PluginKind kind, QWidget& page, TPluginRegistry& registry, FolderList& folders,
                std::string iniFileName, const PluginPageHooks& hooks);
    ~TPluginPage() override;
    void SetOther(TPluginPage& other) { other_ = &other; }

    PluginKind Kind() const { return kind_; }
    TVstRecordList& Records() const;

    QGroupBox* pnlFolders = nullptr;
    QListWidget* lbFolders = nullptr;
    QCheckBox* cbSubfolders = nullptr;
    QPushButton *btnDropFolder = nullptr, *btnRefresh = nullptr, *btnAddFolder = nullptr;
    PluginGrid* grid = nullptr;
    QCheckBox* cbAll = nullptr;
    QPushButton *btnRemove = nullptr, *btnAddSingle = nullptr;
    // The row below the grid, where the page's own command goes.
    QBoxLayout* commands = nullptr;

    // The list as the options hold it; the selected line is kept when it is still there.
    void ShowFolders();
    // The selected line, -1 when none; the page selects its first line when none is.
    int SelectedFolder() const;
    void SelectFirstFolder();

    void btnAddFolderClick();
    void btnRefreshFolderClick();
    void btnDropFolderClick();
    // "Refresh" and "Drop folder" follow whether a folder is selected.
    void FoldersUpdate();
    void btnAddSingleClick();
    void btnRemoveClick();
    // The registry's list changed: rows, and the remove button by count.
    void ListsChanged();
    // Makes record n the only marked one and the grid's current row.
    void SelectRow(int n);

private:
    // Adds the line unless it is there (then writes the section).
    void AddLine(const FolderLine& line);
    void SelectLine(const std::string& text);
    // Scans the line's folder, below it too when the line says so.
    void ScanFolder(const FolderLine& line, int kinds);
    // The registry's current row of this page's list.
    int& SelectedRowOfRegistry();
    void StoreFolders();
    std::string StartFolder() const;
    int OwnKinds() const;
    // The question whether the folder goes to the other page as well.
    bool AlsoOtherKind() const;

    PluginKind kind_;
    TPluginRegistry& registry_;
    FolderList& folders_;
    std::string iniFileName_;
    const PluginPageHooks& hooks_;
    TPluginPage* other_ = nullptr;
    std::unique_ptr<TfOpenVSTDialog> openDialog_;
};

} // namespace tv
