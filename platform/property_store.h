// The desktop-window properties ("fVSTHost", "VSTBridge32Handle", ...): named numbers that
// one process publishes for the others of the same user, kept as small files in the
// channel folder (platform/unix_channel.h).
#pragma once
#include <cstdint>
#include <string>

namespace tv {

// Publishes value under name; false when the folder cannot be written.
bool SetDesktopProperty(const std::string& name, uint32_t value);
// The published value, 0 when none.
uint32_t GetDesktopProperty(const std::string& name);
void RemoveDesktopProperty(const std::string& name);

} // namespace tv
