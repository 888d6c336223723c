// The main window's deferred start work, run 200 ms after its first activation: tool windows
// floated as they were left, the window shown on the right, the daily update check and the
// notice about a new version.
#pragma once
#include "app/startup/settings_file_choice.h" // TodayDayCount

#include <ctime>
#include <functional>
#include <string>

namespace tv {

class DirectIniFile;

// A tool window's [Floating tabs] value "flag;x;y".
struct FloatCoords {
    int Flag = 0;
    int X = -1;
    int Y = -1;
};
// Splits "flag;x;y"; anything but exactly two ";" gives the defaults, and so does a field that
// is no whole number.
FloatCoords GetCoords(const std::string& value);

// [Options] "Last visit 2A": true when today is later than the stored day plus 24 hours;
// then today is written as the new value (a failed write is ignored).
bool GetLastVisit(DirectIniFile& ini, double today);

// The tool windows that float or show on the right.
enum class ToolWindow { SynthRack, TrackEdit, OtherOptions, VuMeters };

// What the deferred work does to the windows and later subsystems; each call does nothing
// until its owner installs it.
struct DeferredStartHost {
    // Item of the right-view chooser: 1 Track Edit, 2 Other options, 3 VU Meters.
    std::function<void(int item)> ShowOnRight = [](int) {};
    std::function<void(ToolWindow window, int x, int y)> FloatWindow = [](ToolWindow, int, int) {};
    std::function<void()> CheckForUpdate = [] {}; // the About window's version check
    std::function<void()> AboutThisVersion = [] {};
};

// The hooks the main window's deferred work uses.
DeferredStartHost& DeferredStartHooks();

// TMainForm.WaitTimerTimer with tag 1: reads the settings file, floats and places the tool
// windows, runs the daily check, and shows the new-version notice once after a first run.
void RunDeferredStartWork(const std::string& iniFileName, double today, bool& firstRun,
                          const DeferredStartHost& host);

} // namespace tv
