// TSf2Riff: one open sound bank in the SoundFont model, whatever its file format. It owns its
// file stream, its presets, instruments and samples (banks/sf2_model.h) and every object in
// them.
#pragma once
#include "banks/bank_file.h"
#include "banks/sf2_model.h"
#include "banks/sf2_records.h"
#include "banks/undo_record.h"
#include "core/wave_info.h"

#include <cstdint>
#include <memory>
#include <span>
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

// One line of a preset list: its text and the preset it stands for.
struct TPresetListItem {
    std::string Text;
    RPresetData* Preset = nullptr;
};
using TPresetList = std::vector<TPresetListItem>;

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
    std::vector<sfPresetHeader> PHDR;       // raw preset headers; kept for banks opened justOpen
    bool newFile = false;                   // created empty and never saved
    std::vector<TSf2UndoRecord> UndoStates; // the editor's undo states, newest last

    // Opens any bank file, the reader chosen by extension (banks/bank_open.cpp). The result
    // is never null; FileType 255 means the file could not be read and the bank must be
    // freed. justOpen: only the preset list is wanted (PHDR kept). new_file: an empty bank.
    static std::unique_ptr<TSf2Riff> Create(const std::string& aFileName, bool aRomAlarm,
                                            bool justOpen, bool new_file = false);
    // Reads the file again into new objects (FileType 255 when that fails). Track program
    // entries that played this bank's old presets take the new preset of their ArrBank:ArrPreset
    // (or none), selections of old objects are cleared, then the old objects are freed. Only
    // while no render runs.
    void Reload();

    // Initialises an empty, never saved SoundFont 2 bank named FileName.
    void CreateNewFile(const std::string& name);
    // Rebuilds PHDR from AllPresets, with the terminal "EOP" record.
    void FillPHDR();

    // Preset and object lookups (banks/preset_queries.cpp). GetRPresetData: PD is the preset
    // Bank:Preset (with BankOptional: bank 128 or bank 0 stand-ins), or the only preset of a
    // one-preset bank even when the result is false; GetSampleData loads its wave data.
    bool GetRPresetData(uint16_t Bank, uint16_t Preset, bool GetSampleData, bool Update,
                        RPresetData*& PD, bool BankOptional = false);
    RInstData* GetRInstData(int InstIndex) const;
    RSampleData* GetRSampleData(int Index, bool GetWaveData);

    // Loads a sample's 16-bit wave data (banks/sample_data.cpp): into SD's Wave when buffer is
    // empty (published once; true at once when already loaded), else into the buffer, which
    // must hold WaveValueCount(*this, *SD) values. Safe from any thread beside the window
    // thread's edits: each call reads through a handle of its own.
    bool GetRSampleDataWav(RSampleData* SD, std::span<int16_t> buffer = {});

    // Preset names and lists (banks/preset_names.cpp).
    std::string GetPresetName(int B, int P) const;
    std::string GetPresetNamePHDR(int B, int P) const;
    bool PresetExists(int B, int P) const;
    // "%.3d:%.3d = name" lines (program + 1 with the option "Midi Channel Base"), or the names
    // alone; DrumsOnly: bank 128 only, when the bank has such presets. Returns the count.
    int GetPresetNames(TPresetList& List, bool DrumsOnly, bool NameOnly) const;
    int NumBankPresets(uint8_t bank) const;
};

// Number of samples; 0 for a null bank.
int NumWavSamples(const TSf2Riff* bank);

// Frees the presets, instruments and samples and empties the three lists, and drops the undo
// states; the stream and PHDR stay.
void ClearBank(TSf2Riff& bank);

} // namespace tv
