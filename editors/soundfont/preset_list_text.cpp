/*
 * Makes the text listing of a bank's presets in three steps that build on each other.
 * SortedPresetNames orders the bank's preset lines, PresetListLines puts the information fields
 * above them, and PresetListFileBytes joins lines into the bytes of the file.
 */
#include "editors/soundfont/preset_list_text.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <cctype>

namespace tv {
namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, hence the cast for characters beyond ASCII.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

TPresetList SortedPresetNames(const TSf2Riff& bank) {
    TPresetList list;
    bank.GetPresetNames(list, false, false);
    // Stable, so lines that differ in letter case alone keep the bank's order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TPresetListItem& a, const TPresetListItem& b) {
                         return LessIgnoringCase(a.Text, b.Text);
                     });
    return list;
}

std::vector<std::string> PresetListLines(const TSf2Riff& bank) {
    std::vector<std::string> lines{
        "Internal name = " + bank.INAM,
        "Version = " + std::to_string(bank.ifil.wMajor) + "." + std::to_string(bank.ifil.wMinor),
        "Creation Date = " + bank.ICRD,
        "Designer = " + bank.IENG,
        "Copyright = " + bank.ICOP,
        "Comments = " + bank.ICMT,
        "Target Engine = " + bank.ISNG,
        "",
        "Bank:Preset = Program(Instrument)",
    };
    // The sorted list is a temporary that lives until the loop ends, so its texts can be moved
    // out.
    for (TPresetListItem& item : SortedPresetNames(bank))
        lines.push_back(std::move(item.Text));
    return lines;
}

std::string PresetListFileBytes(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return Utf8ToCp1252(text);
}

} // namespace tv
