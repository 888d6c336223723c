// The play-list page under test beside a fake main window whose songs play for a few
// milliseconds: it records what was opened and started, answers the dialogs from queues and
// runs the common play request the way the main window does for the page's buttons.
#pragma once
#include "browser/ui/playlist_frame.h"
#include "core/common.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace tv::test {

class FakePlayListMain : public browser::PlayListMainWindow {
public:
    browser::TPlaylistFrame* frame = nullptr;
    std::string midi, arr;
    bool playing = false, closing = false, playPrev = false, levelTest = false, openEnabled = true;
    uint8_t source = 0, destination = 0;
    int songMs = 20;
    std::set<std::string> unopenable;
    std::vector<std::string> started;  // each song started, in order
    std::vector<uint8_t> destinations; // the destination of each start
    std::vector<std::string> opens;    // "path|boxes" of every open
    std::vector<bool> focusedAtStart;  // the list had the focus when the song started
    std::vector<std::vector<int>> selectedAtStart;
    // Runs when a song starts (index of the start, from 0).
    std::function<void(size_t)> onStart = [](size_t) {};
    std::deque<std::optional<std::string>> folders, listFiles, saveNames;
    std::deque<std::optional<std::vector<std::string>>> songFiles;
    int playClicks = 0;
    PlayListOutputRule rule;

    std::string MidiFileName() override { return midi; }
    std::string ArrFileName() override { return arr; }
    void SetSongFiles(const std::string& m, const std::string& a) override {
        midi = m;
        arr = a;
    }
    int OpenFile(bool noMessages) override {
        opens.push_back(midi + (noMessages ? "|quiet" : "|boxes"));
        return unopenable.contains(midi) ? 1 : 0;
    }
    bool SaveArr() override { return true; }
    bool OpenButtonEnabled() override { return openEnabled; }
    void SetActivePage(int page) override { activePage = page; }
    int activePage = 0;
    // The main window's play request for the page's buttons (a click while a render runs stops).
    void PlayClick(browser::PlayListSender sender) override;
    void PlayStart(uint8_t dest) override;
    void PlayStop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    bool RenderRunning() override { return playing; }
    bool AppClosing() override { return closing; }
    bool TakePlayPrev() override { return std::exchange(playPrev, false); }
    void SetPlayPrev() override { playPrev = true; }
    uint8_t WhatToPlay() override { return source; }
    void SetWhatToPlay(uint8_t s) override { source = s; }
    uint8_t PlayDestination() override { return destination; }
    bool LevelTestPlay() override { return levelTest; }
    void SetLevelTestPlay(bool on) override { levelTest = on; }
    bool HiddenInTray() override { return false; }
    void SetTrayHint(const std::string&) override {}
    PlayListOutputRule OutputRule() override {
        PlayListOutputRule r = rule;
        r.SkipRendered = r.SkipRendered && destination > 1;
        return r;
    }
    std::optional<std::vector<std::string>> ChooseSongFiles(const std::string&) override {
        return Take(songFiles);
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string& start) override {
        folderStarts.push_back(start);
        return Take(folders);
    }
    std::vector<std::string> folderStarts;
    std::optional<std::string> OpenListFile(const std::string&) override { return Take(listFiles); }
    std::optional<std::string> SaveListFile(const std::string& start) override {
        saveStarts.push_back(start);
        return Take(saveNames);
    }
    std::vector<std::string> saveStarts;
    // The main window's play button during a run: the list goes and the song stops.
    void StopRunFromMainWindow() {
        frame->PlayList1.reset();
        source = 0;
        playing = false;
    }

private:
    template <typename T> static std::optional<T> Take(std::deque<std::optional<T>>& answers) {
        if (answers.empty()) return std::nullopt;
        std::optional<T> a = answers.front();
        answers.pop_front();
        return a;
    }
};

class PlayListTest : public FileDialogTest {
protected:
    void SetUp() override;
    void TearDown() override { frame.reset(); }
    // Three songs a, b, c in the favourites.
    void ThreeSongs();
    // Clicks a button as the user does, after checking the user can reach it.
    static void Click(QAbstractButton* button, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Processes messages until the run has ended (at most a few seconds).
    bool WaitForRunEnd();

    FakePlayListMain main;
    browser::PlayListFolders folders;
    std::unique_ptr<browser::TPlaylistFrame> frame;
    std::string a, b, c;
};

} // namespace tv::test
