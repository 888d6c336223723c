// The objects of the in-memory SoundFont model: samples, instruments with their splits,
// presets with their layers. A bank (TSf2Riff, banks/sf2_riff.h) owns them all; references
// between objects (layer to instrument, split to sample, sample to linked sample, object to
// bank) never own.
//
// Threads: the window thread builds, edits and frees these objects; render threads read them
// without locks. Fields render threads write are TAtomicByte; a sample's wave data are
// published once through an atomic pointer and never reallocated while the sample lives.
#pragma once
#include "banks/atomic_byte.h"
#include "banks/generators.h"
#include "core/shared_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;
struct RInstData;

// A name of at most 30 characters (20 are stored in a SoundFont 2 file).
using TString30 = std::string;

using TCCModulatorArray = std::vector<TCCModulator>;

// SampleType codes.
namespace smpl {
enum : uint16_t {
    Mono = 1,
    Right = 2,
    Left = 4,
    Linked = 8,            // kept as read
    StereoInterleaved = 6, // GigaSampler and other-file samples
    WavBankMono = 11,
    WavBankStereo = 12,
    RomFirst = 32769, // this and above: ROM sample, no wave data in the file
};
} // namespace smpl

enum class TFileTypes : uint8_t { WAV, OGG, OFFLINE }; // OFFLINE: no data can be read

// Where a sample's data lie when they are in a file other than the bank's.
struct TsampleFile {
    int64_t FPos = 0;      // byte position of the first frame
    uint16_t sFormat = 1;  // WAVE format tag: 1 integer PCM, else 4-byte values are float
    uint16_t SmplSize = 2; // bytes per frame: 1..4 mono, 2..8 stereo
    std::string sFilename;
    bool IsStereo = false;
    TFileTypes Ftype = TFileTypes::WAV;
};

// 16-bit wave data of a loaded sample.
using TWaveArr = std::vector<int16_t>;

struct RSampleData {
    RSampleData() = default;
    RSampleData(const RSampleData&) = delete;
    RSampleData& operator=(const RSampleData&) = delete;
    ~RSampleData();

    uint32_t NumSamples = 0; // sample points (frames for stereo sources)
    uint32_t Startloop = 0;  // loop points relative to the sample start
    uint32_t Endloop = 0;
    uint32_t SampleRate = 0;
    // First point in the bank file: SampleFPos + 2 * FileOfs for SoundFont-like banks, a byte
    // position for DLS, GigaSampler and 404 banks.
    uint32_t FileOfs = 0;
    TString30 SName;
    uint16_t Indx = 0; // position in AllSamples (renumbered before writing)
    int8_t Correction = 0;
    RSampleData* SampleLink = nullptr; // other channel of a stereo pair
    uint16_t SampleType = 0;
    uint8_t OriginalKey = 0;
    bool Changed = false;                  // header values changed
    bool wChanged = false;                 // wave data changed
    std::optional<TsampleFile> sampleFile; // set when the data lie in another file
    uint8_t SmplSize = 0;                  // GigaSampler: bytes per channel value (2 or 3)
    std::vector<uint8_t> WaveX;            // low 8 bits of 24-bit points

    // Loaded wave data, or null. Published once by SetWave; render threads read it lock-free.
    const TWaveArr* Wave() const { return wave_.load(std::memory_order_acquire); }
    // Publishes data for a sample that has none yet (returns false and keeps the old data
    // otherwise, since voices may be reading them).
    bool SetWave(std::unique_ptr<TWaveArr> data);
    // Replaces the data of an edited sample and answers the old buffer, which the caller frees
    // once no voice can read it any more (it stays valid until then).
    std::unique_ptr<TWaveArr> SwapWave(std::unique_ptr<TWaveArr> data);
    // Frees the data; only while no render runs.
    void FreeWave();

private:
    std::atomic<const TWaveArr*> wave_{nullptr};
};

// Whether the sample is the left or the right channel of a stereo pair.
inline bool IsStereoChannel(const RSampleData& s) {
    return s.SampleType == smpl::Left || s.SampleType == smpl::Right;
}

// Copies the header values and the other-file record (not Indx, Wave or WaveX).
void CopySampleData(RSampleData& Dest, const RSampleData& Source);

// One GigaSampler dimension slot of a split.
struct TGigaDimData {
    uint8_t dimtype = 0;
    uint8_t x1 = 0;
    uint8_t x2 = 0;
    uint8_t zones = 0;
    uint8_t bitzones = 0;
    uint8_t level = 0;
    uint8_t lo = 0;
    uint8_t hi = 0;
};
static_assert(sizeof(TGigaDimData) == 8);

// One split of an instrument; split 0 is the global split (no sample).
struct RInstGenList {
    RSampleData* Sample = nullptr;
    RSampleData* LinkedSample = nullptr; // other channel when the split plays a stereo pair
    uint16_t numGens = 0;                // set generators
    uint16_t numMods = 0;                // length of Mods
    TGenSlots Gens{};
    TGigaDimData GigaDims[8] = {};
    uint8_t SeqPosition = 0; // SFZ round-robin position - 1
    uint8_t SeqLength = 0;   // SFZ round-robin length - 1
    TAtomicByte SeqCounter;  // round-robin position, advanced by render threads
    TCCModulatorArray Mods;
    TAtomicByte Skip; // 1: not played by itself (stereo partner, or no sample)
};

struct RInstData {
    TSf2Riff* Sf2 = nullptr;
    uint16_t IIndx = 0; // position in AllInsts (renumbered before writing)
    TString30 IName;
    bool IChanged = false;
    std::vector<RInstGenList> SplitIGENs; // element 0: the global split

    int32_t numSplits() const { return static_cast<int32_t>(SplitIGENs.size()); }
};

// One layer of a preset; layer 0 is the global layer (no instrument).
struct RPresetLayersData {
    uint16_t numGens = 0;
    uint16_t numMods = 0;
    uint16_t LayerCount = 1; // identical layers this one stands for
    RInstData* Inst = nullptr;
    uint8_t KeyLo = 0, KeyHi = 127, VelLo = 0, VelHi = 127; // copies of generators 43, 44
    TGenSlots Gens{};
    TCCModulatorArray Mods;
};

// A preset of a group bank: where its sound comes from.
struct RGroupPresetData {
    RGroupPresetData();
    ~RGroupPresetData();
    std::unique_ptr<TSf2Riff> Sf2Fil; // owned by the preset
    uint16_t Prst = 0;
    uint16_t Bnk = 0;
    float Volume = 1.0f; // 1.0 = 100 %
};

struct RPresetData {
    TSf2Riff* Sf2 = nullptr;
    TString30 PresetName;
    uint8_t Bank = 0;   // 0..128; 128 = drum kits
    uint8_t Preset = 0; // MIDI program 0..127
    bool PChanged = false;
    int8_t PresetVolume = 0;                     // dB change set by the user, applied by the writer
    std::vector<RPresetLayersData> Layers;       // element 0: the global layer
    std::unique_ptr<RGroupPresetData> GroupData; // group banks only
    // GigaSampler dimension state.
    uint8_t DimKeyboard_lo = 0, DimKeyboard_hi = 0;
    TAtomicByte DimKeyboard_now, DimModWheel_now, DimBreath_now, DimChannelaftertouch_now;
    uint8_t hasGigaDims = 0, useGigaDims = 0; // bit sets of dimensions present and used

    int32_t numLayers() const { return static_cast<int32_t>(Layers.size()); }
};

// Writes a name into a 20-byte field: zero-filled, at most the first 20 characters, no
// terminator when the name has 20 characters or more.
void Str30Copy(char (&Dest)[20], const std::string& Name);

} // namespace tv
