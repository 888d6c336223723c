// The VST plug-in folder at start-up.
#pragma once
#include <string>

namespace tv {

// The per-user data folder, replaced by "VSTPluginsPath" of "Software\VST" in the registry
// stand-in when set, else by the first existing folder of $VST_PATH.
void GetVSTFolder(std::string& folder);

} // namespace tv
