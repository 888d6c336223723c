// What the file browser page asks of the main window and of the play list page. Every call has a
// default for a program part that has not joined yet: commands that need it stay disabled or do
// nothing.
#pragma once
#include "browser/folder_run.h"

#include <functional>
#include <string>
#include <vector>

namespace tv::browser {

struct ExplorerHost {
    // The main window.
    std::function<std::string()> MidiFileName = [] { return std::string(); };
    std::function<std::string()> ArrFileName = [] { return std::string(); };
    // The arrangement of a MIDI file, or empty (FindArrFile).
    std::function<std::string(const std::string&)> FindArrFile = [](const std::string&) {
        return std::string();
    };
    std::function<bool()> RenderRunning = [] { return false; };
    // The play button pressed while a render runs: it stops.
    std::function<void()> StopRender = [] {};
    // The main window is idle (its open button is enabled).
    std::function<bool()> OpenDlgEnabled = [] { return true; };
    // A changed MIDI file offered for saving; false: the command stops.
    std::function<bool()> SaveMidiFileIfChanged = [] { return true; };
    // The arrangement saved; false: it was not.
    std::function<bool()> SaveArr = [] { return true; };
    std::function<bool()> ArrChanged = [] { return false; };
    // MidiFileName := path, ArrFileName := empty, OpenFile; 0 on success.
    std::function<int(const std::string& path, bool noMessages)> OpenSong = [](const std::string&,
                                                                               bool) { return -1; };
    // Whether opening a song reads its arrangement (off while previewing).
    std::function<void(bool)> SetReadArrData = [](bool) {};
    // The main window refreshes its command states.
    std::function<void()> EnableButtons = [] {};
    std::function<void()> ShowTrackPage = [] {};
    // Plays the open song to the speakers: for a preview, and with the play list's autoplay.
    std::function<void()> PlayPreview = [] {};
    std::function<void()> PlayAutoplay = [] {};
    // Assigns a sound file to the focused track; empty: sound files cannot be opened here.
    std::function<void(const std::string& path)> AssignSoundFile;
    // A folder run renders (its songs are selected by the run, not the user).
    std::function<bool()> FolderRunRendering = [] { return false; };
    std::function<void(const std::string& text)> StatusText = [](const std::string&) {};

    // The play list page.
    // "Play immediately when DBL-Clicked": enabled (no play-list run pending), checked, set.
    std::function<bool()> AutoplayEnabled = [] { return true; };
    std::function<bool()> Autoplay = [] { return false; };
    std::function<void(bool)> SetAutoplay = [](bool) {};
    std::function<bool()> KeepVisible = [] { return false; };
    std::function<int()> PlayOrder = [] { return kFirstToLast; };
    std::function<bool()> IncludeSubFolders = [] { return false; };
    // Appends entries to the favourites list (each becomes current), marks it changed and
    // enables its buttons; empty: "Add file(s) to play list" stays disabled.
    std::function<void(const std::vector<std::string>& entries)> AddToPlayList;
    // The play list's AddSong, with its skip rule for renders to files.
    AddSongFn AddSong = [](std::vector<std::string>& list, const std::string& song) {
        list.push_back(song);
    };
    // GoodList on the built list: false (after its message) when there is nothing to play.
    std::function<bool(std::vector<std::string>& list)> GoodList =
        [](std::vector<std::string>& list) { return !list.empty(); };
    // RandomizePlayList, MPlayDest and EnablePlayListButtons(false) for the accepted list.
    std::function<void(std::vector<std::string>& list)> StartRun = [](std::vector<std::string>&) {};
};

} // namespace tv::browser
