// TPlaylistFrame: starting a run, building its list and the run itself (WM_PLAY_THE_LIST).
#include "browser/playlist_file.h"
#include "browser/ui/playlist_frame.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <chrono>
#include <exception>
#include <thread>

namespace tv::browser {

void TPlaylistFrame::SourceEmptyMessage(bool favourites) {
    MessageDlg(favourites ? "No files to play in the list!" : "No files to play in the folder!",
               DlgType::Error, mbOK);
}

// Returning true means the caller may go on to PlayClick. The source "file open" has no list to
// check, so it passes the first test even when both lists are empty.
bool TPlaylistFrame::ReadyToStart() {
    const bool favourites = rbPlayFavList->isChecked();
    if (favourites ? lbPlayList->count() == 0
                   : rbPlayFolder->isChecked() && hooks.FolderListEmpty()) {
        SourceEmptyMessage(favourites);
        return false;
    }
    // During a run this ends the current song and the run goes on with the next.
    if (main_.RenderRunning()) {
        main_.PlayStop();
        return false;
    }
    if (PlayList1) return false; // a run is pending: it is not started twice
    // 0 is the opened file, 1 the favourites, 2 the browser's folder. ShowSong picks its list by
    // this value, and the run loop ends as soon as it reads 0.
    main_.SetWhatToPlay(rbPlayFileOpen->isChecked() ? 0 : rbPlayFavList->isChecked() ? 1 : 2);
    return true;
}

void TPlaylistFrame::btnPlaySpeakersClick(bool levelTest) {
    if (!ReadyToStart()) return;
    // Set after the checks, so a click that only stops a song does not change the level test
    // state.
    main_.SetLevelTestPlay(levelTest);
    main_.PlayClick(PlayListSender::ToSpeakers);
}

void TPlaylistFrame::btnPlayFilesClick() {
    if (!ReadyToStart()) return;
    cbPlayPriority->setChecked(PlayListWaitMs > 5);
    cbPlayPriority->setEnabled(true);
    main_.PlayClick(PlayListSender::ToFiles);
}

// The flag goes first so that it is in place when the run loop notices the song has ended and asks
// TakePlayPrev which way to step.
void TPlaylistFrame::btnPrevSongClick() {
    main_.SetPlayPrev();
    main_.PlayStop();
}

// Refused while running_ is set, because the loop in MsgPlayTheList is still indexing PlayList1.
// On true the list is filled, ordered and ready for the posted event; on false after the
// collection, GoodList has told the user and dropped it.
bool TPlaylistFrame::BuildPlayList() {
    if (lbPlayList->count() == 0 || running_) return false;
    btnAddToPlaylist->setEnabled(false);
    btnAddFolder->setEnabled(false);
    Shuffle.seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<bool> selected(size_t(lbPlayList->count()));
    for (int i = 0; i < lbPlayList->count(); ++i)
        selected[size_t(i)] = lbPlayList->item(i)->isSelected();
    const int current = lbPlayList->currentItem() ? lbPlayList->currentRow() : -1;
    const int order = PlayingOrder();
    PlayList1 = CollectPlayList(Entries(), selected, current, order, main_.OutputRule());
    if (!GoodList()) return false;
    // Shuffled only after GoodList, which guarantees that PlayList1 holds a value to dereference.
    RandomizePlayList(*PlayList1, order, Shuffle);
    EnablePlayListButtons(false);
    // Kept for the whole run: each song starts with this destination, whatever is selected later.
    MPlayDest = main_.PlayDestination();
    return true;
}

void TPlaylistFrame::AddSong(const std::string& entry) {
    // This can leave a list that exists but is empty when the entry is skipped; GoodList treats
    // that like no list.
    if (!PlayList1) PlayList1.emplace();
    AddSongTo(*PlayList1, entry);
}

void TPlaylistFrame::AddSongTo(std::vector<std::string>& list, const std::string& entry) {
    // The "tv::" is needed: inside the class the plain name finds the member AddSong, which takes
    // other arguments.
    tv::AddSong(entry, main_.OutputRule(), list);
}

bool TPlaylistFrame::GoodFolderList(const std::vector<std::string>& list) {
    PlayList1 = list;
    return GoodList();
}

// Does not check for an empty list; GoodFolderList does that and belongs before it. Like
// BuildPlayList it only prepares the run, and the loop itself begins with MsgPlayTheList.
void TPlaylistFrame::StartFolderRun(std::vector<std::string> list) {
    Shuffle.seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    PlayList1 = std::move(list);
    RandomizePlayList(*PlayList1, PlayingOrder(), Shuffle);
    EnablePlayListButtons(false);
    MPlayDest = main_.PlayDestination();
}

bool TPlaylistFrame::GoodList() {
    if (PlayList1 && !PlayList1->empty()) return true;
    MessageDlg(EmptyPlayListText(main_.OutputRule().SkipRendered) + kNothingToDo,
               DlgType::Information, mbOK);
    main_.SetLevelTestPlay(false);
    PlayList1.reset();
    // Nothing runs: the commands the request disabled come back.
    EnablePlayListButtons(true);
    btnNextSong->setEnabled(false);
    btnPrevSong->setEnabled(false);
    return false;
}

void TPlaylistFrame::customEvent(QEvent* event) {
    if (event->type() == QEvent::Type(kPlayTheListEvent)) {
        MsgPlayTheList();
        return;
    }
    QWidget::customEvent(event);
}

// Any handler may run inside this call, including one that frees PlayList1 or closes the program.
// Callers must test such state again afterwards and hold no references into the list across it.
void TPlaylistFrame::SleepAndProcess(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    QCoreApplication::processEvents();
}

// A docked page only has to be visible. A floating one must also be neither minimized nor
// maximized.
bool TPlaylistFrame::PageOnScreen() const {
    if (!isVisible() || main_.HiddenInTray()) return false;
    return !isWindow() || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) == 0;
}

void TPlaylistFrame::ShowSong(const std::string& song) {
    const auto rowOf = [this](const std::string& entry) {
        for (int i = 0; i < lbPlayList->count(); ++i)
            if (SameText(lbPlayList->item(i)->text().toStdString(), entry)) return i;
        return -1;
    };
    const uint8_t source = main_.WhatToPlay();
    bool inList = source == 1;
    if (source == 1) {
        lbPlayList->clearSelection();
        int row = rowOf(song);
        if (row < 0) {
            // A song that came out of a folder entry has no row of its own, so the row of its
            // folder is tried, in the form without subfolders. If that is missing too, nothing is
            // selected.
            row = rowOf(FolderEntryText(ExtractFilePath(song), false));
            hooks.HighlightInBrowser(song);
        }
        if (row >= 0) SelectRow(row);
    } else if (source == 2 && !hooks.HighlightInBrowser(song)) {
        lbPlayList->clearSelection();
        if (const int row = rowOf(song); row >= 0) SelectRow(row);
        inList = true;
    }
    if (inList && PageOnScreen()) lbPlayList->setFocus();
}

void TPlaylistFrame::MsgPlayTheList() {
    // The event may arrive after the list was freed, or during a run, since the loop processes
    // messages itself; running_ keeps a second loop from nesting in the first.
    if (!PlayList1 || running_) return;
    running_ = true;
    const std::string midi = main_.MidiFileName();
    const std::string arr = main_.ArrFileName();
    const bool speakerRun = main_.PlayDestination() == 1;
    if (speakerRun) {
        // The wait is stored before it is overwritten; EndRun puts it back. A speaker run always
        // polls every 5 ms, with the priority box locked.
        priorityTag_ = PlayListWaitMs;
        cbPlayPriority->setChecked(false);
        PlayListWaitMs = 5;
        cbPlayPriority->setEnabled(false);
    }
    try {
        do {
            // The list is read anew each round: the main window frees it when the user stops.
            for (size_t i = 0; PlayList1 && i < PlayList1->size() && main_.WhatToPlay() != 0;) {
                // A copy, because PlayList1 can be freed while messages are processed and the name
                // is used until the song starts.
                const std::string song = (*PlayList1)[i];
                main_.SetSongFiles(song, "");
                ShowSong(song);
                if (main_.HiddenInTray()) main_.SetTrayHint(ExtractFileName(song));
                // Any result but 0 skips the playing, and the run moves on to the next song.
                if (main_.OpenFile(true) == 0) {
                    main_.PlayStart(MPlayDest);
                    while (!main_.AppClosing() && main_.IsPlaying())
                        SleepAndProcess(PlayListWaitMs);
                }
                // At shutdown the run leaves without EndRun, so no controls are reset and no
                // earlier song is reopened.
                if (main_.AppClosing()) {
                    PlayList1.reset();
                    running_ = false;
                    return;
                }
                if (main_.TakePlayPrev()) {
                    // At index 3 this goes back to 2; at 0 it stays, so the first song plays
                    // again.
                    if (i > 0) --i;
                } else {
                    ++i;
                }
                // Half a second between songs in short steps, so a stop is handled in the pause
                // and the loop condition sees it.
                for (int round = 0; round < 5; ++round)
                    SleepAndProcess(100);
            }
        } while (cbRepeatplay->isChecked() && MPlayDest == 1 && PlayList1 &&
                 main_.WhatToPlay() != 0);
    } catch (const std::exception& e) {
        // The exception ends the run but not the method, so EndRun still frees the list and
        // releases the buttons.
        ods(std::string("Play list run: ") + e.what());
    }
    EndRun(speakerRun, midi, arr);
}

void TPlaylistFrame::EndRun(bool speakerRun, const std::string& midi, const std::string& arr) {
    // A file run whose priority box stayed enabled keeps the wait the user chose meanwhile.
    // Otherwise the stored one returns: 50 ticks the box again, 5 leaves it clear.
    if (speakerRun || !cbPlayPriority->isEnabled()) {
        PlayListWaitMs = priorityTag_;
        cbPlayPriority->setChecked(priorityTag_ > 5);
        cbPlayPriority->setEnabled(true);
    }
    main_.SetWhatToPlay(0);
    main_.SetLevelTestPlay(false);
    // List and flag are cleared before the buttons come back, as ReadyToStart and BuildPlayList
    // refuse a new run while either is set.
    PlayList1.reset();
    running_ = false;
    EnablePlayListButtons(true);
    cbRepeatplay->setEnabled(true);
    // Reopens what was loaded before the run if the run replaced it. A changed arrangement name
    // counts only if there was one before, and with both names empty there is nothing to return
    // to.
    const bool changed =
        main_.MidiFileName() != midi || (!arr.empty() && main_.ArrFileName() != arr);
    if (changed && (!midi.empty() || !arr.empty())) {
        main_.SetSongFiles(midi, arr);
        main_.OpenFile(false);
    }
}

} // namespace tv::browser
