/*
 * Moves the rows of a group file between INI text and a vector of members, and builds the texts
 * shown or stored for them. ReadGroupRows places each member at the row number its value carries,
 * while WriteGroupRows walks the vector and numbers the keys afresh, so the first field identifies
 * a row and the key does not. ScanFileNumber stands apart and reads a bank and program from a file
 * name.
 */
#include "banks/group_rows.h"

#include "core/names.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"

#include <cctype>
#include <charconv>

namespace tv {

namespace {

// A leading decimal number of text from pos; -1 when none starts there. end is after it.
int LeadingNumber(const std::string& text, size_t pos, size_t& end) {
    // end is set only when a digit is found, so callers start it at 0. A sign or blank counts as
    // no number; digits too large for int give -1 with end behind them.
    int value = -1;
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return -1;
    auto [p, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    end = static_cast<size_t>(p - text.data());
    return ec == std::errc() ? value : -1;
}

// Digits and nothing else: "012" gives 12, while "12a" and " 5" give -1. An empty text passes the
// end test, but its value is already -1.
int WholeNumber(const std::string& text) {
    size_t end = 0;
    const int value = LeadingNumber(text, 0, end);
    return end == text.size() ? value : -1;
}

} // namespace

// Gives at least one field even for an empty value, so callers may read f[0] unchecked.
std::vector<std::string> SplitGroupFields(const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = value.find('|', start);
        fields.push_back(value.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

// A closing quote is dropped only after an opening one, so a name that merely ends in a quote
// keeps it.
std::string StripGroupQuotes(std::string text) {
    if (!text.empty() && text.front() == '"') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == '"') text.pop_back();
    }
    return text;
}

const char* GroupSection(bool drums) {
    return drums ? "Bank 128" : "Bank 0";
}

int GroupRowProgram(bool drums, int row) {
    return drums ? DrumKitProgram(row) : row;
}

std::string GroupRowCaption(bool drums, int row) {
    if (drums)
        return Format("128:%.3d=%s", DrumKitProgram(row), DrumPatch(DrumKitProgram(row)).c_str());
    // row indexes the name table directly and must lie in 0..127.
    return Format("000:%.3d=%s", row, GMProgramNames()[size_t(row)].c_str());
}

bool IsGroupPluginRow(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = path.substr(dot);
    return SameFileName(ext, ".dll") || SameFileName(ext, ".so");
}

// Row 5 with bank 0, program 12 and volume 80 gives 005|/x/a.sf2|"Piano"|000:012|80. Unset numbers
// come out as -001.
std::string FormatGroupRow(int row, const TGroupRow& member) {
    return Format("%.3d|%s|\"%s\"|%.3d:%.3d|%s", row, member.Path.c_str(),
                  member.PresetName.c_str(), member.Bank, member.Prst, member.Volume.c_str());
}

TGroupReadResult ReadGroupRows(const MemIniFile& ini, bool drums, std::vector<TGroupRow>& rows) {
    TGroupReadResult result;
    const char* section = GroupSection(drums);
    for (int key = 0;; ++key) {
        const std::string value = ini.ReadString(section, std::to_string(key));
        if (value.empty()) break;
        const std::vector<std::string> f = SplitGroupFields(value);
        const int row = WholeNumber(f[0]);
        // Tested before rows is indexed, as the vector is not grown here.
        if (row < 0 || size_t(row) >= rows.size() || f.size() < 2) continue;
        const std::string& path = f[1];
        if (!FileExists(path)) {
            ++result.Missing;
            continue;
        }
        TGroupRow member;
        member.Path = path;
        const bool plugin = IsGroupPluginRow(path);
        member.FileName = plugin ? "VSTI" : ExtractFileName(path);
        if (plugin) member.PluginValue = value;
        if (f.size() >= 3) member.PresetName = StripGroupQuotes(f[2]);
        if (!plugin && f.size() >= 4 && f[3].size() >= 3) {
            member.Bank = WholeNumber(f[3].substr(0, 3));
            member.Prst = WholeNumber(f[3].substr(f[3].size() - 3));
            // An unset pair stored as -001:-001 is cut to "-00", which is invalid, and "001",
            // which reads as 1; clearing both keeps half an assignment out.
            if (member.Bank < 0 || member.Prst < 0) member.Bank = member.Prst = -1;
        }
        if (f.size() >= 5) member.Volume = f[4];
        // If two values carry the same row number, the later one replaces the earlier.
        rows[size_t(row)] = std::move(member);
        // First in key order, not the lowest: rows stored as 9, then 3, give 9.
        if (result.FirstRow < 0) result.FirstRow = row;
    }
    return result;
}

int WriteGroupRows(MemIniFile& ini, bool drums, const std::vector<TGroupRow>& rows) {
    const char* section = GroupSection(drums);
    // Old keys beyond the new count would be read again. The reader stops at the first missing
    // key, so the new ones have no gaps: members in rows 4 and 9 get keys 0 and 1.
    ini.EraseSection(section);
    int key = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        const TGroupRow& member = rows[row];
        if (!member.HasFile()) continue;
        const std::string value =
            member.PluginValue.empty() ? FormatGroupRow(int(row), member) : member.PluginValue;
        ini.WriteString(section, std::to_string(key++), value);
    }
    return key;
}

TScanNumber ScanFileNumber(const std::string& fileName, bool drums, bool skipBanks) {
    TScanNumber result;
    std::string name = ExtractFileName(fileName);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    size_t end = 0;
    const int n1 = LeadingNumber(name, 0, end);
    if (n1 < 0 || end == name.size()) return result; // no number, or digits only
    size_t end2 = 0;
    // end + 1 steps over one separator of whatever kind: in "000-002Name" reading resumes at
    // position 4.
    const int n2 = LeadingNumber(name, end + 1, end2);
    if (n2 < 0) {
        result.Program = n1 <= 127 ? n1 : -1;
        return result;
    }
    result.Bank = n1;
    // "128-000Kit" is skipped in the melodic pool and gives bank 128 program 0 in the drum pool.
    if (drums)
        result.Skip = n1 < 128;
    else
        result.Skip = n1 == 128 || (skipBanks && n1 >= 1 && n1 <= 127);
    result.Program = n2 <= 127 ? n2 : -1;
    return result;
}

} // namespace tv
