// The wave editor's rules without windows: the working header of a sample, the texts of its
// parameter grid, the commits of typed values, the values a split applies to the sample and
// which loop tools the loop points allow.
#pragma once
#include "banks/sf2_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tv {

// The working copy of a sample's header; the sample itself changes on "Update SoundFont".
struct RSampleDataX {
    uint32_t NumSamples = 0;
    uint32_t Startloop = 0;
    uint32_t Endloop = 0;
    uint32_t SampleRate = 0;
    uint16_t Index = 0;
    int8_t Correction = 0;
    uint8_t OriginalKey = 0;
    bool wChanged = false;
    uint16_t SampleType = 0;
    RSampleData* SampleLink = nullptr;
};

// The header values of a sample (Index from its Indx).
RSampleDataX WorkingHeader(const RSampleData& sample);

// Samples of type 200 and above lie in ROM: never drawn, analysed, exported or trimmed.
inline bool IsRomSample(uint16_t type) {
    return type >= 200;
}
// The grid's "Type" text; empty for an unknown type.
std::string SampleTypeText(uint16_t type);
// A loop point as stored, or none when it is 0x7FFFFFFF or more (not a loop point).
std::optional<int64_t> StoredLoopPoint(uint32_t value);
// A root key above 127 is read as 60.
inline uint8_t ValidRootKey(uint8_t key) {
    return key > 127 ? 60 : key;
}

// Frequency of a key at equal temperament (key 69 = 440 Hz).
double KeyFrequency(int key);
// Frequency of a root key with a correction in cents.
double TunedFrequency(int key, int correction);
// Octave number shown with a note name.
int KeyOctave(int key, bool middleCIsC3);
// "%d (%s%d=%.1fHz)" of a root key and the frequency.
std::string RootKeyText(int key, double frequency, bool middleCIsC3);
// "%d (%s%d)" of a split's overriding root key.
std::string SplitRootKeyText(int key, bool middleCIsC3);
// "%d - %d" of two loop points.
std::string LoopText(int64_t start, int64_t end);

// A typed correction: taken when -119..119.
std::optional<int> CommitCorrection(const std::string& text);
// A typed root key: 1..127 is taken, anything else keeps the old key.
int CommitRootKey(const std::string& text, int oldKey);
// A typed "start - end": both parts clamped into 0..length - 1; none (the old points stay) when
// the text has no "-" after its first character or when start >= end other than 0 - 0.
struct LoopPoints {
    int64_t Start = 0;
    int64_t End = 0;
};
std::optional<LoopPoints> CommitLoop(const std::string& text, int64_t length);

// "Trim to loop": the loop is longer than 100 points and ends before the last 8.
bool TrimToLoopAllowed(int64_t loopStart, int64_t loopEnd, int64_t sampleCount);

// What a split applies to the loaded sample. Gen answers a generator of the split, or none.
struct SplitView {
    int64_t StartOffset = 0; // S
    int64_t StopOffset = 0;  // T
    int64_t StopPosition = 0;
    bool StartShown = false, StopShown = false;
    bool RegionApplies = false; // the "Ofs" region check box may be ticked
    uint32_t WorkingLength = 0;
    std::optional<int> RootKey, CoarseTune, FineTune;
    int64_t SplitLoopStart = 0, SplitLoopEnd = 0;
    bool HasSplitLoopOffsets = false;
    std::optional<bool> Looped; // sampleModes: shown as "Yes"/"No" when set
};
struct SplitGens {
    virtual ~SplitGens() = default;
    virtual std::optional<int> Gen(int gen) const = 0;
};
// regionOnly: "Show Offsets ('Ofs') region only" is ticked.
SplitView ComputeSplitView(const SplitGens& gens, const RSampleDataX& working,
                           uint32_t sampleLength, bool regionOnly);

// "Always update loop values of link" can be used: the partner loops where the sample does.
bool LinkLoopMatches(const RSampleData& sample, const RSampleData* partner);

} // namespace tv
