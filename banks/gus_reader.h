// Gravis UltraSound patch files (".pat", header "GF1PATCH"): one preset and one instrument per
// patch instrument, one split per wave sample; the wave data are loaded at once.
#pragma once
#include "banks/bank_file.h"
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>

namespace tv {

class TGUSFile {
public:
    // 0 on success; -4 when the file is missing, is no patch, has an instrument without layers
    // or ends inside a header (the bank's lists are then empty); -1 when it cannot be opened.
    int ReadFile(const std::string& filename, TSf2Riff& Sf2);

    TSf2Riff* Sf2 = nullptr;
    int error = 0;
    int TotNumWavs = 0; // wave samples read so far

private:
    int Fail(int code);
    TBankFile fd;
};

// The bank opener's reader of ".pat" files: TGUSFile::ReadFile (raw is not used).
int ReadGusBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

// The MIDI key whose equal-tempered pitch lies nearest to Frequency (thousandths of a hertz);
// 60 when no key is within 1,000 Hz.
int FindKey(uint32_t Frequency);
// Timecents of a patch envelope rate byte; -12,000 when it gives no value.
int EnvRate(uint8_t Rate);

} // namespace tv
