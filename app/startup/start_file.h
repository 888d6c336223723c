// Decisions of the main window's first show: which file opens at start (command line,
// override file or the last file), where the saved window goes, and the captions of the
// large tool-bar buttons.
#pragma once
#include <string>

namespace tv {

class MemIniFile;

struct StartFileInput {
    std::string FirstArgument;   // first command-line argument, or empty
    bool OpenLastOption = false; // setup "open the last file"
    bool ShiftHeld = false;      // Shift held at start: the last file is skipped
    std::string MidiFileName;    // the current MIDI file (default of [Files] "Last 2")
    std::string ArrFolder;       // where a bare last-file name is looked up
};

struct StartFileResult {
    bool StartedWithFile = false;
    std::string MidiFileName; // the file to open as a MIDI file, or empty
    std::string ArrFileName;  // the file to open as an arrangement, or empty
    std::string OverrideFile; // a ".sf2ovr" argument: the override table's file
};

// The start file. A missing last file shows "Last used file "%s" does not exist!" and deletes
// [Files] "Last 2" from ini.
StartFileResult ChooseStartFile(const StartFileInput& in, MemIniFile& ini);

struct WindowPlacement {
    enum Kind { Designed, Maximize, Place } kind = Designed;
    int Top = 0, Left = 0, Width = 0, Height = 0; // screen pixels, for Place
};

// [Options] "Window coords" ("top,left,width,height" in designed pixels) applied to a screen:
// wider than the screen maximizes; taller than the work area fits to it at the top.
WindowPlacement PlaceSavedWindow(const std::string& windowCoords, int screenWidth,
                                 int workAreaHeight, float screenScale);

struct ToolbarCaptions {
    const char* SaveArr;
    const char* Open;
    const char* PlaySpeakers;
};
// Short captions when the tool-bar grid is narrower than 750 x screenScale.
ToolbarCaptions GridPanelCaptions(int panelWidth, float screenScale);

} // namespace tv
