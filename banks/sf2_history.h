// The history of assigned sound files: program settings [Last Sf2 files], "0" the newest.
#pragma once
#include <string>
#include <vector>

namespace tv {

inline constexpr int kSf2HistoryOlder = 40; // entries kept beside the newest

// Puts a file at the top of the history in the settings file, unless it is already listed
// (letter case ignored). Errors are ignored.
void AddSf2History(const std::string& iniFileName, const std::string& file);
// The history's paths, newest first; entries whose files no longer exist are deleted from the
// settings file.
std::vector<std::string> ReadSf2History(const std::string& iniFileName);
// Replaces the history by the paths in order ("0", "1", ...); an empty list erases it.
void WriteSf2History(const std::string& iniFileName, const std::vector<std::string>& files);

// The sound file a menu caption names: cut after the first of ".sf2", ".wav", ".dls", ".gig",
// ".404", ".pat" or ".tvgrp" that is followed by " (", so a use count never joins the name.
std::string SoundFileFromMenuText(const std::string& text);

} // namespace tv
