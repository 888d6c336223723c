// What a render makes of a misbehaving plug-in: a block holding a NaN or an infinity would turn
// into full-scale noise further on, so it is silenced whole; and the texts that name the
// plug-in when its output was silenced or it was given up.
#pragma once
#include <string>

namespace tv {
class TVSTPlugin;
}

namespace tv::engine {

// Zeroes both channels when either holds a sample that is not finite; true when it did.
bool SilenceNonFinite(float* left, float* right, int frames);

// The plug-in's library name without folder and extension.
std::string PluginLabel(const TVSTPlugin& plugin);
// Said once per render about a plug-in whose output was silenced.
std::string NonFiniteText(const TVSTPlugin& plugin);
// The end of a render whose plug-in hung in its audio call.
std::string StoppedRespondingText(const TVSTPlugin& plugin);

} // namespace tv::engine
