// Reading and writing the sound-file history.
#include "banks/sf2_history.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tv {
namespace {

constexpr const char* kSection = "Last Sf2 files";

// The key count sets how many numbers are asked for, not which keys exist: with keys "0" and "5",
// "0" and "1" are read and "5" is missed.
std::vector<std::string> Entries(const MemIniFile& ini) {
    std::vector<std::string> entries;
    const size_t count = ini.ReadSection(kSection).size();
    for (size_t i = 0; i < count; ++i)
        entries.push_back(ini.ReadString(kSection, std::to_string(i)));
    return entries;
}

void WriteEntries(MemIniFile& ini, const std::vector<std::string>& files) {
    // Without erasing first, a list shortened from 5 to 3 would keep the old keys "3" and "4".
    ini.EraseSection(kSection);
    for (size_t i = 0; i < files.size(); ++i)
        ini.WriteString(kSection, std::to_string(i), files[i]);
}

} // namespace

void AddSf2History(const std::string& iniFileName, const std::string& file) {
    if (iniFileName.empty() || file.empty()) return;
    MemIniFile ini(iniFileName);
    if (!ini.Loaded()) return;
    std::vector<std::string> files{file};
    for (std::string& entry : Entries(ini)) {
        // A listed file keeps its place, and nothing is written.
        if (SameFileName(entry, file)) return;
        // files already holds the new path, so it stops growing at 41; older entries beyond that
        // drop out.
        if (!entry.empty() && files.size() <= kSf2HistoryOlder) files.push_back(std::move(entry));
    }
    WriteEntries(ini, files);
    ini.UpdateFile();
}

std::vector<std::string> ReadSf2History(const std::string& iniFileName) {
    MemIniFile ini(iniFileName);
    std::vector<std::string> entries = Entries(ini);
    const size_t before = entries.size();
    std::erase_if(entries, [](const std::string& f) { return f.empty() || !FileExists(f); });
    // Rewriting renumbers the survivors from "0"; an unchanged list leaves the settings file
    // alone.
    if (entries.size() != before) {
        WriteEntries(ini, entries);
        ini.UpdateFile();
    }
    return entries;
}

void WriteSf2History(const std::string& iniFileName, const std::vector<std::string>& files) {
    MemIniFile ini(iniFileName);
    WriteEntries(ini, files);
    ini.UpdateFile();
}

std::string SoundFileFromMenuText(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Lowercasing byte by byte keeps the length, so positions found in lower are valid in text.
    // "Piano.SF2 (3)" matches at 5, is cut at 9 and gives "Piano.SF2"; the earliest cut wins.
    size_t cut = std::string::npos;
    for (const char* ext : {".sf2", ".wav", ".dls", ".gig", ".404", ".pat", ".tvgrp"}) {
        const size_t at = lower.find(std::string(ext) + " (");
        if (at != std::string::npos) cut = std::min(cut, at + std::char_traits<char>::length(ext));
    }
    return cut == std::string::npos ? text : text.substr(0, cut);
}

} // namespace tv
