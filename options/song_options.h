// The options that belong to one song rather than to the program ("Other Options"): output
// sample rate, main volume, fade-out, initial silence, metronome, overlapping notes, percussion
// channels and the pitch of A. One plain value with the computations its window shows; the
// window keeps it equal to its controls, the loader and saver work on it without Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

inline constexpr int kStandardRates[] = {11025, 22050, 44100, 48000, 96000, 192000};
inline constexpr int kDefaultRate = 44100;
inline constexpr int kMinListedRate = 5000, kMaxListedRate = 192000;
inline constexpr int kMinNewRate = 8000;
inline constexpr int kCutShortTimes[] = {25, 50, 100, 250, 500, 1000};
inline constexpr int kMinOutputVolume = -12, kMaxOutputVolume = 12;
inline constexpr int kSBLiveVolumePreset = 0, kOldTonvaleVolumePreset = 7;
inline constexpr int kMetronomeVolItems = 11; // "OFF", "10 %" ... "100 %"
inline constexpr int kMaxInitialSilence = 100, kMaxFadeOutSec = 100;
// Channel 10 of the MIDI and of the layer channels.
inline constexpr uint32_t kMidiDrumBit = 1u << 9, kLayerDrumBit = 1u << 25;

struct MetronomeOptions {
    bool On = false;
    int VolIndex = 5; // item of "OFF", "10 %" ... "100 %"
    int Pan = 0;      // -50..50
    bool InEmptyBars = false;
    bool ToFile = false;
    bool FirstOnly = false;
    bool UseSound = false; // "Use sound:"
    std::string SoundFile; // the bank of the chosen sound; empty when none is open
    int Bank = 128, Preset = 0;
    bool HasPreset = false; // a sound was chosen or loaded
    int Note = 60;

    bool operator==(const MetronomeOptions&) const = default;
};

struct SongOptions {
    int SamplesPerSec = kDefaultRate;
    std::vector<int> SampleRates{std::begin(kStandardRates), std::end(kStandardRates)};
    int OutputVolume = 0; // -12..12, about 1 dB a step
    bool UseSBLiveCutOff = false;
    int OverlappingNotes = 0; // 0 play both, 1 the new note turns off, 2 combine
    bool CutShort = true;
    int CutShortMs = 25;
    MetronomeOptions Metronome;
    int InitialSilence = 0; // beats
    double FadeOutSec = 0;  // "Length (sec)"
    bool FadeOut = false;
    uint32_t AuxPercChannels = kMidiDrumBit | kLayerDrumBit; // bits 0..15 MIDI, 16..31 layers
    int StdAPitch = 440;
    bool StopAtEnd = false; // this run only, never stored

    bool operator==(const SongOptions&) const = default;
};

// Sample rates.
bool IsStandardRate(int rate);
// The list at start-up from "Output sample rates" and the current rate: entries outside
// 5000..192000 go, 44100 and the current rate are added, sorted; current becomes 44100 when it
// is not a number.
std::vector<int> BuildSampleRateList(const std::string& storedList, const std::string& current,
                                     int& currentRate);
// Makes rate current, inserting it before the first larger entry when the list lacks it.
void SetSampleRate(SongOptions& o, int rate);
// Removes the current rate (never a standard one) and chooses 44100.
void DeleteSampleRate(SongOptions& o);
std::string SampleRateListText(const std::vector<int>& rates); // "11025,22050,..."
// The add box's answer: an empty string when rate holds a new rate, else the error text.
std::string CheckNewSampleRate(const std::string& text, int& rate);

// Main volume factor (2^(1/6))^position and its text "1.00 x".
double VolumeFactor(int position);
std::string VolumeFactorText(int position);

// The cut-short entry nearest to ms (the first of equally near ones).
int NearestCutShortTime(int ms);

// "Aux perc chnls": 32 characters "0"/"1", character k is bit k - 1; only "1" counts, missing
// characters are "0", and channel 10 of the MIDI channels is always set.
uint32_t ParseAuxPercChannels(const std::string& text);
std::string AuxPercText(uint32_t channels);
// A popup button's text: the flagged channels of its group as numbers (base + bit) joined by
// ",". layer picks bits 16..31.
std::string PercChannelsText(uint32_t channels, bool layer, int channelBase);

// "Preset" of the metronome: "bank:preset", 128:0 for anything else.
void ParseMetronomePreset(const std::string& text, int& bank, int& preset);
// The volume item: the older percent key when present (>= 0), else the item (5 when negative).
int MetronomeVolumeItem(int oldPercent, int item);

// The engine's metronome pan: position / 50 + 1 (0..2).
inline double MetronomePanFactor(int position) {
    return position / 50.0 + 1;
}

} // namespace tv
