// TPlaylistFrame: the main window's first page. The favourites list (files and folders kept in a
// ".playlist" file, edited here), the controls of play-list runs (source, order, destination)
// and the run itself: a loop on the window thread, started by a posted WM_PLAY_THE_LIST, that
// opens each song through the main window, starts it and processes messages until it ends.
// The page docks into the main window's tab and can float in a window of its own.
#pragma once
#include "browser/ui/playlist_main_window.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolButton;

namespace tv::browser {

// WM_PLAY_THE_LIST (WM_USER + 0x22), posted to the frame when a list was built.
constexpr int kPlayTheListEvent = 1000 + 0x22; // QEvent::User + 0x22

// The folders the page uses, fixed at start-up.
struct PlayListFolders {
    std::string DocPath; // with trailing "/"
    std::string DataFolder;
    std::string AppFolder;
    std::string MidiPath;
    std::string IniFileName;
};

// The file browser that shares the page; each rests until the browser is wired in.
struct PlaylistFrameHooks {
    // Shows the song in the browser's folder list; false: the list box shows it.
    std::function<bool(const std::string& path)> HighlightInBrowser = [](const std::string&) {
        return false;
    };
    std::function<bool()> FolderListEmpty = [] { return true; };
    // The browser builds the list of its folder; false when there is nothing to play.
    std::function<bool()> BuildFolderPlayList = [] { return false; };
    std::function<void(bool enabled)> EnableBrowserToolbar = [](bool) {};
    std::function<void(bool down)> SetBrowserAutoStart = [](bool) {};
    // Closing the floating window: the page goes back into its tab.
    std::function<void()> DockBack = [] {};
    // After every change of the list's changed state (the caption's "*").
    std::function<void()> ChangedStateShown = [] {};
};

class TPlaylistFrame : public QWidget {
    Q_OBJECT
public:
    TPlaylistFrame(PlayListMainWindow& main, PlayListFolders folders, QWidget* parent = nullptr);
    ~TPlaylistFrame() override;

    // Entry points of the main window and the file browser.
    void Init();
    void AddFiles(const std::vector<std::string>& paths);
    bool BuildPlayList();
    void MsgPlayTheList();
    void btnPlaySpeakersClick(bool levelTest = false);
    void btnPlayFilesClick();
    void btnPrevSongClick();
    void btnSavePlayListClick();
    void EnablePlayListButtons(bool how);
    void SetColorScheme(int scheme);
    // The source the main window selects when it is shown.
    void ChooseSourceAtShow();
    // "Advanced..." opens the advanced play list; enabled once this is given.
    void SetShowAdvancedPlaylist(std::function<void()> show);
    // The panel where the file browser goes.
    QWidget* FilesPanel() const { return filesPanel_; }
    // Removes every entry equal to the path (a deleted file).
    void RemoveEntry(const std::string& path);

    // Shared with the file browser's list building.
    void AddSong(const std::string& entry);
    bool GoodList();
    // The file browser's folder run: songs added by the page's skip rule, the list checked
    // and started as the page's own (shuffled by its order, its buttons resting).
    void AddSongTo(std::vector<std::string>& list, const std::string& entry);
    bool GoodFolderList(const std::vector<std::string>& list);
    void StartFolderRun(std::vector<std::string> list);
    int PlayingOrder() const;

    // Editing commands.
    void btnOpenListClick(bool fromButton);
    void Saveas1Click();
    void btnClearListClick();
    void btnDelFromPlayListClick();
    void btnAddCurrentClick();
    void btnAddFolderClick();
    void btnAddToPlaylistClick();
    void btnMoveItemUpClick();
    void btnMoveItemDnClick();
    void lbPlayListDblClick();
    void lbPlayListClick();

    // The entries as shown.
    std::vector<std::string> Entries() const;
    int FavoritesHeight() const;
    int RememberedSource() const { return rememberedSource_; }

    PlaylistFrameHooks hooks;
    std::string FName;
    bool hasFolders = false;
    bool PlaylistHasChanged = false;
    uint8_t MPlayDest = 0;
    std::optional<std::vector<std::string>> PlayList1; // the built list; none outside runs
    uint16_t PlayListWaitMs = 5;
    std::mt19937 Shuffle; // the draw of "Random", seeded from the clock

    QWidget* Panel1;
    QWidget* PanelF;
    QWidget* Panel3;
    QGroupBox* gbFavList;
    QToolButton *btnSavePlayList, *btnSaveAs, *btnOpenList, *btnClearList, *btnDelFromPlayList,
        *btnAddCurrent, *btnAddToPlaylist, *btnAddFolder;
    QListWidget* lbPlayList;
    QPushButton *btnMoveItemUp, *btnMoveItemDn;
    QPushButton *btnPlaySpeakers, *btnPlayFiles;
    QCheckBox *cbKeepVisible, *cbAutoplay, *cbPlayPriority;
    QGroupBox* rgPlayingOrder;
    QButtonGroup* playingOrder_;
    QRadioButton *rbPlayFavList, *rbPlayFolder, *rbPlayFileOpen;
    QCheckBox *cbRememberChoice, *cbPlaySubFolders;
    QPushButton* btnAdvanced;
    QCheckBox* cbRepeatplay;
    QPushButton *btnNextSong, *btnPrevSong;
    QList<QGroupBox*> Groups() const;

protected:
    void customEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildFavourites();
    QWidget* BuildPlayControls();
    void ConnectControls();
    void ReadSettings();
    void WriteBool(const char* section, const char* key, bool value);
    void HasChanged(bool changed);
    void ShowFullPathCaption();
    void SelectLast();
    void SelectRow(int row);
    void UpdateMoveButtons();
    void AppendEntry(const std::string& entry);
    bool ReadList(bool fromButton);
    void SourceEmptyMessage(bool favourites);
    // The checks both start buttons make: the source has songs, no render runs (a click stops
    // it) and no run is pending; then WhatToPlay follows the source.
    bool ReadyToStart();
    void SourceClicked(bool favourites);
    void rgPlayingOrderClick();
    void PriorityChanged();
    // The run's parts.
    void ShowSong(const std::string& song);
    bool PageOnScreen() const;
    void SleepAndProcess(int ms);
    void EndRun(bool speakerRun, const std::string& midi, const std::string& arr);

    PlayListMainWindow& main_;
    PlayListFolders folders_;
    QSplitter* splitter_;
    QWidget* filesPanel_;
    std::function<void()> showAdvanced_;
    int rememberedSource_ = 2; // cbRememberChoice.Tag
    int orderTag_ = 0;         // rgPlayingOrder.Tag
    uint16_t priorityTag_ = 5; // cbPlayPriority.Tag
    bool warningsSilenced_ = false;
    bool running_ = false;
};

} // namespace tv::browser
