// The ISRC tag of an output: the base text and a running number that is kept in the settings
// file, section "ISRC", key "Next".
#pragma once
#include <string>

namespace tv::engine {

// base + "-%.5d" of the running number read from the settings file (1 when missing); the
// number grows by one and is saved at once.
std::string NextIsrc(const std::string& settingsFile, const std::string& base);

} // namespace tv::engine
