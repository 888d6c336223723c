// The registry stand-in's key and value that name the settings file in use: read at start-up,
// written when the options save the settings to another file.
#pragma once

namespace tv {

inline constexpr const char* kRegistryKey = "Software\\Tonvale";
inline constexpr const char* kConfigFileValue = "Config file";

} // namespace tv
