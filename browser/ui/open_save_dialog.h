// The base of the program's file dialogs: a folder tree, a file list with four view styles, a
// name combo with auto-complete, a file-type combo, an Open/Save button that checks what was
// typed, favourite folders and (classic variant) Back/Forward and a search below the folder;
// the XP variant has a path bar instead. Callers pick a file by one protocol: set the caption,
// SelectFile, exec() (1 = OK, 2 = cancelled), read Filename.
#pragma once
#include "browser/accept_typed_name.h"
#include "browser/ui/list_icon_provider.h"

#include <QDialog>
#include <QFileInfo>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;
class QComboBox;
class QFileSystemModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace tv::browser {

class FileNameCombo;
class ItemFilterProxy;
class TFavMenu;

// The list's view styles, in the order of the ListViewTypes menu.
enum class ViewStyle { LargeIcons = 0, SmallIcons = 1, List = 2, Report = 3 };

class TfOpenSaveDialog : public QDialog {
    Q_OBJECT
public:
    // xpMode: the variant with the path bar, chosen once for the whole run.
    explicit TfOpenSaveDialog(bool xpMode, QWidget* parent = nullptr);
    ~TfOpenSaveDialog() override;

    bool XPMode() const { return xp_; }

    // Members of the protocol. FolderHistory and DefPath are set before FormCreate.
    std::string FolderHistory; // settings section of the favourites; empty: none
    std::string DefPath;       // folder used when SelectFile's folder does not exist
    std::string DefExt;        // ".mid": added to a name typed without extension (classic)
    std::string Filename;      // the chosen file, full path
    bool SaveDlg = false;
    bool SaveAudioDlg = false;

    // Shows the file as chosen: its folder in the list, the item selected, its name in the
    // combo. A folder followed by "*" selects no item. Network paths change nothing.
    void SelectFile(const std::string& fn);

    // The folder the list shows, with trailing "/".
    const std::string& CurrentFolder() const { return folder_; }
    // Sends the tree and the list to the folder; false when it does not exist.
    bool GoToFolder(const std::string& folder);
    void GoBack();
    void GoForward();
    void GoUp();
    bool CanGoBack() const { return !back_.empty(); }
    bool CanGoForward() const { return !forward_.empty(); }

    // The list's file filter ("*.mid;*.kar"); it also decides the good extensions.
    const std::string& ListFilter() const { return filter_; }
    void SetListFilter(const std::string& filter);

    ViewStyle Style() const { return style_; }
    void SetViewStyle(ViewStyle style);
    // The view-style button: Large icons -> Small icons -> List -> Report -> Large icons.
    void CycleViewStyle();

    // Several items may be selected; SelectedFiles lists the current one first.
    void SetMultiSelect(bool multi);
    std::vector<std::string> SelectedFiles() const;
    // The selected item's path, or empty.
    std::string SelectedPath() const;
    // Items of the shown folder for which the filter says no are not listed.
    void SetItemFilter(std::function<bool(const QFileInfo&)> filter);
    // The file names (folders excluded) the list shows, in list order; kept until the list
    // changes, so each auto-complete keystroke does not walk the whole folder again.
    const std::vector<std::string>& ListedFileNames() const;
    // True once the list has read the shown folder.
    bool ListLoaded() const { return loaded_; }

    // The right-hand column beside the list (200 pixels; SetRightPanelWidth narrows it) and the
    // panel under the file-type row, for a descendant's own controls.
    QWidget* RightPanel() const { return rightPanel_; }
    void SetRightPanelWidth(int pixels);
    QVBoxLayout* LowerPanel() const { return lowerPanel_; }

    TFavMenu* FavMenu() const { return favMenu_.get(); }
    // The favourites button.
    void CycleFavourites();
    // The classic search: term in the search edit, results in lbFiles.
    void SearchClick();
    void SearchClear();

    // Controls descendants and callers use by name.
    FileNameCombo* cbFileName;
    QComboBox* cbFileType;
    QPushButton* btnOpenSave;
    QPushButton* btnCancel;
    QListWidget* lbFiles;
    QMenu* FavsPopupMenu;
    QMenu* ListViewTypes;
    QToolButton* btnPrevFolder = nullptr; // classic
    QToolButton* btnForwFolder = nullptr; // classic
    QToolButton* btnUpFolder;
    QToolButton* btnViewStyle;
    QToolButton* btnFavFolders;
    QLineEdit* btnSearchEdit = nullptr;  // classic
    std::array<QToolButton*, 9> tbBut{}; // XP path bar
    QTimer* Timer1;
    QTimer* Timer2;
    int btnOpenSaveTag = 0; // 1 when a folder was entered by double click

public slots:
    void reject() override; // Cancel and Escape: modal result 2

protected:
    // Run by a descendant's constructor after it set FolderHistory, DefPath and SaveDlg.
    void FormCreate();

    // Handlers a descendant extends (calling these first).
    virtual void FormShow();
    virtual void btnOpenSaveClick();
    virtual void cbFileNameChange();
    virtual void cbFileNameCloseUp();
    virtual void ListDblClick();
    // Enter on the list; true when the key was used.
    virtual bool ListKeyPress(int key);
    virtual void ListSelectItem(const std::string& path);
    virtual void FavFolderClick(int row);

    // What the Open/Save button decides for the typed text.
    AcceptOutcome TypedNameOutcome() const;
    // Carries out an accept decision (boxes, list moves, closing).
    void ApplyAccept(const AcceptOutcome& outcome);
    // Error box "Invalid file name"; the combo shows the name part of Filename.
    void Invalid();
    // The list goes to the folder; the combo shows the name part of Filename.
    void ChangePath(const std::string& folder);
    void SetComboText(const std::string& text);
    // The list item of the path, selected and scrolled into view; false when not listed.
    bool SelectListItem(const std::string& path);
    void HideFileList();
    QAbstractItemView* ListView() const;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildToolbar();
    void BuildViewMenu();
    void ConnectControls();
    void ShowFolder(const std::string& folder);
    void ShowFolderAgain();
    // One step back or forward: the folder shown goes onto the other list.
    void StepHistory(std::vector<std::string>& from, std::vector<std::string>& to);
    void FolderShown();
    void UpdatePathButtons();
    void ShowCompletions();
    void lbFilesClick(int row);
    void ItemActivated(const QModelIndex& index);
    void CurrentItemChanged(const QModelIndex& index);
    QModelIndex ListIndex(const std::string& path) const;
    std::string PathOf(const QModelIndex& index) const;

    bool xp_;
    std::string folder_;
    std::string filter_ = "*.*";
    ViewStyle style_ = ViewStyle::Report;
    bool loaded_ = false;
    std::string pendingSelect_;
    mutable std::optional<std::vector<std::string>> listedNames_;
    int lbFilesHeight_ = 0;
    std::vector<std::string> back_, forward_;
    ListIconProvider icons_;
    QFileSystemModel* files_;
    ItemFilterProxy* proxy_;
    QFileSystemModel* folders_;
    QTreeView* JamShellTree1;
    QLabel* folderLabel_ = nullptr; // classic: the folder shown, beside the history buttons
    QListView* iconList_;
    QTreeView* reportList_;
    QStackedWidget* listStack_;
    QWidget* rightPanel_;
    QVBoxLayout* lowerPanel_;
    std::unique_ptr<TFavMenu> favMenu_;
};

} // namespace tv::browser
