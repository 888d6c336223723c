// The history of assigned sound files: program settings [Last Sf2 files], "0" the newest.
#pragma once
#include <string>

namespace tv {

inline constexpr int kSf2HistoryOlder = 40; // entries kept beside the newest

// Puts a file at the top of the history in the settings file, unless it is already listed
// (letter case ignored). Errors are ignored.
void AddSf2History(const std::string& iniFileName, const std::string& file);

} // namespace tv
