// Folders and file lists for scripts. Script strings are Windows-1252: a name that code page
// cannot hold would reach a script as "?" and open nothing, so it is left out (and logged).
#pragma once
#include "options/script/api_context.h"
#include "options/script/value.h"

#include <string>

namespace tv {

// The name survives the trip through the scripts' code page.
bool UsableInScripts(const std::string& utf8);
// GetFilesInFolder: an array of full paths, or the integer 0 when there are none.
script::Value FilesInFolder(ScriptApiContext& context, const std::string& folder,
                            const std::string& mask);
// BrowseForFolder: the chosen folder, or Empty on Cancel or an unusable name.
script::Value BrowseScriptFolder(ScriptApiContext& context, const std::string& start);

} // namespace tv
