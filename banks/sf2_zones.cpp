/*
 * Cleans up the zones of a bank, working in place on samples, splits and layers. Amounts of time
 * and frequency generators are clamped and rounded through their value in seconds or hertz, and a
 * zone's raw modulator records become an array without repeats. Stereo pairing compares the names
 * of linked samples, corrects their types where the names tell left from right, then marks one
 * split of each pair as skipped. Layer merging looks up a byte key built from each layer's
 * contents. The pairing and merging steps catch standard exceptions and log them, so changes made
 * before one remain.
 */
#include "banks/sf2_zones.h"

#include "banks/sf2_riff.h"
#include "platform/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <string>
#include <unordered_map>

namespace tv {

// The gaps matter: 29 and 37, for example, are sustain levels, not times, and must not be rounded
// on a logarithmic scale.
bool IsTimeOrFrequencyGen(int gen) {
    switch (gen) {
    case 8:
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 30:
    case 33:
    case 34:
    case 35:
    case 36:
    case 38:
        return true;
    default:
        return false;
    }
}

int16_t RoundTimeOrFrequency(int gen, int16_t amount) {
    // An amount outside the limits becomes the limit itself and is not rounded.
    const TGenLimit& limit = GenLimits[gen];
    if (amount < limit.Min) return limit.Min;
    if (amount > limit.Max) return limit.Max;
    const bool frequency =
        gen == gen::initialFilterFc || gen == gen::freqModLFO || gen == gen::freqVibLFO;
    // Absolute cents count from 8.176 Hz and timecents from 1 second, so only the factor differs.
    const double factor = frequency ? 8.176 : 1.0;
    // Four significant digits, printed and read back without any locale.
    const double x = factor * std::exp2(amount / 1200.0);
    char text[32];
    // Precision 3 gives one digit before the point and three after. For a time amount of 1, x is
    // 1.000578 and prints as 1.001, which is 1.73 cents and so comes back as 2; an amount of 0
    // gives exactly 1 and stays 0.
    auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3);
    double rounded = 0;
    std::from_chars(text, printed.ptr, rounded, std::chars_format::scientific);
    if (rounded == 0) return amount;
    const double cents = std::log(rounded / factor) / std::log(1.000577789);
    int16_t result = limit.Default;
    if (std::isfinite(cents) && std::fabs(cents) < 100000)
        result = static_cast<int16_t>(std::nearbyint(cents));
    // Rounding can carry an amount near a limit past it, so the limits are applied again.
    GetAmountWithinLimits(gen, result);
    return result;
}

TCCModulatorArray BuildZoneMods(const sfModList* records, size_t count) {
    // A record repeating the operators of an earlier one replaces it at the end: keep each
    // record that is the last of its operators, in order.
    auto key = [](const sfModList& r) {
        // The three operators occupy separate 16-bit fields, so keys are equal only when all three
        // are. The amount is left out: records that differ only in amount count as repeats.
        return (uint64_t{r.sfModSrcOper} << 32) | (uint64_t{r.sfModDestOper} << 16) |
               r.sfModAmtSrcOper;
    };
    // Maps each operator key to the index of its last record. For records A, B, A' with A and A'
    // sharing operators, the second pass skips index 0 and yields B, A'.
    std::unordered_map<uint64_t, size_t> last;
    for (size_t i = 0; i < count; ++i)
        if (records[i].sfModDestOper < kNumGenerators) last[key(records[i])] = i;
    TCCModulatorArray mods;
    mods.reserve(last.size());
    for (size_t i = 0; i < count; ++i) {
        const sfModList& r = records[i];
        // The destination is tested first because dropped records have no entry in the map, and
        // looking one up would insert it.
        if (r.sfModDestOper >= kNumGenerators || last[key(r)] != i) continue;
        TCCModulator m;
        m.GenOp = static_cast<uint8_t>(r.sfModDestOper);
        m.Amount = r.modAmount;
        GetModulatorData2(r.sfModSrcOper, m.Source1, m.Curve1);
        GetModulatorData2(r.sfModAmtSrcOper, m.Source2, m.Curve2);
        // Velocity to filter cutoff works without its velocity switch as amount source.
        if (m.Amount > 0 && m.Source1 == 2 && m.Curve1 == 1 && m.GenOp == gen::initialFilterFc &&
            m.Source2 == 2 && m.Curve2 == 13)
            m.Source2 = m.Curve2 = 0;
        mods.push_back(m);
    }
    return mods;
}

std::string LowerName(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

// Sets the link in both directions, so a link that only one sample had becomes mutual.
void SetOK(RSampleData& left, RSampleData& right) {
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
}

} // namespace

// May change the types and links of both samples, so callers must read them after this call. Equal
// names return true and leave the types as they were.
bool CompareNamesFast(RSampleData& S) {
    RSampleData* L = S.SampleLink;
    if (!L) return false;
    const std::string a = LowerName(S.SName), b = LowerName(L->SName);
    if (a == b) return true;
    if (a.size() != b.size()) return false;
    size_t diff = a.size(), count = 0;
    // diff ends at the last differing position, which is the only one when count is 1. "Piano L"
    // and "Piano R" differ once, as l against r, so the first becomes the left sample.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) diff = i, ++count;
    if (count != 1) return false;
    if (a[diff] == 'l' && b[diff] == 'r')
        SetOK(S, *L);
    else if (a[diff] == 'r' && b[diff] == 'l')
        SetOK(*L, S);
    else
        return false;
    return true;
}

void CheckStereoPairs(TSf2Riff& bank) {
    try {
        for (auto& inst : bank.AllInsts) {
            auto& splits = inst->SplitIGENs;
            // Entry 0 is never paired, neither here nor in the inner loop.
            for (size_t j = 1; j < splits.size(); ++j) {
                RSampleData* S = splits[j].Sample;
                if (splits[j].Skip || !S || !S->SampleLink) continue;
                if (S->SampleType != smpl::Right && S->SampleType != smpl::Left) continue;
                if (!CompareNamesFast(*S)) continue;
                RSampleData* L = S->SampleLink;
                // Read only now, because CompareNamesFast may just have corrected the type of S.
                const uint16_t partnerType =
                    S->SampleType == smpl::Right ? smpl::Left : smpl::Right;
                // Starts at 1 rather than after j: the partner may be an earlier split whose own
                // sample had no link and was therefore passed over.
                for (size_t k = 1; k < splits.size(); ++k) {
                    if (k == j || splits[k].Skip || splits[k].Sample != L) continue;
                    if (L->SampleType != partnerType) continue;
                    // A skipped split is ignored by both loops from here on, so it cannot join a
                    // second pair.
                    splits[k].Skip = 1;
                    splits[j].LinkedSample = L;
                    // Both channels are played by one split, so neither may run past the shorter
                    // sample. Repeating this for another instrument changes nothing.
                    S->NumSamples = L->NumSamples = std::min(S->NumSamples, L->NumSamples);
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        ods("CheckStereoPairs?");
    }
}

namespace {

bool SameSlot(const TGenSlot& a, const TGenSlot& b) {
    // An amount counts only while Set is 1; whatever an unset slot still holds is ignored.
    return a.Set == b.Set && (a.Set != 1 || a.Amount == b.Amount);
}

template <class T> void Put(std::string& key, const T& value) {
    // Copies the raw bytes, so T must have no padding, whose bytes could make equal values differ.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Two layers are duplicates exactly when their keys are equal: instrument, counts, ranges,
// generators 0 to 57 except pan, and modulators. Equal counts make the pan either set in
// both or in neither.
std::string DuplicateKey(const RPresetLayersData& l) {
    std::string key;
    key.reserve(64 + 3 * kNumGenerators + 8 * l.Mods.size());
    Put(key, l.Inst);
    for (uint16_t v : {l.numGens, l.numMods})
        Put(key, v);
    for (uint8_t v : {l.KeyLo, l.KeyHi, l.VelLo, l.VelHi})
        Put(key, v);
    for (int g = 0; g <= 57; ++g) {
        if (g == gen::pan) continue;
        // Set goes in before the amount, so the key shows whether an amount follows and two
        // different layers cannot run together into the same bytes.
        Put(key, l.Gens[g].Set);
        if (l.Gens[g].Set == 1) Put(key, l.Gens[g].Amount);
    }
    for (const TCCModulator& m : l.Mods) {
        Put(key, m.Amount);
        for (uint8_t v : {m.GenOp, m.Source1, m.Curve1, m.Source2, m.Curve2})
            Put(key, v);
    }
    return key;
}

} // namespace

// Each layer i in turn absorbs the first later layer that duplicates it, again and again;
// layers are looked up by key so a preset with many layers stays linear.
void RemoveDuplicatelayers(RPresetData& preset) {
    try {
        auto& layers = preset.Layers;
        const size_t n = layers.size();
        // Layer 0 takes no part, so a merge needs at least two layers after it.
        if (n < 3) return;
        std::vector<std::string> keys(n);
        std::unordered_map<std::string, std::deque<size_t>> byKey;
        for (size_t i = 1; i < n; ++i) {
            keys[i] = DuplicateKey(layers[i]);
            byKey[keys[i]].push_back(i);
        }
        std::vector<bool> merged(n, false);
        for (size_t i = 1; i < n; ++i) {
            if (merged[i]) continue;
            // Searches afresh each time because absorbing a layer can change the key of layer i.
            for (;;) {
                auto found = byKey.find(keys[i]);
                if (found == byKey.end()) break;
                // Layers up to i are never candidates again.
                std::deque<size_t>& candidates = found->second;
                // The queue holds ascending indexes and still contains i itself, as well as layers
                // already absorbed under this key; these are discarded from the front.
                while (!candidates.empty() &&
                       (candidates.front() <= i || merged[candidates.front()]))
                    candidates.pop_front();
                if (candidates.empty()) break;
                const size_t j = candidates.front();
                candidates.pop_front();
                merged[j] = true;
                RPresetLayersData& kept = layers[i];
                ++kept.LayerCount;
                TGenSlot& pan = kept.Gens[gen::pan];
                // Pans of -500 and 500 leave the kept layer with no pan. A kept pan of 0 stays,
                // whatever the absorbed layer had.
                if (!SameSlot(pan, layers[j].Gens[gen::pan]) && pan.Set && pan.Amount != 0) {
                    pan.Set = 0;
                    kept.numGens = CountSetGens(kept.Gens);
                    // The generator count is part of the key, so clearing the pan changes which
                    // later layers match. The map needs no new entry, since layer i is never a
                    // candidate again.
                    keys[i] = DuplicateKey(kept);
                }
            }
        }
        size_t out = 0;
        for (size_t i = 0; i < n; ++i)
            if (!merged[i]) {
                // Survivors move down in their original order; the test avoids moving a layer onto
                // itself.
                if (out != i) layers[out] = std::move(layers[i]);
                ++out;
            }
        layers.resize(out);
    } catch (const std::exception&) {
        ods("EX 2472");
    }
}

void CopyLayerRanges(RPresetLayersData& layer) {
    // A range that is not set leaves the layer's fields as they were.
    if (layer.Gens[gen::keyRange].Set) {
        layer.KeyLo = RangeLo(layer.Gens[gen::keyRange].Amount);
        layer.KeyHi = RangeHi(layer.Gens[gen::keyRange].Amount);
    }
    if (layer.Gens[gen::velRange].Set) {
        layer.VelLo = RangeLo(layer.Gens[gen::velRange].Amount);
        layer.VelHi = RangeHi(layer.Gens[gen::velRange].Amount);
    }
}

} // namespace tv
