// The one table of bank readers by file extension. A format whose reader is not built has a
// row without a reader: opening such a file fails with FileType 255 and a debug line.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>

namespace tv {

// Reads fileName into bank (raw: the records of formats that BuildPresets turns into objects).
// 0 on success, negative on failure.
using TBankReader = int (*)(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

struct TBankReaderEntry {
    const char* Ext;  // lower case, with the dot
    uint8_t FileType; // the bank's FileType after a successful read
    TBankReader Read; // null while the format's reader is not built
};

// The row of an extension (lower case, with the dot), or null for an unknown one.
const TBankReaderEntry* FindBankReader(const std::string& ext);
// The row that reads banks of a FileType again (sfArk banks: their extracted SoundFont).
const TBankReaderEntry* FindBankReaderByType(uint8_t fileType);

// Runs the row's reader and sets FileType: the row's type on success, 255 on failure or when
// the reader is not built. A reader that runs out of memory fails with an empty bank.
bool RunBankReader(const TBankReaderEntry& entry, TSf2Riff& bank, const std::string& fileName,
                   TSf2RawData& raw);

} // namespace tv
