// What the MIDI/arrangement dialog offers: its five file types, the recent files of the name
// combo's drop-down, and the arrangement strip under the file types.
#pragma once
#include "browser/file_type.h"

#include <array>
#include <string>
#include <vector>

namespace tv::browser {

inline constexpr std::array<FileType, 5> kMidiArrFileTypes{{
    {"Midi and Arrangements files (*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr)",
     "*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr"},
    {"Only Arrangement files (*.tvarr;*.t2arr)", "*.tvarr;*.t2arr"},
    {"Only Midi-type files (*.mid;*.midi;*.rmi;*.kar)", "*.mid;*.midi;*.rmi;*.kar"},
    {"Only Karaoke files (*.kar)", "*.kar"},
    {"All files (*.*)", "*.*"},
}};

// The existing files among [Most recent files] "0" .. "Count" - 1 of the settings file, in
// that order.
std::vector<std::string> MostRecentFiles(const std::string& iniFileName);

// The strip for a selected file: the text beside the box and whether the box can be ticked.
struct ArrStrip {
    std::string Text;
    bool ReadArrEnabled = false;
};
// A MIDI file: its arrangement's path (box enabled) or "No arrangement"; an arrangement:
// "Arrangement file"; other files "No arrangement" with the box disabled.
ArrStrip StripFor(const std::string& path);

} // namespace tv::browser
