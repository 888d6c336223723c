// The options dialog's own texts that depend on a state: page headers, menu captions the
// dialog gives the main window, the processor hint and the buffer and latency labels.
#pragma once
#include <string>

namespace tv {

enum class SetupPage { IOPorts, VSTEffects, VSTInstruments, Options, FilesFolders };

// The header above the pages; iniBaseName is the settings file's name ("Tonvale.ini").
std::string PageHeaderText(SetupPage page, const std::string& iniBaseName);

// The main window's "Show popup hints" item while hints are on or off.
std::string HintsMenuCaption(bool hintsOn);
// The main window's play-controls item while the floating play controls are shown or not.
std::string PlayControlsMenuCaption(bool shown);
// The main window's "Minimize to the Notification Area" item while minimizing to the tray.
std::string TrayMenuCaption(bool toTray);

// The hint of the multi-core box: "1 CPU core found", "4 CPU cores found".
std::string CpuCoresHint(int cpuCount);
// The playback-buffer label for a track-bar position at an output rate.
std::string PlaybackBufferText(int position, int samplesPerSec);
// The latency label for a track-bar position (10 ms a step).
std::string LatencyText(int position);

} // namespace tv
