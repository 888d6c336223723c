// The voice loop over a batch of mono voices in SIMD lanes, written once over the lane operations
// of an instruction set (lane_ops_*.h) and built per instruction set (lane_kernel_*.cpp, compiled
// with -ffp-contract=off so that no multiply-add is fused). Per lane and sample it does what the
// scalar loop does for that voice, operation for operation: the envelopes and LFOs (as in
// envelopes.h), the step, the cut-off, the gain, the position with its loop, the quadratic
// interpolation in 32-bit integers (the sum stays below 2^31), the filter and the released
// level. Lanes that end stop; the samples of each lane go to its own output row, to be panned and
// mixed by the caller in voice order.
#pragma once
#include "engine/voice/envelopes.h"
#include "engine/voice/filter_tables.h"
#include "engine/voice/lane_batch.h"
#include "engine/voice/lane_classes.h"
#include "engine/voice/lookup_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace tv::engine::lane_kernel {

constexpr int32_t kLastEnvIndex = kEnvDecaySize - 1;
constexpr int32_t kLastCurveIndex = kAttackCurveSize - 1;
constexpr int kRows = 8;           // samples gathered per lane before they go to the output rows
constexpr int kPrefetchAhead = 96; // samples ahead of a lane's position that are fetched
// Largest distance in samples between two lanes' data read at 32-bit offsets from one of them
// (with positions below 2^30 the offsets stay below 2^31).
constexpr intptr_t kNearData = intptr_t(1) << 30;

// Output rows of a batch: samples k0.. of every lane, kRows at a time, written to each lane's
// output by the lane operations' transposition.
template <class V> struct RowBuffer {
    alignas(64) float Rows[kRows * V::W];
    [[gnu::always_inline]] void Flush(LaneBatch& b, int k0, int count) {
        if (count == kRows) {
            V::StoreColumns(Rows, b.Out, k0, b.Lanes);
            return;
        }
        for (int l = 0; l < b.Lanes; ++l) {
            float* out = b.Out[l] + k0;
            for (int r = 0; r < count; ++r)
                out[r] = Rows[r * V::W + l];
        }
    }
};

// fetch(l) for the lanes of a batch; a full batch without a loop.
template <int W, class Fetch> void FetchLanes(int lanes, Fetch fetch) {
    if (lanes == W) {
#pragma GCC unroll 16
        for (int l = 0; l < W; ++l)
            fetch(l);
    } else {
        for (int l = 0; l < lanes; ++l)
            fetch(l);
    }
}

// x as a value the compiler cannot see through: a loop constant stays in a register or its stack
// slot, read by the instructions that use it, where GCC would otherwise rebuild the broadcast from
// an integer register at every use (three instructions).
template <class T> T Held(T x) {
    asm("" : "+v"(x.v));
    return x;
}

// What a batch's lanes need of the kernel (lane_classes.h); each kernel variant leaves out what its
// batch does not need. Cents: some lane's pitch is the power of its summed cents, a library call
// per lane where the sum changes, kept out of the other variants' loops.
template <class V, int Env, int Mod, bool Filter, bool Extras, bool Cents = false>
void RenderLanesAs(LaneBatch& b) {
    using F = typename V::F;
    using I = typename V::I;
    using M = typename V::M;
    constexpr int W = V::W;

    const LookupTables& tables = Tables();
    const float* const decayTable = tables.EnvDecayTable.data();
    const float* const curveTable = tables.AttackCurve.data();
    const float* const sineTable = tables.LfoSine.data();
    const float* const tableC = &FilterTables().FilterTable_c[0][0];
    const float* const tableR = &FilterTables().FilterTable_r[0][0];

    // Sections no lane needs are skipped.
    uint32_t anyFlags = 0;
    bool anyKeyDown = false, anyPhase = false, anyDecay = false, unitGain = !Extras;
    for (int l = 0; l < b.Lanes; ++l) {
        anyFlags |= b.Flags[l];
        unitGain = unitGain && b.ModVol[l] == 1 && b.VibVol[l] == 1 && b.Pressure[l] == 1;
        if (b.Flags[l] & kLaneReleased) continue;
        anyKeyDown = true;
        anyPhase |= b.J0[l] <= b.Attack[l] || b.J0[l] < b.Delay[l];
        anyDecay |= !(b.Sustain[l] >= 1);
    }
    constexpr bool kReleased = Env == kEnvReleased || Env == kEnvMixed;
    constexpr bool kKeyDown = Env != kEnvReleased;
    constexpr bool kMoving = Env == kEnvMoving || Env == kEnvMixed;
    // A variant of only key-down or only released lanes has some (RenderLanes runs no empty batch).
    anyKeyDown = kKeyDown && (Env != kEnvMixed || anyKeyDown);
    anyPhase = kMoving && anyPhase;
    anyDecay = kMoving && anyDecay;
    const bool anyReleased = kReleased && (Env == kEnvReleased || (anyFlags & kLaneReleased));
    const bool anyModEnv = Mod >= kModEnvelope && (anyFlags & kLaneModEnv);
    const bool anyModLfo = Mod == kModAll && (anyFlags & kLaneModLfo);
    const bool anyVibValue = Extras && (anyFlags & kLaneVibGain);
    const bool anyVibPitch = Extras && (anyFlags & kLaneVibPitch);
    const bool anyModPitch = Extras && (anyFlags & kLaneModPitch);
    const bool anyModGain = Extras && (anyFlags & kLaneModGain);
    const bool anyPressure = Extras && (anyFlags & kLanePressure);
    const bool anyCents = Cents && (anyFlags & kLanePitchCents);
    const bool anyLevel = kReleased && (anyFlags & kLaneKeyUp);
    const bool vibPerSample = anyVibValue || anyVibPitch || anyCents;

    // Constants of the loop, held (see Held) so that each use reads them.
    const I zero = V::Set(0), one = Held(V::Set(1)), two = Held(V::Set(2));
    const F fzero = V::Set(0.0f), fone = Held(V::Set(1.0f));
    const F stepScale = Held(V::Set(32768.0f));
    const I fcMin = Held(V::Set(kFilterFcMin)), fcMax = Held(V::Set(kFilterFcMax));
    const I unit = Held(V::Set(32768)), rounding = Held(V::Set(16384));
    const I fracMask = Held(V::Set(32767));
    const I edgeLow = Held(V::Set(50)), edgeHigh = Held(V::Set(32718));
    const M live = V::FirstLanes(b.Lanes);
    const I flags = V::Load(b.Flags);
    const M looping = HasFlag(flags, kLaneLooping);
    const bool allLooping = !Any(AndNot(live, looping)); // no lane ends at its sample end
    // In a released-only variant every live lane is released, in a key-down one none is.
    const M released = !kKeyDown   ? live
                       : kReleased ? HasFlag(flags, kLaneReleased) & live
                                   : V::None();
    const M keyDown = AndNot(live, released);
    // The released lanes of m (all of them in a released-only variant).
    auto releasedOf = [&](M m) { return kKeyDown ? released & m : m; };
    const M keyUp = HasFlag(flags, kLaneKeyUp);
    const M modEnvLanes = HasFlag(flags, kLaneModEnv);
    const M cutoffLanes = HasFlag(flags, kLaneCutoffMod);
    const M cutoffEnvLanes = cutoffLanes & modEnvLanes;
    const M modLfoLanes = HasFlag(flags, kLaneModLfo);
    const M vibPitchLanes = HasFlag(flags, kLaneVibPitch);
    const M modPitchLanes = HasFlag(flags, kLaneModPitch);
    const M convertAlways = HasFlag(flags, kLaneConvertAlways);
    const M vibGainLanes = HasFlag(flags, kLaneVibGain);
    const M modGainLanes = HasFlag(flags, kLaneModGain);
    const M pressureLanes = HasFlag(flags, kLanePressure);
    const M centsLanes = HasFlag(flags, kLanePitchCents);

    // Where every lane's data lie near the first lane's, the interpolation reads them at 32-bit
    // offsets from it (QuadAt), with fewer instructions than at each lane's own address (Quad).
    alignas(64) int32_t shifts[W] = {};
    bool nearData = true;
    for (int l = 0; l < b.Lanes; ++l) {
        const auto bytes = intptr_t(uintptr_t(b.Data[l]) - uintptr_t(b.Data[0]));
        nearData = nearData && bytes % 2 == 0 && bytes / 2 < kNearData && bytes / 2 > -kNearData;
        if (nearData) shifts[l] = int32_t(bytes / 2);
    }
    const I quadStart = V::Load(shifts) - one; // x[i - 1] of each lane at quadStart + i

    const I j0 = V::Load(b.J0);
    // A loop end no position reaches in lanes that do not loop.
    const I loopEnd = Select(looping, V::Load(b.LoopEnd), V::Set(INT32_MAX));
    const I loopStart = V::Load(b.LoopStart);
    const I loopLength = V::Load(b.LoopLength), size = V::Load(b.Size);
    // i + 1 < size as i < lastIndex; i + 2 inside the data as i < safeBefore.
    const I lastIndex = size - one, safeBefore = V::Load(b.SafeLast) - one;
    // Below both the next sample is i + 1 and i + 2 lies inside the data; lanes at or past
    // their loop end read in pairs (the same values).
    const I wholeBefore = Select(Lt(loopEnd, safeBefore), loopEnd, safeBefore);
    I idx = V::Load(b.Idx), frac = V::Load(b.Frac);

    F env = V::Load(b.Env), sustain = V::Load(b.Sustain);
    const F attackStepS = V::Load(b.AttackStepS);
    const I delay = V::Load(b.Delay), attack = V::Load(b.Attack), hold = V::Load(b.Hold);
    I count = V::Load(b.CountStep), ix = V::Load(b.Ix);
    // The release count at sample k is release - k (a released lane runs from the first sample):
    // below 2 after sample releaseEnd.
    const I release = V::Load(b.Release), releaseEnd = release - two;
    const I attackStep = V::Load(b.AttackStep), decayStep = V::Load(b.DecayStep);
    const I releaseStep = V::Load(b.ReleaseStep);
    // Up to sample quietUntil no released lane's count runs out (the smallest releaseEnd) and
    // none skips entries of the table every sample (a negative step: from the first sample on).
    int32_t quietUntil = INT32_MAX;
    if (anyReleased) {
        alignas(64) int32_t countEnds[W];
        V::Store(countEnds, releaseEnd);
        const unsigned lanes = V::Bits(released);
        for (int l = 0; l < b.Lanes; ++l) {
            if (!(lanes & (1u << l))) continue;
            quietUntil = std::min(quietUntil, b.ReleaseStep[l] < 0 ? INT32_MIN : countEnds[l]);
        }
    }

    F menv = V::Load(b.MEnv);
    const F msustain = V::Load(b.MSustain), mattackStepS = V::Load(b.MAttackStepS);
    const F mdecayDec = V::Load(b.MDecayDec), mreleaseDec = V::Load(b.MReleaseDec);
    const I mdelay = V::Load(b.MDelay), mattack = V::Load(b.MAttack), mhold = V::Load(b.MHold);
    const I mattackStep = V::Load(b.MAttackStep);
    I mcount = V::Load(b.MCountStep), mix = V::Load(b.MIx);
    M mmoving = Ne(V::Load(b.MMoving), zero) & modEnvLanes; // only lanes under the envelope move

    I vtick = V::Load(b.VTick);
    const I vfactor = V::Load(b.VFactor), vdelay = V::Load(b.VDelay);
    const I vpitch = V::Load(b.VPitchTable), vgain = V::Load(b.VGainTable);
    F vlfo = V::Load(b.VLfo), vibVol = V::Load(b.VibVol);
    // Sine index of the vibrato's last step in the batch; -1 (no index) before the first.
    const I noIndex = V::Set(-1);
    I vlast = noIndex;
    I mtick = V::Load(b.MTick);
    const I mfactor = V::Load(b.MFactor), mlfoDelay = V::Load(b.MLfoDelay);
    const I mpitch = V::Load(b.MPitchTable), mgain = V::Load(b.MGainTable);
    F mlfo = V::Load(b.MLfo), modVol = V::Load(b.ModVol);
    I mlast = noIndex; // the same of the modulation LFO

    const F pw = V::Load(b.PW);
    F pitchFactor = V::Load(b.PitchFactor), old = V::Load(b.Old);
    I step = V::Load(b.Step);
    // Summed-cents lanes: each term where its depth is not 0, as the scalar loop adds them.
    const F envToPitch = V::Load(b.ModEnvToPitch), vibToPitch = V::Load(b.VibToPitch);
    const F modToPitch = V::Load(b.ModToPitch);
    const M envTerm = Ne(envToPitch, fzero), vibTerm = Ne(vibToPitch, fzero);
    const M modTerm = Ne(modToPitch, fzero);
    const F centsLow = V::Set(-12000.0f), centsHigh = V::Set(12000.0f);
    F lastCents = V::Set(std::numeric_limits<float>::quiet_NaN()); // the sum of the last power
    F pressure = V::Load(b.Pressure);
    const F pressureStep = V::Load(b.PressureStep);
    I pressureCount = V::Load(b.PressureCount);

    F fc = V::Load(b.Fc), fr = V::Load(b.Fr), y = V::Load(b.Y), h = V::Load(b.H);
    const F fgain = V::Load(b.FGain), dryShare = V::Load(b.DryShare);
    const F modLfoToFc = V::Load(b.ModLfoToFc), modEnvToFc = V::Load(b.ModEnvToFc);
    const F lfoCutStill = modLfoToFc * V::Load(b.MLfo); // the LFO's term where it does not run
    M fon = Ne(V::Load(b.Fon), zero);
    const bool allFiltered = Filter && !Any(AndNot(live, fon));
    I fcNew = V::Load(b.FcNew);
    const I fcBase = V::Load(b.FcBase), filterRow = V::Load(b.FilterRow);
    const F volL = V::Load(b.VolL), volR = V::Load(b.VolR);
    F level = fzero;

    const F floor = V::Set(b.Floor);
    const I lastEnvIndex = Held(V::Set(kLastEnvIndex));
    const I lastCurveIndex = Held(V::Set(kLastCurveIndex));
    const I lfoEnd = Held(V::Set(int32_t(kLfoSineSize) << 16));
    I played = V::Set(b.Len);
    M active = live;
    RowBuffer<V> rows;

    // One sample along EnvDecayTable for lanes m with step s (as WalkDecayTable); the lanes
    // whose walk passed the table's end come back. The lanes `late` leave m only where a lane
    // moves along the table: they end at this sample, so only their count (not kept) may differ.
    auto walk = [&](M m, I s, M late) {
        const M neg = Lt(s, zero);
        const I counted = count - one;
        const M low = Lt(counted, one);
        if (!Any(m & (neg | low))) { // most samples: every lane only counts down
            count = Select(m, counted, count);
            return V::None();
        }
        m = AndNot(m, late);
        const M moves = AndNot(low, neg);
        const I next = ix + one;
        const M ended = m & ((neg & Gt(ix, lastEnvIndex)) | (moves & Gt(next, lastEnvIndex)));
        const I at = Select(neg, ix, next);
        const M reads = AndNot(m & (neg | moves), ended);
        if (Any(reads)) env = Gather(decayTable, at, reads, env);
        ix = Select(m & neg, ix - s, Select(m & moves, next, ix));
        count = Select(AndNot(m, neg), Select(moves, s, counted), count);
        return ended;
    };

    // One LFO step of lanes st: the sine index li of this sample and the lanes whose index moved
    // (or that step for the first time in the batch), which alone read the tables.
    struct LfoStep {
        I li;
        M fresh;
    };
    auto stepLfo = [&](M st, I& tick, I factor, I& last) {
        const M inside = Lt(tick, lfoEnd);
        const I li = Select(inside, Srl<16>(tick), zero);
        tick = Select(st, Select(inside, tick + factor, zero), tick);
        const M fresh = AndNot(st, Eq(li, last));
        last = Select(st, li, last);
        return LfoStep{li, fresh};
    };

    // Step: converted to fixed point for lanes m when it changed (or every sample where the scalar
    // loop does so). Without pitch modulation it changes at most on the first sample: converted
    // before the loop, also for lanes that end there (their step is neither used nor kept).
    auto convertStep = [&](M m) {
        const F s = pw * pitchFactor;
        const M convert = m & (convertAlways | Ne(s, old));
        step = Select(convert, RoundToInt(s * stepScale), step);
        old = Select(convert, s, old);
    };
    const bool pitchMoves = anyVibPitch || anyModPitch || anyCents;
    if (!pitchMoves && b.Len > 0) convertStep(live);
    // The step's fraction and whole samples, split once where no lane's pitch can move.
    const I stepFrac = step & fracMask, stepWhole = Srl<15>(step);

    float* row = rows.Rows; // where sample k goes
    const float* const rowsEnd = rows.Rows + kRows * W;
    int k = 0;
    for (; k < b.Len; ++k) {
        if (!Any(active)) break;
        const I j = j0 + V::Set(k);
        // Lanes m end at this sample (rarely: once per voice): they play nothing more.
        auto stop = [&](M m) {
            if (!Any(m)) [[likely]]
                return;
            played = Select(m, V::Set(k), played);
            active = AndNot(active, m);
        };

        // Volume envelope; lanes whose envelope ends play nothing more.
        M ends = V::None();
        if (anyReleased) {
            const M r = releasedOf(active);
            // The release count runs out at this sample (below 2 before its step), or a lane that
            // skips entries is at the floor.
            M end = V::None();
            if (k > quietUntil) [[unlikely]]
                end = Gt(V::Set(k), releaseEnd) | (Lt(releaseStep, zero) & Le(env, floor));
            // Lanes below the floor end at this sample (with the test after the walk, which
            // leaves them as they are).
            end = end | walk(AndNot(r, end), releaseStep, Lt(env, floor));
            end = end | AndNot(r, Ge(env, floor));
            ends = ends | (r & end);
        }
        if (anyKeyDown) {
            const M kd = keyDown & active;
            M post = kd;
            if (anyPhase) {
                const M early = Le(j, attack) | Lt(j, delay);
                if (Any(early & kd)) { // the others hold here
                    const M delayed = Lt(j, delay);
                    const M attacking = AndNot(early, delayed) & Lt(j, attack);
                    const M atAttack = AndNot(AndNot(early, delayed), attacking) & kd;
                    const M linear = attacking & Lt(attackStep, zero) & kd;
                    env = Select(linear, env + attackStepS, env);
                    const M curved = AndNot(attacking & kd, linear);
                    const M counting = curved & Gt(count, zero);
                    const M reading = AndNot(curved, counting);
                    count = Select(counting, count - one, count);
                    const M reads = reading & Lt(ix, lastCurveIndex);
                    env = Gather(curveTable, ix, reads, env);
                    ix = Select(reads, ix + one, ix);
                    count = Select(reading, attackStep, count);
                    env = Select(atAttack, fone, env);
                    ix = Select(atAttack, zero, ix);
                    count = Select(atAttack, decayStep, count);
                }
                post = AndNot(kd, early);
            }
            if (anyDecay) {
                const M decaying = AndNot(post, Ge(sustain, fone)) & Gt(j, hold);
                const M low = Lt(env, floor);
                const M reached = Le(env, sustain);
                ends = ends | (decaying & low);
                sustain = Select(AndNot(decaying & reached, low), fone, sustain);
                ends = ends | walk(AndNot(decaying, low | reached), decayStep, V::None());
            }
        }
        stop(ends);

        // Modulation envelope (ModEnvReleased / ModEnvKeyDown); a variant without released or
        // key-down lanes leaves out that half.
        // In a released-only variant no lane moves (mmoving) where none runs it: no test.
        if (anyModEnv || (Mod >= kModEnvelope && !kKeyDown)) {
            // Ended lanes may move on: their level is neither used nor kept.
            const M mr = releasedOf(mmoving);
            if (kReleased && Any(mr)) { // a stopped release holds its level
                const M negative = mr & Lt(menv, fzero);
                const M falling = AndNot(mr, negative) & Gt(menv, mreleaseDec);
                menv = Select(negative, fzero, Select(falling, menv - mreleaseDec, menv));
                mmoving = AndNot(mmoving, AndNot(mr, falling));
            }
            const M mk = AndNot(active & modEnvLanes, released);
            // Lanes in their delay or attack (up to its last sample); after its attack a stopped
            // envelope holds its level.
            const M early = AndNot(mk, AndNot(Gt(j, mattack), Lt(j, mdelay)));
            if (kKeyDown && Any((mk & mmoving) | early)) {
                // Hold and decay of lanes m past their attack.
                auto holdAndDecay = [&](M m) {
                    const M pastHold = Gt(j, mhold);
                    mmoving = AndNot(mmoving, AndNot(m, pastHold)); // a holding envelope stops
                    const M rest = m & pastHold & mmoving;
                    const M decays = AndNot(rest, Ge(msustain, fone));
                    const M down = decays & Gt(menv, msustain) & Gt(menv, mdecayDec);
                    menv = Select(down, menv - mdecayDec, menv);
                    mmoving = AndNot(mmoving, AndNot(decays, down));
                };
                if (!Any(early)) { // most samples: every lane is past its attack
                    holdAndDecay(mk);
                } else {
                    const M delayed = mk & Lt(j, mdelay);
                    const M attacking = AndNot(mk & Lt(j, mattack), delayed);
                    const M linear = attacking & Lt(mattackStep, zero);
                    const M curved = AndNot(attacking, linear);
                    const I counted = mcount - one;
                    const M reading = curved & Lt(counted, one);
                    const M reads = reading & Lt(mix, lastCurveIndex);
                    const I nextIx = mix + one;
                    menv = Select(delayed, fzero, Select(linear, menv + mattackStepS, menv));
                    menv = Gather(curveTable, nextIx, reads, menv);
                    mix = Select(reads, nextIx, mix);
                    mcount = Select(curved, Select(reading, mattackStep, counted), mcount);
                    const M after = AndNot(mk, delayed | attacking);
                    const M atAttack = after & Eq(j, mattack);
                    menv = Select(atAttack, fone, menv);
                    mix = Select(atAttack, zero, mix);
                    holdAndDecay(AndNot(after, atAttack));
                }
            }
        }

        // Vibrato LFO (runs from its delay on); where no lane reads it per sample, its phase
        // is advanced once after the piece (AdvanceLfo).
        if (vibPerSample) {
            const M st = AndNot(active, Lt(j, vdelay));
            const auto [li, fresh] = stepLfo(st, vtick, vfactor, vlast);
            if ((anyVibValue || anyCents) && Any(fresh)) {
                const F value = Gather(sineTable, li, fresh, vlfo);
                const M changed = fresh & Ne(value, vlfo);
                vlfo = value;
                if (Any(changed & vibGainLanes))
                    vibVol = Gather(b.GainBase, vgain + li, changed & vibGainLanes, vibVol);
            }
            // A lane that also follows the modulation LFO's pitch reads its factor every sample.
            const M pitchReads = st & vibPitchLanes & (fresh | modPitchLanes);
            if (anyVibPitch && Any(pitchReads))
                pitchFactor = Gather(b.PitchBase, vpitch + li, pitchReads, pitchFactor);
        }
        // Modulation LFO.
        M modChanged = V::None();
        if (anyModLfo) {
            const M st = AndNot(active & modLfoLanes, Lt(j, mlfoDelay));
            const auto [li, fresh] = stepLfo(st, mtick, mfactor, mlast);
            if (Any(fresh)) {
                const F value = Gather(sineTable, li, fresh, mlfo);
                modChanged = fresh & Ne(value, mlfo);
                mlfo = value;
                if (anyModGain && Any(modChanged & modGainLanes))
                    modVol = Gather(b.GainBase, mgain + li, modChanged & modGainLanes, modVol);
            }
            // A lane that also follows the vibrato's pitch has it overwritten every sample.
            const M pitchReads = st & modPitchLanes & (fresh | vibPitchLanes);
            if (anyModPitch && Any(pitchReads))
                pitchFactor = Gather(b.PitchBase, mpitch + li, pitchReads, pitchFactor);
        }

        if (anyCents) {
            const M sums = active & centsLanes;
            F cents = fzero;
            cents = Select(envTerm, cents + envToPitch * menv, cents);
            cents = Select(vibTerm, cents + vibToPitch * vlfo, cents);
            cents = Select(modTerm, cents + modToPitch * mlfo, cents);
            cents = Select(Lt(cents, centsLow), centsLow,
                           Select(Lt(centsHigh, cents), centsHigh, cents));
            // The power where the sum moved (exp2(0) is 1: a zero sum leaves the step as it is).
            const M moved = sums & Ne(cents, lastCents);
            if (Any(moved)) {
                alignas(64) float sum[W], factor[W];
                V::Store(sum, cents);
                V::Store(factor, pitchFactor);
                for (unsigned bits = V::Bits(moved); bits; bits &= bits - 1) {
                    const int l = __builtin_ctz(bits);
                    factor[l] = std::exp2(sum[l] / 1200.0f);
                }
                pitchFactor = V::Load(factor);
                lastCents = Select(moved, cents, lastCents);
            }
        }
        if (pitchMoves) convertStep(active);

        // Cut-off under the modulation envelope and LFO (UpdateFilterCutoff).
        if (Mod >= kModEnvelope) { // (most such batches have lanes it moves: no test)
            // Without the LFO only lanes under the modulation envelope are marked.
            const M marked = Mod == kModAll ? active & cutoffLanes & (modEnvLanes | modChanged)
                                            : active & cutoffEnvLanes;
            if (Any(marked)) {
                const F envLevel = Mod == kModAll ? Select(modEnvLanes, menv, fzero) : menv;
                const F lfoCut = Mod == kModAll ? modLfoToFc * mlfo : lfoCutStill;
                const I cut =
                    Min(Max(RoundToInt(lfoCut + modEnvToFc * envLevel) + fcBase, fcMin), fcMax);
                const M changed = AndNot(marked, Eq(cut, fcNew));
                if (Any(changed)) {
                    fcNew = Select(changed, cut, fcNew);
                    fon = fon | (changed & Lt(cut, fcMax));
                    const I at = filterRow + cut - fcMin;
                    fc = Gather(tableC, at, changed, fc);
                    fr = Gather(tableR, at, changed, fr);
                }
            }
        }

        // Gain; without extras its other factors hold for the piece, and where they are all 1
        // the gain is the envelope (a product with 1 is exact).
        F g = env;
        if (!unitGain) {
            g = g * modVol * vibVol;
            if (anyPressure) {
                const M ramps = active & pressureLanes & Gt(pressureCount, zero);
                pressure = Select(ramps, pressure + pressureStep, pressure);
                pressureCount = Select(ramps, pressureCount - one, pressureCount);
            }
            g = g * pressure;
        }

        // Position: looping lanes move back by whole loops; others end at the sample end.
        I i = idx;
        const M beyond = active & Gt(i, loopEnd);
        if (Any(beyond)) {
            const I back =
                Select(Gt(i - loopEnd, loopLength), Max(loopStart - one, zero), i - loopLength);
            idx = Select(beyond, back, idx);
            i = idx;
        }
        if (!allLooping) stop(AndNot(AndNot(active, looping), Lt(i, lastIndex)));

        // Quadratic interpolation around i (x[i - 1] = x[0] at i = 0): x[i - 1 .. i + 2] in one
        // read where they lie inside the data and the next sample is i + 1; the others in pairs.
        const M whole = active & Gt(i, zero) & Lt(i, wholeBefore);
        I xm1, xi, x1;
        if (nearData)
            V::QuadAt(b.Data[0], quadStart + i, whole, xm1, xi, x1);
        else
            V::Quad(b.Data, i - one, whole, xm1, xi, x1);
        const M rest = AndNot(active, whole);
        if (Any(rest)) {
            const M wraps = Eq(i, loopEnd); // the next sample is the loop start
            const I i1 = Select(wraps, loopStart, i + one);
            I low, high;
            V::Pair(b.Data, Max(i - one, zero), rest, low, high);
            xm1 = Select(rest, low, xm1);
            xi = Select(rest, Select(Gt(i, zero), high, low), xi);
            V::Pair(b.Data, Max(i1 - one, zero), rest, low, high);
            x1 = Select(rest, Select(Gt(i1, zero), high, low), x1);
        }
        const I phi = frac;
        const I q = Sra<15>(phi * phi);
        // The weight of x[i - 1] is (q - phi) / 2 toward zero, with q <= phi: -((phi - q) >> 1).
        const I negA = Sra<1>(phi - q);
        const I bq = Sra<1>(q + phi);
        const I sum = x1 * bq + xi * (unit - q) - xm1 * negA; // exact in 32 bits, in any order
        const I inner = Sra<15>(sum + rounding);
        const M aboveLow = Gt(phi, edgeLow);
        const I edge = Select(aboveLow, x1, xi);
        const M middle = aboveLow & Lt(phi, edgeHigh);
        F x = ToFloat(Select(middle, inner, edge)) * g;

        // Filter (also in ended lanes, whose state is not kept); without blends where every
        // lane filters from the start (a filter, once on, stays on).
        if (Filter && (allFiltered || Any(fon))) {
            const F dry = dryShare * x;
            const F v = fc * (x - dry - y) + h;
            const F yNew = y + v;
            const F hNew = fr * v, out = fgain * yNew + dry;
            if (allFiltered) {
                h = hNew;
                y = yNew;
                x = out;
            } else {
                h = Select(fon, hNew, h);
                y = Select(fon, yNew, y);
                x = Select(fon, out, x);
            }
        }

        V::Store(row, x);
        row += W;
        if (row == rowsEnd) {
            rows.Flush(b, k + 1 - kRows, kRows);
            row = rows.Rows;
            // The lanes read scattered sample data that the hardware does not prefetch for a
            // gather: fetch each lane's data ahead of its position.
            alignas(64) int32_t at[W];
            if (nearData) { // at 32-bit offsets from the first lane's data, as the reads
                V::Store(at, quadStart + idx);
                const int16_t* const base = b.Data[0];
                FetchLanes<W>(b.Lanes, [&](int l) {
                    __builtin_prefetch(base + (at[l] + (1 + kPrefetchAhead)));
                });
            } else {
                V::Store(at, idx);
                FetchLanes<W>(b.Lanes, [&](int l) {
                    __builtin_prefetch(b.Data[l] + at[l] + kPrefetchAhead);
                });
            }
        }
        if (anyLevel) {
            const F sides = MaxZero(x * volL) + MaxZero(x * volR);
            level = Select(keyUp, level + sides, level); // an ended lane's level is not kept
        }

        // Advance.
        frac = frac + (Extras ? step & fracMask : stepFrac);
        idx = idx + (Extras ? Srl<15>(step) : stepWhole) + Sra<15>(frac);
        frac = frac & fracMask;
    }
    // Rows past a lane's end are not mixed.
    if (const int left = int(row - rows.Rows) / W; left > 0) rows.Flush(b, k - left, left);

    // The last vibrato value (and phase, where it was not stepped per sample).
    {
        alignas(64) int32_t last[W], tick[W];
        alignas(64) float value[W];
        V::Store(last, vlast);
        V::Store(tick, vtick);
        V::Store(value, vlfo);
        unsigned stepped = V::Bits(Gt(vlast, noIndex));
        if (!vibPerSample) {
            stepped = 0;
            const unsigned alive = V::Bits(Eq(played, V::Set(b.Len)) & live);
            for (int l = 0; l < b.Lanes; ++l) {
                if (!(alive & (1u << l))) continue; // an ended voice keeps no state
                const int waiting = std::clamp(b.VDelay[l] - b.J0[l], 0, b.Len);
                uint32_t t = uint32_t(tick[l]), index = 0;
                if (AdvanceLfo(t, uint32_t(b.VFactor[l]), b.Len - waiting, index)) {
                    stepped |= 1u << l;
                    last[l] = int32_t(index);
                }
                tick[l] = int32_t(t);
            }
            vtick = V::Load(tick);
        }
        for (int l = 0; l < W; ++l)
            if (stepped & (1u << l)) value[l] = sineTable[last[l]];
        vlfo = V::Load(value);
    }

    V::Store(b.Idx, idx);
    V::Store(b.Frac, frac);
    V::Store(b.Env, env);
    V::Store(b.Sustain, sustain);
    V::Store(b.Release, Select(released, release - V::Set(b.Len), release)); // of lanes that go on
    V::Store(b.CountStep, count);
    V::Store(b.Ix, ix);
    V::Store(b.MEnv, menv);
    V::Store(b.MCountStep, mcount);
    V::Store(b.MIx, mix);
    V::Store(b.VTick, vtick);
    V::Store(b.VLfo, vlfo);
    V::Store(b.VibVol, vibVol);
    V::Store(b.MTick, mtick);
    V::Store(b.MLfo, mlfo);
    V::Store(b.ModVol, modVol);
    V::Store(b.Old, old);
    V::Store(b.Step, step);
    V::Store(b.Fc, fc);
    V::Store(b.Fr, fr);
    V::Store(b.Y, y);
    V::Store(b.H, h);
    V::Store(b.Fon, Select(fon, one, zero));
    V::Store(b.FcNew, fcNew);
    V::Store(b.Played, played);
    V::Store(b.Level, level);
}

constexpr uint32_t kLaneExtras =
    kLaneVibPitch | kLaneModPitch | kLaneVibGain | kLaneModGain | kLanePressure | kLanePitchCents;

using LaneVariant = void (*)(LaneBatch&);

template <class V, size_t... Is>
constexpr std::array<LaneVariant, sizeof...(Is)> MakeVariants(std::index_sequence<Is...>) {
    return {&RenderLanesAs<V, VariantClasses(int(Is)).Env, VariantClasses(int(Is)).Mod,
                           VariantClasses(int(Is)).Filter, VariantClasses(int(Is)).Extras>...};
}

// Summed-cents lanes run the modulation envelope or an LFO and count as extras: variants by
// envelope class, modulation class (envelope or all) and filter.
constexpr int kCentsVariants = kEnvClasses * 2 * 2;
constexpr int CentsVariantIndex(const LaneClasses& c) {
    return (c.Env * 2 + std::max(c.Mod, kModEnvelope) - kModEnvelope) * 2 + (c.Filter ? 1 : 0);
}
constexpr LaneClasses CentsVariantClasses(int index) {
    return {index / 4, kModEnvelope + index / 2 % 2, true, (index & 1) != 0};
}
template <class V, size_t... Is>
constexpr std::array<LaneVariant, sizeof...(Is)> MakeCentsVariants(std::index_sequence<Is...>) {
    return {&RenderLanesAs<V, CentsVariantClasses(int(Is)).Env, CentsVariantClasses(int(Is)).Mod,
                           CentsVariantClasses(int(Is)).Filter, true, true>...};
}

// Renders a batch with the smallest kernel variant that covers all its lanes.
template <class V> void RenderLanes(LaneBatch& b) {
    static constexpr auto variants = MakeVariants<V>(std::make_index_sequence<kLaneVariants>());
    static constexpr auto centsVariants =
        MakeCentsVariants<V>(std::make_index_sequence<kCentsVariants>());
    int env = -1, mod = 0;
    bool filter = false, extras = false, cents = false;
    for (int l = 0; l < b.Lanes; ++l) {
        const uint32_t flags = b.Flags[l];
        const int e =
            EnvClassOf(flags & kLaneReleased, b.J0[l], b.Attack[l], b.Delay[l], b.Sustain[l]);
        if (env < 0 || env == e)
            env = e;
        else if (env == kEnvReleased || e == kEnvReleased)
            env = kEnvMixed;
        else
            env = std::max(env, e);
        mod =
            std::max(mod, ModClassOf(flags & kLaneModLfo, flags & (kLaneModEnv | kLaneCutoffMod)));
        filter |= b.Fon[l] != 0 || (flags & kLaneCutoffMod);
        extras |= (flags & kLaneExtras) != 0;
        cents |= (flags & kLanePitchCents) != 0;
    }
    if (env < 0) return;
    const LaneClasses classes{env, mod, extras, filter};
    if (cents)
        centsVariants[size_t(CentsVariantIndex(classes))](b);
    else
        variants[size_t(VariantIndex(classes))](b);
}

} // namespace tv::engine::lane_kernel
