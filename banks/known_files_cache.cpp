/*
 * Turns the cached list of sound files into INI values and back, and answers lookups from two
 * lists held in memory. Load refills both lists from the INI section, Record enters one file into
 * both, and Save writes back AllFilePresets alone. SearchForFile goes through AllKnowFiles, while
 * FindBankPreset goes through AllFilePresets; in both the first match in list order wins.
 */
#include "banks/known_files_cache.h"

#include "banks/stored_text.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <charconv>

namespace tv {

namespace {

// The whole text has to be a number: empty text, a leading space or trailing letters give false.
// After "12x" value already holds 12, so a caller must drop it on false.
bool ToNumber(std::string_view s, int& value) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool StartsWith(std::string_view text, std::string_view lead) {
    return text.size() >= lead.size() && text.substr(0, lead.size()) == lead;
}

} // namespace

std::string FormatKnownFile(const TFilePresets& entry) {
    std::string value = entry.FileName + "|" + std::to_string(entry.Presets.size()) + "|";
    // No bank is -1, so the first preset always carries its bank: 0:5, 0:6 and 128:0 give
    // "file|3|0:5|6|128:0|".
    int previous = -1;
    for (const auto& p : entry.Presets) {
        if (p.Bank != previous) value += std::to_string(p.Bank) + ":";
        value += std::to_string(p.Preset) + "|";
        previous = p.Bank;
    }
    return value;
}

bool ParseKnownFile(std::string_view value, TFilePresets& entry) {
    entry = {};
    std::vector<std::string_view> fields;
    while (!value.empty()) {
        const size_t bar = value.find('|');
        fields.push_back(value.substr(0, bar));
        // A closing bar leaves value empty and ends the loop, so it adds no empty last field.
        value = bar == std::string_view::npos ? std::string_view{} : value.substr(bar + 1);
    }
    if (fields.empty() || fields[0].empty()) return false;
    entry.FileName = std::string(fields[0]);
    int bank = 0;
    // Field 1, the count, is not read; the list holds as many presets as parse.
    for (size_t i = 2; i < fields.size(); ++i) {
        std::string_view f = fields[i];
        const size_t colon = f.find(':');
        int b = bank, p = 0;
        if (colon != std::string_view::npos && !ToNumber(f.substr(0, colon), b)) continue;
        if (!ToNumber(colon == std::string_view::npos ? f : f.substr(colon + 1), p)) continue;
        // Tested before the casts below, which would wrap bank 65536 to 0. The running bank is set
        // only afterwards, so a rejected field does not change the bank of later ones.
        if (b < 0 || b > 65535 || p < 0 || p > 127) continue;
        bank = b;
        entry.Presets.push_back({static_cast<uint16_t>(b), static_cast<uint8_t>(p)});
    }
    return true;
}

void TKnownFilesCache::Load(const MemIniFile& ini, const std::vector<TSoundFolder>& folders) {
    AllKnowFiles.clear();
    AllFilePresets.clear();
    for (const auto& [key, value] : ini.ReadSectionValues("Known Sf2 files")) {
        TFilePresets entry;
        if (!ParseKnownFile(value, entry) || !FileExists(entry.FileName)) continue;
        AllKnowFiles.push_back(entry.FileName);
        const std::string folder = ExtractFilePath(entry.FileName);
        for (const auto& f : folders) {
            if (!f.Checked) continue;
            std::string path = f.Path;
            // With the closing slash "/snd" cannot match a folder "/sndx/".
            if (!path.empty() && path.back() != '/') path += '/';
            if (StartsWith(path, folder) || (f.Subfolders && StartsWith(folder, path))) {
                // entry is moved away here, so the loop must stop; this also keeps a file that
                // fits two folders from being listed twice.
                AllFilePresets.push_back(std::move(entry));
                break;
            }
        }
    }
}

bool TKnownFilesCache::Save(const std::string& iniFileName) const {
    // An empty list leaves the section in the INI as it was.
    if (AllFilePresets.empty()) return true;
    MemIniFile ini(iniFileName);
    // Without this, numbered keys beyond the end of a now shorter list would stay.
    ini.EraseSection("Known Sf2 files");
    for (size_t i = 0; i < AllFilePresets.size(); ++i)
        ini.WriteString("Known Sf2 files", std::to_string(i), FormatKnownFile(AllFilePresets[i]));
    return ini.UpdateFile();
}

bool TKnownFilesCache::SearchForFile(std::string& FileName) const {
    const std::string name = BareName(FileName);
    for (const auto& path : AllKnowFiles)
        if (SameFileName(BareName(path), name)) {
            FileName = path;
            return true;
        }
    return false;
}

// The result points into AllFilePresets, so a later Load or Record can make it invalid.
const TFilePresets* TKnownFilesCache::FindBankPreset(int bank, int program) const {
    for (const auto& entry : AllFilePresets)
        for (const auto& p : entry.Presets)
            if (p.Bank == bank && p.Preset == program) return &entry;
    return nullptr;
}

void TKnownFilesCache::Record(TFilePresets entry) {
    bool known = false;
    for (const auto& f : AllKnowFiles)
        known |= f == entry.FileName;
    // Must come before the moves below, which empty entry.
    if (!known) AllKnowFiles.push_back(entry.FileName);
    for (auto& e : AllFilePresets)
        if (e.FileName == entry.FileName) {
            e = std::move(entry);
            return;
        }
    AllFilePresets.push_back(std::move(entry));
}

} // namespace tv
