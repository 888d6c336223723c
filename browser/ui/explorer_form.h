// The file browser page of the play list: a folder tree and a file list in which the user finds
// songs, arrangements and sound files, opens them, adds them to the favourites list, previews
// them without touching the open song, and whose folder is the source of folder runs. Two
// variants share the tool bar: the classic form (folder history, an "Arrangement" column,
// preview play) and the XP form (a path bar and an arrangement panel instead).
#pragma once
#include "browser/ui/explorer_host.h"
#include "browser/ui/list_icon_provider.h"

#include <QEvent>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QFileSystemModel;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;

namespace tv::browser {

class ArrColumnProxy;
class TFavMenu;

// The browser's posted toggles (the message's wParam).
inline constexpr int WM_DEFERRED_TOGGLE = 0x0F;
enum class DeferredToggle { Filter = 0, Preview = 1 };

class TExplorerForm : public QWidget {
    Q_OBJECT
public:
    TExplorerForm(ExplorerHost host, QWidget* parent = nullptr);
    ~TExplorerForm() override;

    bool XPMode() const { return xp_; }

    // [Files] "Explorer" (else "MidiPath", else dataFolder) shown when it exists, and the column
    // width read.
    void GetSavedFolder(const std::string& dataFolder);
    // Writes the folder and, once the browser was shown, the column width.
    void SaveSetup();
    // The play request of a folder run: fills the run's list; false when nothing runs.
    bool BuildPlayList();
    // The run's song: its folder shown and its item selected, every other item deselected.
    bool SelectFile(const std::string& path);

    // The folder the list shows (no trailing "/"); empty before one is shown.
    const std::string& CurrentFolder() const { return folder_; }
    bool GoToFolder(const std::string& folder);
    void GoBack();
    void GoForward();
    void GoUp();
    // "Locate current MIDI file".
    void LocateMidiFile();

    // The type filter (0 all, 1 MIDI and arrangements, 2 sound sources) and the list's filter.
    int FileTypes() const { return fileTypes_; }
    void ChooseFileTypes(int tag);
    const std::string& ListFilter() const { return filter_; }
    int ViewStyle() const { return view_; } // 0 large icons .. 3 report
    void SetViewStyle(int view);
    void CycleViewStyle();

    const std::string& PreviewFile() const { return previewFile_; }
    bool PreviewMode() const;
    // A preview render was started and the open song is the preview.
    bool PreviewPlaying(const std::string& path) const;
    // "Play immediately when DBL-Clicked" changed on the play list page.
    void SetAutoStart(bool down);
    // Enables or disables the tool bar (a folder run disables it until the page enables it).
    void EnableToolBar(bool enabled);
    void EnableList(bool enabled);

    // Opening the selected item (double click, "Open file").
    void OpenSelected();
    void AddToPlayList();
    // The selected items' full paths, in list order.
    std::vector<std::string> SelectedPaths() const;
    QAbstractItemView* ListView() const;
    // The "Arrangement" column's model (classic).
    ArrColumnProxy* ArrColumn() const { return arrColumn_; }
    // The list's item paths in list order.
    std::vector<std::string> ListedPaths() const;
    // True once the list has read the shown folder.
    bool ListLoaded() const { return loaded_; }

    QToolBar* ToolBar1;
    QToolButton* btnPrevFolder;
    QToolButton* btnForwFolder;
    QToolButton* btnUpFolder;
    QToolButton* btnViewStyle;
    QToolButton* btnAddToPlaylist;
    QToolButton* btnOpenFile;
    QToolButton* btnFavFolders;
    QToolButton* btnFilesFilter;
    QToolButton* btnAutoStart;
    QToolButton* btnPreviewPlay;
    QToolButton* btnLocateMidifile;
    QMenu* ListViewTypes;
    QMenu* FileTypesMenu;
    QMenu* MidiFavsMenu;
    QMenu* Sf2FavsMenu;
    QMenu* pmSinglePercussion;
    QAction* IsPercussionTrack;
    QTreeView* JamShellTree1;
    QLabel* paArrFile = nullptr;         // XP
    std::array<QToolButton*, 9> tbBut{}; // XP path bar
    QTimer* Timer1;
    QTimer* Timer2;

protected:
    // The XP variant.
    TExplorerForm(bool xp, ExplorerHost host, QWidget* parent);

    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void BuildToolBar();
    void BuildMenus();
    void BuildViews();
    void ConnectViews();
    void ApplyFilter(const std::string& filter);
    void FilterToggled();
    void PreviewToggled();
    void PlayPreview();
    void FavFolderClick(TFavMenu& menu, int row);
    void CycleFavourites();
    TFavMenu& CurrentFavMenu() const;
    void FavsMenuShowing(TFavMenu& menu);
    void ShowFolder(const std::string& folder, bool remember);
    void FolderShown();
    void UpdateHistoryButtons();
    // The item SelectFile could not select yet (or may lose while the folder is read).
    void SelectPending();
    void UpdatePathButtons();
    void SelectionChanged();
    void SelectItem(const std::string& path, bool isFolder);
    void ItemActivated(const QModelIndex& index);
    void OpenPath(const std::string& path, bool isFolder);
    bool WaitForRenderStop();
    void ApplyColumnWidth();
    int ListColumnWidth() const;
    std::string PathOf(const QModelIndex& index) const;
    QModelIndex ListIndex(const std::string& path) const;
    double Scale() const;

    bool xp_;
    ExplorerHost host_;
    int fileTypes_ = 1;
    int columnWidth_ = 300;
    bool hasBeenVisible_ = false;
    std::string previewFile_;
    bool previewPlaying_ = false;
    std::string origMidiFile_;
    int filterTag_ = 1;
    int previewTag_ = 0;
    int view_ = 3;
    std::string filter_;
    std::string folder_;
    bool loaded_ = false;
    std::string pendingSelect_;
    std::vector<std::string> keptSelection_; // across the list's re-sorting
    std::vector<std::string> back_, forward_;
    ListIconProvider icons_;
    QFileSystemModel* files_;
    QFileSystemModel* folders_;
    ArrColumnProxy* arrColumn_ = nullptr;
    QListView* iconList_;
    QTreeView* JamShellList1;
    QStackedWidget* listStack_;
    std::unique_ptr<TFavMenu> midiFavs_;
    std::unique_ptr<TFavMenu> sf2Favs_;
};

class TExplorerXPForm : public TExplorerForm {
    Q_OBJECT
public:
    TExplorerXPForm(ExplorerHost host, QWidget* parent = nullptr);
};

} // namespace tv::browser
