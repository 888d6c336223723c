// What the SoundFont editor asks of the program around it. The defaults serve tests and the
// demo: no track, no song render, no MIDI input port, a live engine of the editor's own, and a
// folder chooser that cancels.
#pragma once
#include "engine/live/render_live.h"

#include <functional>
#include <memory>
#include <string>

namespace tv {

class TSf2Pool;

struct SfEditorHost {
    std::function<int()> FocusedTrack = [] { return 0; };
    std::function<void()> ArrHasChanged = [] {};
    // Panel 0 of the main window's status bar.
    std::function<void(const std::string&)> MainStatus = [](const std::string&) {};
    std::string DocumentsFolder;
    std::function<bool()> SongRenderRunning = [] { return false; };
    // The options' second MIDI input port; below 0 when none is chosen.
    std::function<int()> MidiInputPort1 = [] { return -1; };
    // The live engine's owner (the program keeps one for all its keyboards).
    std::function<std::unique_ptr<engine::TRenderLive>&()> Live;
    // A folder picked by the user, empty on cancel.
    std::function<std::string(const std::string& title, const std::string& start)> ChooseFolder =
        [](const std::string&, const std::string&) { return std::string(); };
    std::string ProgramFolder; // empty: the executable's
    std::string UserFolder;    // empty: the per-user data folder
    std::string ProgramVersion;
    TSf2Pool* Pool = nullptr; // null: the program's pool
    // Selects the split in the main window's Splits tab.
    std::function<void(int split)> SelectMainSplit = [](int) {};
};

} // namespace tv
