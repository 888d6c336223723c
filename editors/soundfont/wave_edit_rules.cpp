/*
 * Holds the calculations and checks behind the wave editor as plain functions that keep no state.
 * Typed text goes through ParseInt and then a range check, and the commit functions answer with an
 * accepted value, with none, or with the old one. Other functions format header values for
 * display. ComputeSplitView combines a split's generators with the working header into offsets, a
 * working length and loop points.
 */
#include "editors/soundfont/wave_edit_rules.h"

#include "banks/generators.h"
#include "core/names.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tv {

namespace {

// The whole text as a decimal integer (surrounding blanks allowed).
std::optional<long long> ParseInt(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const std::string body = text.substr(first, last - first + 1);
    // Eighteen characters always fit a long long, so strtoll cannot overflow below.
    if (body.size() > 18) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(body.c_str(), &end, 10);
    // The number has to reach the end of the text, so "12a" and "- 5" are refused.
    if (end != body.c_str() + body.size() || !std::isdigit(static_cast<unsigned char>(body.back())))
        return std::nullopt;
    return value;
}

} // namespace

RSampleDataX WorkingHeader(const RSampleData& s) {
    RSampleDataX x;
    x.NumSamples = s.NumSamples;
    x.Startloop = s.Startloop;
    x.Endloop = s.Endloop;
    x.SampleRate = s.SampleRate;
    x.Index = s.Indx;
    x.Correction = s.Correction;
    x.OriginalKey = s.OriginalKey;
    x.wChanged = s.wChanged;
    x.SampleType = s.SampleType;
    // Only the pointer is copied: the working header refers to the same partner as the sample and
    // does not own it.
    x.SampleLink = s.SampleLink;
    return x;
}

std::string SampleTypeText(uint16_t type) {
    switch (type) {
    case 1:
        return "Mono";
    case 2:
        return "Right";
    case 4:
        return "Left";
    case 8:
        return "Linked";
    case 32769:
        // The ROM types are the plain ones plus 32768, so 32770 is 32768 + 2, "Right".
        return "ROM, Mono";
    case 32770:
        return "ROM, Right";
    case 32772:
        return "ROM, Left";
    case 32776:
        return "ROM, Linked";
    default:
        return {};
    }
}

std::optional<int64_t> StoredLoopPoint(uint32_t value) {
    if (value >= 0x7FFFFFFFu) return std::nullopt;
    return int64_t(value);
}

double KeyFrequency(int key) {
    // Key 69 is 60 keys above key 9, five octaves: 13.75 * 32 = 440 Hz.
    return 13.75 * std::pow(2.0, (key - 9) / 12.0);
}

double TunedFrequency(int key, int correction) {
    // 1.000577789 is the ratio of one cent and 8.176 Hz the pitch of key 0. Key 69 without
    // correction is 6900 cents up, about 440 Hz.
    return 8.176 * std::pow(1.000577789, key * 100.0 + correction);
}

int KeyOctave(int key, bool middleCIsC3) {
    // Key 60 gives 60 / 12 = 5, shown as 3 when middle C is C3 and as 5 otherwise.
    return key / 12 - (middleCIsC3 ? 2 : 0);
}

std::string RootKeyText(int key, double frequency, bool middleCIsC3) {
    char text[96];
    std::snprintf(text, sizeof text, "%d (%s%d=%.1fHz)", key, NoteName(key).c_str(),
                  KeyOctave(key, middleCIsC3), frequency);
    return text;
}

std::string SplitRootKeyText(int key, bool middleCIsC3) {
    char text[64];
    std::snprintf(text, sizeof text, "%d (%s%d)", key, NoteName(key).c_str(),
                  KeyOctave(key, middleCIsC3));
    return text;
}

std::string LoopText(int64_t start, int64_t end) {
    return std::to_string(start) + " - " + std::to_string(end);
}

std::optional<int> CommitCorrection(const std::string& text) {
    // -120 lies just outside the range, so text that is not a number is refused by the same test.
    const long long value = ParseInt(text).value_or(-120);
    if (value < -119 || value > 119) return std::nullopt;
    return int(value);
}

int CommitRootKey(const std::string& text, int oldKey) {
    const long long value = ParseInt(text).value_or(-1);
    return value >= 1 && value <= 127 ? int(value) : oldKey;
}

std::optional<LoopPoints> CommitLoop(const std::string& text, int64_t length) {
    // The search starts at the second character, so a leading minus counts as a sign: "-5 - 20"
    // splits into -5 and 20, and the clamp makes that 0 - 20.
    const size_t dash = text.size() > 1 ? text.find('-', 1) : std::string::npos;
    if (dash == std::string::npos) return std::nullopt;
    // For a length of 0 the upper bound stays 0, since clamp needs its low bound not above its
    // high one.
    const int64_t last = std::max<int64_t>(length - 1, 0);
    auto part = [last](const std::string& s) {
        // A part that is not a number counts as 0, so "abc - 50" reads as 0 - 50.
        const long long v = ParseInt(s.substr(0, 99)).value_or(0);
        return std::clamp<int64_t>(v, 0, last);
    };
    LoopPoints p{part(text.substr(0, dash)), part(text.substr(dash + 1))};
    // The test runs on the clamped values: with a length of 100, "150 - 200" becomes 99 - 99 and
    // is refused. 0 - 0 is the one pair without a loop that is accepted.
    if (p.Start >= p.End && !(p.Start == 0 && p.End == 0)) return std::nullopt;
    return p;
}

bool TrimToLoopAllowed(int64_t loopStart, int64_t loopEnd, int64_t sampleCount) {
    // With 1000 points a loop from 100 must end at 201 or later, and at 991 at the latest.
    return loopEnd - loopStart > 100 && loopEnd < sampleCount - 8;
}

SplitView ComputeSplitView(const SplitGens& gens, const RSampleDataX& working,
                           uint32_t sampleLength, bool regionOnly) {
    // A generator the split does not set counts as an offset of 0.
    auto value = [&gens](int g) { return int64_t(gens.Gen(g).value_or(0)); };
    SplitView v;
    // The coarse generator counts in steps of 32768 points: coarse 1 and fine 10 give 32778.
    v.StartOffset = value(gen::startAddrsCoarseOffset) * 32768 + value(gen::startAddrsOffset);
    v.StopOffset = value(gen::endAddrsCoarseOffset) * 32768 + value(gen::endAddrsOffset);
    // The stop offset counts from the end of the sample: length 1000 and offset -100 stop at 900.
    v.StopPosition = int64_t(sampleLength) + v.StopOffset;
    v.StartShown = v.StartOffset != 0;
    v.StopShown = v.StopOffset != 0;
    v.RegionApplies = regionOnly && (v.StartShown || v.StopShown) && v.StartOffset < v.StopPosition;
    // Both ends count, so 100 to 900 gives 801 points. RegionApplies requires the start to lie
    // before the stop, which keeps this difference positive ahead of the unsigned cast.
    v.WorkingLength = v.RegionApplies ? uint32_t(v.StopPosition - v.StartOffset + 1) : sampleLength;
    // These three stay empty when the split does not set them, so a stored 0 can be told from no
    // value.
    v.RootKey = gens.Gen(gen::overridingRootKey);
    v.CoarseTune = gens.Gen(gen::coarseTune);
    v.FineTune = gens.Gen(gen::fineTune);
    // The loop offsets are added to the working header's points, so edits made there move the
    // split's loop as well.
    v.SplitLoopStart = int64_t(working.Startloop) + value(gen::startloopAddrsCoarseOffset) * 32768 +
                       value(gen::startloopAddrsOffset);
    v.SplitLoopEnd = int64_t(working.Endloop) + value(gen::endloopAddrsCoarseOffset) * 32768 +
                     value(gen::endloopAddrsOffset);
    // Compares the resulting points, not the generators: offsets of 0, or coarse and fine parts
    // that cancel out, count as no offsets.
    v.HasSplitLoopOffsets = v.SplitLoopStart != int64_t(working.Startloop) ||
                            v.SplitLoopEnd != int64_t(working.Endloop);
    // Looped stays empty when the split has no sampleModes; any value other than 0 counts as
    // looped.
    if (auto mode = gens.Gen(gen::sampleModes)) v.Looped = *mode != 0;
    return v;
}

bool LinkLoopMatches(const RSampleData& sample, const RSampleData* partner) {
    // Without a partner the answer is false, and the null test has to come first.
    return partner && partner->Startloop == sample.Startloop && partner->Endloop == sample.Endloop;
}

} // namespace tv
