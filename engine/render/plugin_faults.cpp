/*
 * Scans a stereo block for samples that are not finite and builds the messages about a plug-in
 * from one shared label.
 */
#include "engine/render/plugin_faults.h"

#include "vst/vst_plugin.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tv::engine {

// One bad sample clears both channels: left {0.5, NaN} with right {0.1, 0.2} leaves four zeros and
// returns true.
bool SilenceNonFinite(float* left, float* right, int frames) {
    const auto bad = [](float v) { return !std::isfinite(v); };
    if (std::none_of(left, left + frames, bad) && std::none_of(right, right + frames, bad))
        return false;
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    return true;
}

std::string PluginLabel(const TVSTPlugin& plugin) {
    return std::filesystem::path(plugin.FVSTFileName).stem().string();
}

std::string NonFiniteText(const TVSTPlugin& plugin) {
    return PluginLabel(plugin) + " gave invalid samples (not a number or infinite); they were "
                                 "silenced";
}

std::string StoppedRespondingText(const TVSTPlugin& plugin) {
    return PluginLabel(plugin) + " stopped responding";
}

} // namespace tv::engine
