/*
 * Evaluates a voice's modulators in two stages. At note start UseNoteModulators folds the velocity
 * and key modulators into the voice's base values. While the note sounds, UpdateCCModulators and
 * ApplyCCToModulators build an array of contributions, one per entry of the voice's
 * CCModulatorArr, and ApplyCCModulators turns it into current values computed from those bases.
 * The note-start stage therefore has to come first, and the controller stage must leave the bases
 * alone. Both gather amounts in an Accumulator, which keeps depths, stored directly, apart from
 * sums, which go through setter functions.
 */
#include "engine/voice/modulators.h"

#include "engine/voice/envelope_setters.h"
#include "engine/voice/gen_limits.h"
#include "engine/voice/voice_filter.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

namespace {

using Depth = int16_t WNoteWaveRec::*;

// The six modulation depths: generator, base field, current field.
struct DepthField {
    int Gen;
    Depth Base;
    Depth Current;
};
// The row number is also the index into Accumulator::depth. The loops and that array are written
// for six rows, so a new row means changing them too.
constexpr DepthField kDepths[] = {
    {gen::modLfoToPitch, &WNoteWaveRec::WiModLFOToPitch, &WNoteWaveRec::WModLFOToPitch},
    {gen::vibLfoToPitch, &WNoteWaveRec::WiVibLFOToPitch, &WNoteWaveRec::WVibLFOToPitch},
    {gen::modEnvToPitch, &WNoteWaveRec::WiModEnvToPitch, &WNoteWaveRec::WModEnvToPitch},
    {gen::modLfoToFilterFc, &WNoteWaveRec::WiModLFOToFilterFc, &WNoteWaveRec::WModLFOToFilterFc},
    {gen::modEnvToFilterFc, &WNoteWaveRec::WiModEnvToFilterFc, &WNoteWaveRec::WModEnvToFilterFc},
    {gen::modLfoToVolume, &WNoteWaveRec::WiModLFOToVolume, &WNoteWaveRec::WModLFOToVolume},
};

// Returns -1 for a generator that is not a depth, which sends Accumulator::Add on to the sums.
int DepthIndex(int g) {
    for (int i = 0; i < 6; ++i)
        if (kDepths[i].Gen == g) return i;
    return -1;
}

// Envelope and LFO setters in the order they run, with the base value each starts from.
using Setter = int (*)(WNoteWaveRec&, int, int);
struct SetterField {
    int Gen;
    Setter Set;
    // A function rather than a pointer to member, because the envelope values sit inside the
    // nested WModEnv and WVolEnv, which a pointer to a member of WNoteWaveRec cannot reach.
    int16_t& (*Base)(WNoteWaveRec&);
};
// Holds the same codes, 21 to 30 and 33 to 38, that IsSummed accepts. A code added only there
// would be summed and then never applied.
constexpr SetterField kSetters[] = {
    {21, SetdelayModLFO, [](WNoteWaveRec& v) -> int16_t& { return v.WidelayModLFO; }},
    {22, SetModLFOfactor, [](WNoteWaveRec& v) -> int16_t& { return v.WiModLFOfactor; }},
    {23, SetdelayVibLFO, [](WNoteWaveRec& v) -> int16_t& { return v.WidelayVibLFO; }},
    {24, SetVibLFOfactor, [](WNoteWaveRec& v) -> int16_t& { return v.WiVibLFOfactor; }},
    {25, SetdelayModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iDelay; }},
    {26, SetAttackModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iAttack; }},
    {27, SetHoldModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iHold; }},
    {28, SetDecayModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iDecay; }},
    {29, SetSustainModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iSustain; }},
    {30, SetReleaseModEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WModEnv.iRelease; }},
    {33, SetdelayVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iDelay; }},
    {34, SetAttackVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iAttack; }},
    {35, SetHoldVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iHold; }},
    {36, SetDecayVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iDecay; }},
    {37, SetSustainVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iSustain; }},
    {38, SetReleaseVolEnv, [](WNoteWaveRec& v) -> int16_t& { return v.WVolEnv.iRelease; }},
};

// The filter cutoff, filter Q and attenuation have no row in kSetters; their sums are applied
// separately.
bool IsSummed(int g) {
    return g == gen::initialFilterFc || g == gen::initialFilterQ || (g >= 21 && g <= 30) ||
           (g >= 33 && g <= 38) || g == gen::initialAttenuation;
}

// Depths and sums of one evaluation, started from the voice's base depths.
struct Accumulator {
    // Only the depths start from the voice. The sums start at 0 and are handed to the setters
    // together with a base value.
    explicit Accumulator(const WNoteWaveRec& v) {
        for (int i = 0; i < 6; ++i)
            depth[i] = v.*kDepths[i].Base;
    }
    // False when the destination is neither a depth nor a sum.
    bool Add(int g, int b) {
        const int d = DepthIndex(g);
        if (d >= 0) {
            depth[d] += b;
            return true;
        }
        // Tested before sum is indexed, so a generator outside the list is dropped instead of
        // written.
        if (!IsSummed(g)) return false;
        sum[g] += b;
        return true;
    }
    int depth[6];
    int sum[kNumGenerators] = {};
};

// Depths that changed, limited to their generator's range; the base too when asked.
void StoreDepths(WNoteWaveRec& v, const Accumulator& acc, bool alsoBase) {
    for (int i = 0; i < 6; ++i) {
        // A depth without a contribution equals its base here, so a current value changed by an
        // earlier controller message goes back: base 50 plus 30 stores 80, and once the
        // contribution is gone the next call stores 50.
        if (acc.depth[i] == v.*kDepths[i].Current) continue;
        // The total is gathered as an int; the limit has to come before the cast to 16 bits, which
        // could wrap a large total.
        const auto value = int16_t(AmountWithinLimits(kDepths[i].Gen, acc.depth[i]));
        v.*kDepths[i].Current = value;
        if (alsoBase) v.*kDepths[i].Base = value;
    }
}

// Pitch factor of the channel's wheel through the voice's pitch-wheel modulators.
double PitchWheelFactor(const WNoteWaveRec& v, int chnl, const ChannelState& channels) {
    const float wheel = channels.CPitchWheel[size_t(chnl)];
    if (wheel == 0) return 1;
    double factor = 1;
    for (const TCCModulator* m : v.CCModulatorArr) {
        if (m->Source1 != modsrc::PitchWheel || m->GenOp != gen::fineTune) continue;
        const int c = GetModulatorValue(m->Curve1, m->Amount, wheel);
        // The product of c and the pitch range acts as cents, 1200 to the octave: c = 100 with
        // range 2 gives 2^(200/1200) = 1.122. Multiplying the factors adds up their cents.
        if (c != 0) factor *= std::exp2(c * double(channels.PitchRange[size_t(chnl)]) / 1200);
    }
    return factor;
}

// The collecting loops and ApplyCCModulators share this count, so index k means the same modulator
// in both. Modulators beyond the array's size get no contribution.
size_t ContributionCount(const WNoteWaveRec& v) {
    return std::min(v.CCModulatorArr.size(), kMaxContributions);
}

} // namespace

void UseNoteModulators(WNoteWaveRec& v, const TPCCModulatorArray& mods, int velocity,
                       int velToAtten, int key, NoteModulation& out) {
    Accumulator acc(v);
    for (const TCCModulator* m : mods) {
        // The second source scales the amount here, while CheckSource2 adds to it: amount 960 at
        // velocity 64 on curve 0 becomes 484. Any other second source leaves the amount as it is.
        int amount = m->Amount;
        if (m->Source2 == modsrc::Velocity)
            amount = GetModulatorValue(m->Curve2, amount, velocity / 127.0f);
        else if (m->Source2 == modsrc::Key)
            amount = GetModulatorValue(m->Curve2, amount, key / 127.0f);
        float x;
        if (m->Source1 == modsrc::Velocity) {
            x = velocity / 127.0f;
            if (m->GenOp == gen::initialAttenuation) {
                x = velToAtten / 127.0f;
                // Set before the zero check below, so a modulator whose value comes out as 0 still
                // replaces the velocity law.
                out.VelocityHandled = true;
            }
        } else if (m->Source1 == modsrc::Key) {
            x = key / 127.0f;
        } else {
            // The pitch wheel and the controllers are evaluated while the note sounds, in the
            // functions below.
            continue;
        }
        const int b = GetModulatorValue(m->Curve1, amount, x);
        if (b == 0) continue;
        // For attenuation b counts tenths of a decibel: 200 gives a factor of 0.1, 60 gives 0.5.
        // Several such modulators multiply their factors, which adds their attenuations.
        if (m->GenOp == gen::startAddrsOffset)
            out.StartOffset += b;
        else if (m->GenOp == gen::initialAttenuation)
            out.VelocityFactor *= float(std::pow(10.0, -b / 200.0));
        else if (m->GenOp == gen::fineTune)
            ods("finetune error!");
        else
            acc.Add(m->GenOp, b);
    }
    if (acc.sum[gen::initialFilterFc] != 0)
        SetFilterFc(v, acc.sum[gen::initialFilterFc], v.WFilterFc);
    if (acc.sum[gen::initialFilterQ] != 0)
        SetFilterQ(v, acc.sum[gen::initialFilterQ], v.WlpFilterQ);
    // Writes the changed depths to the base as well, so that later controller evaluations start
    // from depths that include velocity and key.
    StoreDepths(v, acc, true);
    // The setter's result is kept as the new base, and it is the value the same setter starts from
    // in ApplyCCModulators.
    for (const SetterField& s : kSetters)
        if (acc.sum[s.Gen] != 0) s.Base(v) = int16_t(s.Set(v, acc.sum[s.Gen], s.Base(v)));
}

void ApplyCCModulators(const TContributions& contributions, WNoteWaveRec& v, int chnl,
                       const ChannelState& channels) {
    Accumulator acc(v);
    double pitch = 1;
    const size_t n = ContributionCount(v);
    // The caller must have set the first n contributions; entries behind them are not read.
    for (size_t k = 0; k < n; ++k) {
        const int a = contributions[k];
        if (a == 0) continue;
        const int g = v.CCModulatorArr[k]->GenOp;
        // Fine tune is neither a depth nor a sum, so it is gathered as a factor: a contribution of
        // 50 with pitch range 2 is 100 cents, or 1.0595.
        if (g == gen::fineTune)
            pitch *= std::exp2(a * double(channels.PitchRange[size_t(chnl)]) / 1200);
        else
            acc.Add(g, a);
    }
    if (acc.sum[gen::initialFilterFc] != 0)
        SetFilterFc(v, acc.sum[gen::initialFilterFc], v.WFilterFc0);
    if (acc.sum[gen::initialFilterQ] != 0)
        SetFilterQ(v, acc.sum[gen::initialFilterQ], v.WlpFilterQ0);
    // From the base step, so repeated controller messages do not compound.
    v.WShiftFactorPW = float(v.WShiftFactor0 * PitchWheelFactor(v, chnl, channels) * pitch);
    StoreDepths(v, acc, false);
    // The returned value is not stored: as a new base it would make each controller message build
    // on the one before.
    for (const SetterField& s : kSetters)
        if (acc.sum[s.Gen] != 0) s.Set(v, acc.sum[s.Gen], s.Base(v));
    if (acc.sum[gen::initialAttenuation] != 0)
        v.WAttenuation =
            float(v.WAttenuation0 * std::pow(10.0, -acc.sum[gen::initialAttenuation] / 200.0));
}

void UpdateCCModulators(ExtraEventRec& note, int chnl, const ChannelState& channels) {
    TContributions contributions;
    for (WNoteWaveRec* v : note.WTRz) {
        const size_t n = ContributionCount(*v);
        // The array starts uninitialized and is reused for the next voice, so the n entries that
        // ApplyCCModulators reads are cleared each time.
        std::fill_n(contributions.begin(), n, 0);
        for (size_t k = 0; k < n; ++k) {
            const TCCModulator* m = v->CCModulatorArr[k];
            if (m->GenOp == gen::pan || !IsLegalControllerSource(m->Source1)) continue;
            const int c = m->Source1 - modsrc::Controller;
            const TCCHistoryEntry& h = channels.CCHistory[size_t(c)];
            // A history entry belongs to one channel; a controller last moved on another channel
            // contributes nothing here.
            if (h.Chnl != chnl) continue;
            const float x = h.Value / 127.0f;
            int amount = m->Amount;
            CheckSource2(c, m->Source2, m->Curve2, x, amount, chnl, channels);
            contributions[k] = GetModulatorValue(m->Curve1, amount, x);
        }
        // Called even when all contributions are 0, because the channel's pitch wheel is applied
        // in there.
        ApplyCCModulators(contributions, *v, chnl, channels);
    }
}

bool ApplyCCToModulators(ExtraEventRec& note, int chnl, int ctrl, int value,
                         const ChannelState& channels) {
    // Controllers 0 to 127 map to bytes 128 to 255. A number from 128 to 255 wraps to a byte below
    // 128, which the next check refuses.
    const uint8_t source = uint8_t(modsrc::Controller + ctrl);
    if (!IsLegalControllerSource(source)) return false;
    bool consumed = false;
    TContributions contributions;
    const float x = value / 127.0f;
    for (WNoteWaveRec* v : note.WTRz) {
        const size_t n = ContributionCount(*v);
        std::fill_n(contributions.begin(), n, 0);
        for (size_t k = 0; k < n; ++k) {
            const TCCModulator* m = v->CCModulatorArr[k];
            if (m->Source1 != source) continue;
            // Set as soon as the source matches, so a modulator that yields 0 still takes the
            // controller over.
            consumed = true;
            int amount = m->Amount;
            CheckSource2(ctrl, m->Source2, m->Curve2, x, amount, chnl, channels);
            contributions[k] = GetModulatorValue(m->Curve1, amount, x);
        }
        ApplyCCModulators(contributions, *v, chnl, channels);
    }
    return consumed;
}

} // namespace tv::engine
