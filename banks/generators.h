// The SoundFont 2 generator table (numbers 0 to 58) with display names and limits, and the
// packed generator slots that layers and splits carry.
#pragma once
#include <array>
#include <cstdint>

namespace tv {

constexpr int kNumGenerators = 59;

// Generator numbers, named as in SoundFont 2.
namespace gen {
enum : int {
    startAddrsOffset = 0,
    endAddrsOffset = 1,
    startloopAddrsOffset = 2,
    endloopAddrsOffset = 3,
    startAddrsCoarseOffset = 4,
    modLfoToPitch = 5,
    vibLfoToPitch = 6,
    modEnvToPitch = 7,
    initialFilterFc = 8,
    initialFilterQ = 9,
    modLfoToFilterFc = 10,
    modEnvToFilterFc = 11,
    endAddrsCoarseOffset = 12,
    modLfoToVolume = 13,
    unused1 = 14,
    chorusEffectsSend = 15,
    reverbEffectsSend = 16,
    pan = 17,
    unused2 = 18,
    unused3 = 19,
    unused4 = 20, // this program: "Play To End" switch
    delayModLFO = 21,
    freqModLFO = 22,
    delayVibLFO = 23,
    freqVibLFO = 24,
    delayModEnv = 25,
    attackModEnv = 26,
    holdModEnv = 27,
    decayModEnv = 28,
    sustainModEnv = 29,
    releaseModEnv = 30,
    keynumToModEnvHold = 31,
    keynumToModEnvDecay = 32,
    delayVolEnv = 33,
    attackVolEnv = 34,
    holdVolEnv = 35,
    decayVolEnv = 36,
    sustainVolEnv = 37,
    releaseVolEnv = 38,
    keynumToVolEnvHold = 39,
    keynumToVolEnvDecay = 40,
    instrument = 41,
    reserved1 = 42,
    keyRange = 43,
    velRange = 44,
    startloopAddrsCoarseOffset = 45,
    keynum = 46,
    velocity = 47,
    initialAttenuation = 48,
    reserved2 = 49,
    endloopAddrsCoarseOffset = 50,
    coarseTune = 51,
    fineTune = 52,
    sampleID = 53,
    sampleModes = 54,
    reserved3 = 55,
    scaleTuning = 56,
    exclusiveClass = 57,
    overridingRootKey = 58,
};
} // namespace gen

struct TGenLimit {
    int16_t Min;
    int16_t Max;
    int16_t Default;
};

// Display names shown by the editor, and minimum, maximum and default of every generator.
extern const std::array<const char*, kNumGenerators> GenNames;
extern const std::array<TGenLimit, kNumGenerators> GenLimits;

// Clamps Amount to the limits of generator Gen; numbers outside 0..58 leave it alone.
void GetAmountWithinLimits(int Gen, int16_t& Amount);

// One generator of a zone. A cleared slot keeps its old Amount; only Set counts.
struct TGenSlot {
    int16_t Amount = 0;
    uint8_t Set = 0; // 1 = the generator is present in the zone

    bool operator==(const TGenSlot&) const = default;
};
using TGenSlots = std::array<TGenSlot, kNumGenerators>;

// Range generators (43, 44) keep the low end in the low byte and the high end in the high one.
inline uint8_t RangeLo(int16_t amount) {
    return static_cast<uint16_t>(amount) & 0xFF;
}
inline uint8_t RangeHi(int16_t amount) {
    return static_cast<uint16_t>(amount) >> 8;
}
inline int16_t MakeRange(uint8_t lo, uint8_t hi) {
    return static_cast<int16_t>(lo | (hi << 8));
}

// Number of slots whose Set is 1.
uint16_t CountSetGens(const TGenSlots& gens);

} // namespace tv
