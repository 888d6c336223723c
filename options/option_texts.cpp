/*
 * Builds captions and labels purely from the values passed in, keeping no state.
 */
#include "options/option_texts.h"

#include <cstdio>

namespace tv {

std::string PageHeaderText(SetupPage page, const std::string& iniBaseName) {
    switch (page) {
    case SetupPage::IOPorts:
        return "Define input and output ports";
    case SetupPage::VSTEffects:
        return "Manage VST Effects and folders";
    case SetupPage::VSTInstruments:
        return "Manage VST Intruments and folders";
    // Takes in the remaining pages, which share one header naming the settings file.
    default:
        return "Set various options in \"" + iniBaseName + "\"";
    }
}

// The caption names what choosing the item would do, so it is the opposite of the current state.
std::string HintsMenuCaption(bool hintsOn) {
    return hintsOn ? "Hide popup hints" : "Show popup hints";
}

std::string PlayControlsMenuCaption(bool shown) {
    return shown ? "Do not show Play Controls" : "Show Play Controls";
}

std::string TrayMenuCaption(bool toTray) {
    return toTray ? "Minimize to Notification area" : "Do not Minimize to Notification area";
}

std::string CpuCoresHint(int cpuCount) {
    if (cpuCount == 1) return "1 CPU core found";
    return std::to_string(cpuCount) + " CPU cores found";
}

std::string PlaybackBufferText(int position, int samplesPerSec) {
    char text[128];
    // Position 10 at 44100 gives 40960 / 44100, shown as 0.93 sec. A rate of 0 or less shows 0.00
    // instead of dividing by it.
    const double seconds = samplesPerSec > 0 ? position * 4096.0 / samplesPerSec : 0.0;
    std::snprintf(text, sizeof text,
                  "Size of buffer is %.2f sec at the current Output sample rate (%d)", seconds,
                  samplesPerSec);
    return text;
}

std::string LatencyText(int position) {
    return std::to_string(position * 10) + " ms";
}

} // namespace tv
