/*
 * Does the calculations and text conversions behind the song options, without touching files or
 * windows. Text read from storage is parsed leniently: bad parts are dropped or replaced by
 * defaults, while a newly typed sample rate gets an error text instead. The sample rate functions
 * share one rule, that SongOptions::SampleRates stays sorted and contains the current rate.
 */
#include "options/song_options.h"

#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv {
namespace {

// The whole text as a decimal integer (blanks around it ignored); nothing else counts.
bool ParseInt(std::string text, long long& value) {
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }),
        text.end());
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars accepts a leading minus sign but no plus sign, so the plus is stepped over
    // here.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

int ChannelBits(uint32_t channels, bool layer) {
    return int(layer ? channels >> 16 : channels & 0xFFFF);
}

} // namespace

bool IsStandardRate(int rate) {
    return std::find(std::begin(kStandardRates), std::end(kStandardRates), rate) !=
           std::end(kStandardRates);
}

std::vector<int> BuildSampleRateList(const std::string& storedList, const std::string& current,
                                     int& currentRate) {
    long long a = 0;
    if (!ParseInt(current, a) || a <= 0 || a > INT32_MAX) a = kDefaultRate;
    std::vector<int> rates;
    size_t start = 0;
    // The last entry has no comma after it, so comma equals the text size there and start moves
    // one past it, which ends the loop.
    while (start <= storedList.size()) {
        const size_t comma = std::min(storedList.find(',', start), storedList.size());
        const std::string entry = storedList.substr(start, comma - start);
        long long n = 0;
        if (entry.find_first_not_of(" \t") != std::string::npos) {
            // A text such as "48000Hz" sets n before the parse fails at the letters. Putting n
            // back to 0 takes it below the allowed range, so the entry is dropped.
            if (!ParseInt(entry, n)) n = 0;
            if (n >= kMinListedRate && n <= kMaxListedRate &&
                std::find(rates.begin(), rates.end(), int(n)) == rates.end())
                rates.push_back(int(n));
        }
        start = comma + 1;
    }
    // The standard rates come in only when the text holds nothing but blanks and commas. A list
    // whose entries were all rejected gets just the two rates below.
    if (storedList.find_first_not_of(" \t,") == std::string::npos)
        rates.assign(std::begin(kStandardRates), std::end(kStandardRates));
    for (int must : {kDefaultRate, int(a)})
        if (std::find(rates.begin(), rates.end(), must) == rates.end()) rates.push_back(must);
    std::sort(rates.begin(), rates.end());
    currentRate = int(a);
    return rates;
}

// The list must be sorted, since upper_bound searches by halves; 32000 then goes between 22050 and
// 44100.
void SetSampleRate(SongOptions& o, int rate) {
    std::vector<int>& rates = o.SampleRates;
    if (std::find(rates.begin(), rates.end(), rate) == rates.end())
        rates.insert(std::upper_bound(rates.begin(), rates.end(), rate), rate);
    o.SamplesPerSec = rate;
}

void DeleteSampleRate(SongOptions& o) {
    if (!IsStandardRate(o.SamplesPerSec)) std::erase(o.SampleRates, o.SamplesPerSec);
    SetSampleRate(o, kDefaultRate);
}

std::string SampleRateListText(const std::vector<int>& rates) {
    std::string text;
    for (int rate : rates) {
        if (!text.empty()) text += ',';
        text += std::to_string(rate);
    }
    return text;
}

// On an error rate keeps its old value.
std::string CheckNewSampleRate(const std::string& text, int& rate) {
    long long value = 0;
    if (!ParseInt(text, value) || value > INT32_MAX || value < INT32_MIN)
        return "Invalid sample rate";
    if (value < kMinNewRate) return "Sample rate must be >= 8000 Hz";
    rate = int(value);
    return {};
}

// Six steps double the factor: position 6 gives 2, -6 gives 0.5 and 12 gives 4.
double VolumeFactor(int position) {
    return std::pow(std::pow(2.0, 1.0 / 6), position);
}

std::string VolumeFactorText(int position) {
    return Format("%.2f x", VolumeFactor(position));
}

// The strict comparison keeps the earlier entry on a tie, so 75 gives 50 and not 100. The 64-bit
// differences cannot overflow for any int.
int NearestCutShortTime(int ms) {
    int best = kCutShortTimes[0];
    for (int t : kCutShortTimes)
        if (std::abs(int64_t{t} - ms) < std::abs(int64_t{best} - ms)) best = t;
    return best;
}

// Starting from kMidiDrumBit means no text can clear that bit, while the layer drum bit depends on
// the text. Characters after the 32nd are ignored.
uint32_t ParseAuxPercChannels(const std::string& text) {
    uint32_t channels = kMidiDrumBit;
    for (size_t k = 0; k < std::min<size_t>(text.size(), 32); ++k)
        if (text[k] == '1') channels |= 1u << k;
    return channels;
}

std::string AuxPercText(uint32_t channels) {
    std::string text(32, '0');
    for (size_t k = 0; k < 32; ++k)
        if ((channels >> k) & 1) text[k] = '1';
    return text;
}

// With channelBase 1, bit 9 gives "10" in the MIDI group and "26" in the layer group.
std::string PercChannelsText(uint32_t channels, bool layer, int channelBase) {
    const int bits = ChannelBits(channels, layer);
    std::string text;
    for (int b = 0; b < 16; ++b) {
        if (!((bits >> b) & 1)) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(channelBase + b + (layer ? 16 : 0));
    }
    return text;
}

// Both halves are parsed into locals and checked before anything is assigned, so "5:200" gives
// 128:0 and not a mix of the two.
void ParseMetronomePreset(const std::string& text, int& bank, int& preset) {
    bank = 128;
    preset = 0;
    const size_t colon = text.find(':');
    long long b = 0, p = 0;
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), b) ||
        !ParseInt(text.substr(colon + 1), p) || b < 0 || b > 128 || p < 0 || p > 127)
        return;
    bank = int(b);
    preset = int(p);
}

// Ten percent is one item: 45 gives item 4, and 150 is held at item 10.
int MetronomeVolumeItem(int oldPercent, int item) {
    if (oldPercent >= 0) return std::clamp(oldPercent / 10, 0, kMetronomeVolItems - 1);
    return item < 0 || item >= kMetronomeVolItems ? 5 : item;
}

} // namespace tv
