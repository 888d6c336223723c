// What the play-list page asks of the main window: the open song, the play request, the render
// it follows during a run, and the dialogs it opens. The program's binding implements it; tests
// use a fake main window that plays for a while.
#pragma once
#include "browser/playlist_build.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::browser {

// The page's controls that press the main window's play request.
enum class PlayListSender { PlayToLine, ToSpeakers, ToFiles };

class PlayListMainWindow {
public:
    virtual ~PlayListMainWindow() = default;

    virtual std::string MidiFileName() = 0;
    virtual std::string ArrFileName() = 0;
    virtual void SetSongFiles(const std::string& midi, const std::string& arr) = 0;
    // Opens MidiFileName (or ArrFileName); 0 on success.
    virtual int OpenFile(bool noMessages) = 0;
    // false: the user kept a changed arrangement unsaved and the open should not happen.
    virtual bool SaveArr() = 0;
    virtual bool OpenButtonEnabled() = 0; // the main window is idle
    virtual void SetActivePage(int page) = 0;

    // The common play button with the page's control as sender.
    virtual void PlayClick(PlayListSender sender) = 0;
    // Starts the open song to the destination (1 speakers, 2 files, 3 both, 4 level test).
    virtual void PlayStart(uint8_t destination) = 0;
    virtual void PlayStop() = 0;
    virtual bool IsPlaying() = 0;     // the song render plays
    virtual bool RenderRunning() = 0; // the render thread exists
    virtual bool AppClosing() = 0;
    // The main window's "go back one song" flag: read and cleared.
    virtual bool TakePlayPrev() = 0;
    virtual void SetPlayPrev() = 0;
    // The source of the play request: 0 the open song, 1 favourites, 2 the folder list.
    virtual uint8_t WhatToPlay() = 0;
    virtual void SetWhatToPlay(uint8_t source) = 0;
    virtual uint8_t PlayDestination() = 0;
    // "To Speakers" with Ctrl and Shift: the run plays in the level-test mode.
    virtual bool LevelTestPlay() = 0;
    virtual void SetLevelTestPlay(bool on) = 0;

    // Where the run shows itself: the page on screen, the program hidden in the tray.
    virtual bool HiddenInTray() = 0;
    virtual void SetTrayHint(const std::string& text) = 0;
    // Where a run to files writes, and whether it leaves out songs already written (for the
    // destination of the request being built).
    virtual PlayListOutputRule OutputRule() = 0;

    // The MIDI and arrangement dialog with multiple selection; nothing on Cancel.
    virtual std::optional<std::vector<std::string>> ChooseSongFiles(const std::string& caption) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;
    // The list-file prompts ("*.playlist"); nothing on Cancel.
    virtual std::optional<std::string> OpenListFile(const std::string& start) = 0;
    virtual std::optional<std::string> SaveListFile(const std::string& start) = 0;
};

} // namespace tv::browser
