// The update check's decision on the server's version text.
#pragma once
#include <string>

namespace tv {

// Trailing line feeds removed; a carriage return stays, so a CR LF text never counts as newer.
std::string TrimVersionText(std::string text);
// The trimmed text names a version newer than the running program's (four dot-separated
// parts; fewer are never newer).
bool IsUpdateNewer(const std::string& versionText);

} // namespace tv
