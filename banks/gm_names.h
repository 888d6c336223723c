// The instrument-name list "GM,GS,XG.txt": its reader, the program's built-in copy and the
// choice of the copy in use.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct TInstrumentName {
    uint8_t Group = 0;   // 0 GM, 1 GS, 2 SC-88, 3 MT-32, 4 XG, 5 percussion kits
    uint8_t Program = 0; // 0..127
    uint8_t BankH = 0, BankL = 0;
    std::string Name; // trimmed, at most 30 characters
};

// The list's entries. The first 4 lines are a header whatever they hold and a text of 5 lines
// or fewer gives nothing; empty lines, "#" lines and lines without exactly 5 valid fields are
// skipped.
std::vector<TInstrumentName> ParseInstrumentNames(std::string_view text);
// The built-in list: the 128 General MIDI programs, example variations and the 16 drum kits.
std::string_view BuiltInInstrumentNames();
// The list to read: the program folder's copy, else the data folder's. When that copy is
// missing or older than 2014-06-13 the built-in list is written to the data folder; the
// path returned stays the one chosen.
std::string ChooseInstrumentNameList(const std::string& programFolder,
                                     const std::string& dataFolder);

} // namespace tv
