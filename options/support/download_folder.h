// The folder downloads go to: the first of the work folder and the system's temporary folder
// that takes a probe file, else the per-user data folder untested.
#pragma once
#include <string>

namespace tv {

// True when folder + "%%temp_test%%" can be created there and written; the probe is created
// exclusively without following links (the name is fixed and the folder may be shared) and
// removed again.
bool FolderTakesProbe(const std::string& folder);

std::string ChooseDownloadFolder(const std::string& workFolder, const std::string& tempFolder,
                                 const std::string& dataFolder);

// folder with a "/" at the end.
std::string FolderWithSlash(std::string folder);

} // namespace tv
