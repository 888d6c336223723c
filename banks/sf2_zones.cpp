#include "banks/sf2_zones.h"

#include "banks/sf2_riff.h"
#include "platform/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace tv {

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
    const TGenLimit& limit = GenLimits[gen];
    if (amount < limit.Min) return limit.Min;
    if (amount > limit.Max) return limit.Max;
    const bool frequency =
        gen == gen::initialFilterFc || gen == gen::freqModLFO || gen == gen::freqVibLFO;
    const double factor = frequency ? 8.176 : 1.0;
    // Four significant digits, printed and read back without any locale.
    const double x = factor * std::exp2(amount / 1200.0);
    char text[32];
    auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3);
    double rounded = 0;
    std::from_chars(text, printed.ptr, rounded, std::chars_format::scientific);
    if (rounded == 0) return amount;
    const double cents = std::log(rounded / factor) / std::log(1.000577789);
    int16_t result = limit.Default;
    if (std::isfinite(cents) && std::fabs(cents) < 100000)
        result = static_cast<int16_t>(std::nearbyint(cents));
    GetAmountWithinLimits(gen, result);
    return result;
}

void GetModulatorData2(uint16_t oper, uint8_t& source, uint8_t& curve) {
    source = static_cast<uint8_t>(oper & 0xFF);
    const int type = oper >> 10;
    const int direction = (oper >> 8) & 1;
    const int polarity = (oper >> 9) & 1;
    curve = type <= 3 ? static_cast<uint8_t>(4 * type + 2 * polarity + direction) : 0;
}

TCCModulatorArray BuildZoneMods(const sfModList* records, size_t count) {
    std::vector<sfModList> taken;
    for (size_t i = 0; i < count; ++i) {
        const sfModList& r = records[i];
        if (r.sfModDestOper >= kNumGenerators) continue;
        auto same = std::find_if(taken.begin(), taken.end(), [&](const sfModList& t) {
            return t.sfModSrcOper == r.sfModSrcOper && t.sfModDestOper == r.sfModDestOper &&
                   t.sfModAmtSrcOper == r.sfModAmtSrcOper;
        });
        if (same != taken.end()) taken.erase(same);
        taken.push_back(r);
    }
    TCCModulatorArray mods;
    mods.reserve(taken.size());
    for (const sfModList& r : taken) {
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

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void SetOK(RSampleData& left, RSampleData& right) {
    left.SampleType = smpl::Left;
    right.SampleType = smpl::Right;
    left.SampleLink = &right;
    right.SampleLink = &left;
}

} // namespace

bool CompareNamesFast(RSampleData& S) {
    RSampleData* L = S.SampleLink;
    if (!L) return false;
    const std::string a = Lower(S.SName), b = Lower(L->SName);
    if (a == b) return true;
    if (a.size() != b.size()) return false;
    size_t diff = a.size(), count = 0;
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
            for (size_t j = 1; j < splits.size(); ++j) {
                RSampleData* S = splits[j].Sample;
                if (splits[j].Skip || !S || !S->SampleLink) continue;
                if (S->SampleType != smpl::Right && S->SampleType != smpl::Left) continue;
                if (!CompareNamesFast(*S)) continue;
                RSampleData* L = S->SampleLink;
                const uint16_t partnerType =
                    S->SampleType == smpl::Right ? smpl::Left : smpl::Right;
                for (size_t k = 1; k < splits.size(); ++k) {
                    if (k == j || splits[k].Skip || splits[k].Sample != L) continue;
                    if (L->SampleType != partnerType) continue;
                    splits[k].Skip = 1;
                    splits[j].LinkedSample = L;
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

bool SameMods(const TCCModulatorArray& a, const TCCModulatorArray& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const TCCModulator& x, const TCCModulator& y) {
            return x.Amount == y.Amount && x.GenOp == y.GenOp && x.Source1 == y.Source1 &&
                   x.Curve1 == y.Curve1 && x.Source2 == y.Source2 && x.Curve2 == y.Curve2;
        });
}

bool SameSlot(const TGenSlot& a, const TGenSlot& b) {
    return a.Set == b.Set && (a.Set != 1 || a.Amount == b.Amount);
}

// Whether layer b repeats layer a; panDiffers tells when only the pan makes them differ.
bool IsDuplicate(const RPresetLayersData& a, const RPresetLayersData& b, bool& panDiffers) {
    if (a.Inst != b.Inst || a.numGens != b.numGens || a.numMods != b.numMods ||
        a.KeyLo != b.KeyLo || a.KeyHi != b.KeyHi || a.VelLo != b.VelLo || a.VelHi != b.VelHi)
        return false;
    panDiffers = false;
    for (int g = 0; g <= 57; ++g) {
        if (SameSlot(a.Gens[g], b.Gens[g])) continue;
        if (g != gen::pan) return false;
        panDiffers = true;
    }
    return SameMods(a.Mods, b.Mods);
}

} // namespace

void RemoveDuplicatelayers(RPresetData& preset) {
    try {
        auto& layers = preset.Layers;
        size_t i = 1;
        while (i + 1 < layers.size()) {
            bool merged = false;
            for (size_t j = i + 1; j < layers.size(); ++j) {
                bool panDiffers = false;
                if (!IsDuplicate(layers[i], layers[j], panDiffers)) continue;
                layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(j));
                RPresetLayersData& kept = layers[i];
                ++kept.LayerCount;
                if (panDiffers && kept.Gens[gen::pan].Set && kept.Gens[gen::pan].Amount != 0) {
                    kept.Gens[gen::pan].Set = 0;
                    kept.numGens = CountSetGens(kept.Gens);
                }
                merged = true;
                break;
            }
            if (!merged) ++i;
        }
    } catch (const std::exception&) {
        ods("EX 2472");
    }
}

} // namespace tv
