// The user's SysEx file ("Sysex.txt"), sent to the MIDI outputs at render start. It is an INI
// file: a first section "Groups" is skipped; every other section with "send" = 1 gives one
// message from its "data" value, hexadecimal bytes separated by blanks or commas. A message
// gets F0 in front unless it starts with F0 and F7 at its end unless it ends with F7. A message
// with a status byte (80..FF) between them, or longer than kMaxSysExBytes, is skipped.
#pragma once
#include "platform/ini_file.h"

#include <cstdint>
#include <vector>

namespace tv::engine {

struct SysExFile {
    std::vector<std::vector<uint8_t>> Messages; // the messages read before any fault
    bool Ok = true;                             // false: a "data" value was not hex bytes
};

SysExFile ReadSysExFile(const MemIniFile& ini);

// Messages of fewer than three bytes (a bare F0 F7) are not sent.
constexpr size_t kMinSysExBytes = 3;
// The longest message, F0 and F7 included.
constexpr size_t kMaxSysExBytes = 64 * 1024;

} // namespace tv::engine
