// TSf2Riff: one open sound bank in the SoundFont model, whatever its file format. It owns its
// file stream, its presets, instruments and samples (banks/sf2_model.h) and every object in
// them.
#pragma once
#include "banks/bank_file.h"
#include "banks/sf2_model.h"
#include "banks/sf2_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// FileType codes of a bank.
namespace ftype {
enum : uint8_t {
    Wav = 0,
    Sf2 = 1,
    SfArk = 2,
    Dls = 3,
    Gig = 4,
    Bank404 = 5,
    GusPatch = 6,
    Group = 7,
    Sfz = 8,
    Unreadable = 255, // the bank must be freed
};
} // namespace ftype

// Wave format of a WAV bank.
struct TWaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

class TSf2Riff {
public:
    TSf2Riff() = default;
    ~TSf2Riff();
    TSf2Riff(const TSf2Riff&) = delete;
    TSf2Riff& operator=(const TSf2Riff&) = delete;

    TBankFile FSS; // read stream on the bank file, open while the bank lives
    std::string ISNG, INAM, IPRD, ISFT, ICOP, IROM, ICRD, ICMT, IENG; // INFO texts
    double FileAge0 = 0; // last-write time when read, days since 1899-12-30
    sfVersion ifil;      // SoundFont version; 2.04 may carry 24-bit data
    sfVersion iver;      // ROM version
    std::vector<std::unique_ptr<RPresetData>> AllPresets;
    std::vector<std::unique_ptr<RInstData>> AllInsts;
    std::vector<std::unique_ptr<RSampleData>> AllSamples;
    std::string FileName; // full path
    uint16_t UseCount = 0;
    bool justOpen = false; // opened only to list presets: objects not built
    bool RomAlarm = false; // report reader problems in boxes, warn about ROM samples
    bool FChanged = false;
    bool Updated = false;
    uint8_t FileType = ftype::Wav;
    uint8_t BitsPerSample = 0;
    int64_t SampleChunkSize = 0; // bytes of sample data ("smpl" or WAV "data")
    int64_t SampleFPos24 = 0;    // file position of the "sm24" data
    int64_t SampleFPos = 0;      // file position of the first sample point
    bool SamplesChanged = false;
    std::vector<TWaveFormatEx> WavFmts;
    std::vector<sfPresetHeader> PHDR; // raw preset headers; kept for banks opened justOpen
    bool newFile = false;             // created empty and never saved

    // Initialises an empty, never saved SoundFont 2 bank named FileName.
    void CreateNewFile(const std::string& name);
    // Rebuilds PHDR from AllPresets, with the terminal "EOP" record.
    void FillPHDR();
};

// Frees the presets, instruments and samples and empties the three lists; the stream and
// PHDR stay.
void ClearBank(TSf2Riff& bank);

} // namespace tv
