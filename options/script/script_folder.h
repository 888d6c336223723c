// The scripts folder as the editor and the interpreter use it: its "*.pas" files, reading and
// writing a script's text, the source of a unit a script uses and a unit's form file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv::script {

// The "*.pas" files of the folder (not its sub-folders), sorted by name.
std::vector<std::string> ListScriptFiles(const std::string& folder);

// The file's text as UTF-8 (files made elsewhere may be Windows-1252); nothing when it cannot
// be read.
std::optional<std::string> ReadScriptText(const std::string& path);
// Writes the text as UTF-8; the old file stays whole when the write fails.
bool WriteScriptText(const std::string& path, const std::string& text);

// The text of the first script of the folder, other than currentFile, whose first line names
// the unit ("unit Name;", any case); nothing when none does.
std::optional<std::string> FindUnitSource(const std::string& folder, const std::string& currentFile,
                                          const std::string& unit);
// The unit's form file beside currentFile (unit + ".dfm"), when it exists.
std::optional<std::string> FindFormFile(const std::string& currentFile, const std::string& unit);

} // namespace tv::script
