/*
 * Turns override rows, bank tree nodes and plug-in programs into the strings the editor shows. The
 * functions keep no state and change nothing they are given. The bank tree texts draw on the table
 * passed in, and a child's text starts with the file that the child lookup finds.
 */
#include "banks/override_texts.h"

#include "platform/file_util.h"

#include <cstdio>

namespace tv {

std::string GroupText(uint8_t group) {
    static const char* const names[] = {"GM", "GS", "SC", "MT", "XG", "PE", "NG"};
    // A group of 7 or more reads "NG", the same as group 6, so no value indexes past the names.
    return group < 7 ? names[group] : "NG";
}

std::string OverrideCellText(const TBanksPresets& row, uint8_t program, bool root,
                             OverrideColumn column) {
    char text[16];
    switch (column) {
    case ocProgram:
        if (!root) return {};
        std::snprintf(text, sizeof text, "%.3d", program);
        return text;
    case ocGroup:
        return GroupText(row.Group);
    case ocBankHi:
        return std::to_string(row.BankH);
    case ocBankLo:
        return std::to_string(row.BankL);
    case ocMidiName:
        return row.MidiName;
    case ocSource: {
        if (row.SoundFont.empty()) return "Not defined";
        std::string source = ExtractFileName(row.SoundFont);
        // Bank 255 with a nonzero VSTi puts the instance in brackets: "synth.dll", VSTi 2 and
        // preset "Lead" give "synth.dll[2] / Lead".
        if (row.Sf2Bank == 255 && row.VSTi) source += "[" + std::to_string(row.VSTi) + "]";
        return source + " / " + row.PresetName;
    }
    case ocCount:
        break;
    }
    return {};
}

std::string BankChildFile(const TOverrideTable& table, const TBankTreeChild& child) {
    // The sign of FileRef picks the list: 1 to 127 index PrimaryFiles, zero and negatives index
    // DefAltFiles by magnitude, so -3 is its entry 3.
    if (child.FileRef > 0 && child.FileRef < 128) return table.PrimaryFiles[size_t(child.FileRef)];
    if (child.FileRef <= 0 && size_t(-child.FileRef) < table.DefAltFiles.size())
        return table.DefAltFiles[size_t(-child.FileRef)];
    return {};
}

std::string BankRootText(const TOverrideTable& table, uint8_t bank) {
    const size_t files = table.BankNode[bank].size();
    if (files == 0) return "Empty";
    if (files == 1) return "1 file ...";
    return std::to_string(files) + " files ...";
}

std::string BankChildText(const TOverrideTable& table, const TBankTreeChild& child) {
    char tail[48];
    // Two ints of up to 11 characters plus 19 fixed ones need 41 bytes and a terminator, so the
    // tail is not cut.
    std::snprintf(tail, sizeof tail, " [Bank=%d, #Presets=%d]", child.FileBank, child.NumPresets);
    return BankChildFile(table, child) + tail;
}

std::string VstProgramText(int program, int numPrograms, const std::string& name) {
    // The limits suit numbers counted from 0: 100 programs end at 99, which still has two digits.
    const char* format = numPrograms <= 100 ? "%.2d" : numPrograms <= 1000 ? "%.3d" : "%.4d";
    char number[16];
    std::snprintf(number, sizeof number, format, program);
    return std::string(number) + ": " + (name.empty() ? "<empty>" : name);
}

} // namespace tv
