/*
 * Restores the tool windows from the settings file, then runs the update check and the new-version
 * notice. RunDeferredStartWork reads the settings through one DirectIniFile and reaches the
 * windows only through the host's callbacks. The right-hand view is settled first, because the
 * floating pass must leave out the window placed there.
 */
#include "app/startup/start_deferred.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <charconv>

namespace tv {
namespace {

int IntOr(const std::string& text, int def) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing text, and from_chars skips no leading blanks, so "5x", " 5"
    // and an empty field all give def.
    return error == std::errc() && end == text.data() + text.size() ? value : def;
}

} // namespace

FloatCoords GetCoords(const std::string& value) {
    FloatCoords coords;
    // Exactly two separators mean that both searches below succeed. "1;200;80" gives Flag 1, X
    // 200, Y 80, while "1;;80" keeps X at -1.
    if (std::count(value.begin(), value.end(), ';') != 2) return coords;
    const size_t first = value.find(';');
    const size_t second = value.find(';', first + 1);
    coords.Flag = IntOr(value.substr(0, first), 0);
    coords.X = IntOr(value.substr(first + 1, second - first - 1), -1);
    coords.Y = IntOr(value.substr(second + 1), -1);
    return coords;
}

bool GetLastVisit(DirectIniFile& ini, double today) {
    const double lastVisit = ini.ReadFloat("Options", "Last visit 2A", 0);
    // A stored 100.5 makes the check due again only after 101.5. A missing key reads as 0.
    if (!(today > lastVisit + 1.0)) return false;
    ini.WriteFloat("Options", "Last visit 2A", today);
    return true;
}

DeferredStartHost& DeferredStartHooks() {
    static DeferredStartHost hooks;
    return hooks;
}

void RunDeferredStartWork(const std::string& iniFileName, double today, bool& firstRun,
                          const DeferredStartHost& host) {
    DirectIniFile ini(iniFileName);
    const std::string onRight = ini.ReadString("Options", "View on right");
    ToolWindow rightWindow = ToolWindow::SynthRack; // never shown on the right
    if (onRight == "Track edit") {
        host.ShowOnRight(1);
        rightWindow = ToolWindow::TrackEdit;
    } else if (onRight == "More options") {
        host.ShowOnRight(2);
        rightWindow = ToolWindow::OtherOptions;
    } else if (onRight == "VU meters") {
        host.ShowOnRight(3);
        rightWindow = ToolWindow::VuMeters;
    }
    const struct {
        const char* key;
        ToolWindow window;
    } floating[] = {{"Synth", ToolWindow::SynthRack},
                    {"Track edit", ToolWindow::TrackEdit},
                    {"More options", ToolWindow::OtherOptions},
                    {"VU meters", ToolWindow::VuMeters}};
    for (const auto& entry : floating) {
        // SynthRack doubles as "nothing on the right" in rightWindow, so it is exempt here;
        // otherwise the synth rack could not float while the right side is unset.
        if (entry.window != ToolWindow::SynthRack && entry.window == rightWindow) continue;
        const FloatCoords coords = GetCoords(ini.ReadString("Floating tabs", entry.key));
        if (coords.Flag == 1) host.FloatWindow(entry.window, coords.X, coords.Y);
    }
    // The new day is stored before the check runs, so a check that fails is not repeated at the
    // next start on the same day.
    if (GetLastVisit(ini, today)) host.CheckForUpdate();
    if (firstRun) {
        // This is the caller's own variable. Clearing it before the callback keeps a second run,
        // even one started from inside the notice, from showing it again.
        firstRun = false;
        host.AboutThisVersion();
    }
}

} // namespace tv
