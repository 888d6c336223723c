/*
 * Computes the results of the wave editor's loop and silence tools on copies or on buffers handed
 * over, leaving storage to the caller. An edit usually starts from the span OldWaveData selects
 * and yields a WaveEdit whose header and wave belong together. TrimModeUses gathers the loop modes
 * that TrimWarning judges, and ProposedSilence supplies a count that DeleteSilence can cut.
 */
#include "editors/soundfont/loop_tools.h"

#include "banks/generators.h"
#include "banks/sample_ops.h"
#include "banks/sf2_model.h"
#include "platform/page_advice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tv {

std::optional<std::vector<int16_t>> SmoothLoop(std::span<const int16_t> wave, int64_t loopStart,
                                               int64_t loopEnd, int p) {
    const int64_t length = static_cast<int64_t>(wave.size());
    if (length == 0 || length >= 0xFFFFFFFFLL) return std::nullopt;
    const int64_t lo = std::max<int64_t>(loopStart - p, 0);
    const int64_t hi = loopStart + p;
    if (lo >= length || hi >= length) return std::nullopt;
    std::vector<int16_t> copy(wave.begin(), wave.end());
    int64_t d = std::max<int64_t>(loopEnd - p, 0);
    // With the write position already at the last value there is nothing to blend, so the copy
    // goes back unchanged.
    if (d >= length - 1) return copy;
    // Single-precision weights, so results match the editor's earlier output value for value.
    float step = 1.0f / static_cast<float>(p + 1);
    // w is the share of the loop-start side. With p = 5 it climbs 1/6, 2/6 and so on to about 1 at
    // loopStart, then falls by the same step, so the blend is strongest at the seam and fades out
    // on both sides.
    float w = step;
    for (int64_t l = lo; l <= hi; ++l) {
        if (l > length - 1 || d >= length - 1) break;
        // Both inputs come from copy, so where the two stretches overlap, values blended earlier
        // feed later ones.
        const float a = static_cast<float>(copy[l]) * w;
        const float b = (1.0f - w) * static_cast<float>(copy[d]);
        copy[d] = static_cast<int16_t>(std::nearbyint(static_cast<double>(a + b)));
        ++d;
        w += step;
        if (w < 0) break;
        // Testing step > 0 lets the weight turn round only once.
        if (step > 0 && w > 1) {
            w = 1;
            step = -step;
        }
    }
    return copy;
}

std::vector<TrimModeUse> TrimModeUses(const TSf2Riff& bank, const RSampleData* sample) {
    std::vector<RInstData*> insts;
    GetInstrumentsForSample(bank, sample, insts);
    std::vector<TrimModeUse> uses;
    for (const RInstData* inst : insts) {
        TrimModeUse use{inst->IName, {}};
        // Zone 0 supplies the mode for splits that set none, and 0 applies when it has none
        // either. The instrument must therefore have at least its global zone.
        const auto& global = inst->SplitIGENs[0].Gens[gen::sampleModes];
        const uint16_t defaultMode = global.Set ? static_cast<uint16_t>(global.Amount) : 0;
        for (size_t s = 1; s < inst->SplitIGENs.size(); ++s) {
            const RInstGenList& split = inst->SplitIGENs[s];
            if (split.Sample != sample) continue;
            const auto& own = split.Gens[gen::sampleModes];
            // One entry is added per matching split, so equal modes may repeat.
            use.Modes.push_back(own.Set ? static_cast<uint16_t>(own.Amount) : defaultMode);
        }
        uses.push_back(std::move(use));
    }
    return uses;
}

std::string TrimWarning(std::span<const TrimModeUse> uses) {
    for (const TrimModeUse& use : uses)
        for (uint16_t mode : use.Modes) {
            // Only a mode of exactly 0, or one with both low bits set, raises the warning; 1 and 2
            // pass. The first such split decides the text.
            if (mode != 0 && (mode & 3) != 3) continue;
            // "The instrument " takes 15 of the 45 characters, leaving 30 for the name. The 18
            // characters added after it bring the longest start to 63, the limit used for head.
            const std::string start =
                ("The instrument " + use.Instrument).substr(0, 45) + " uses this sample ";
            const std::string head = start.substr(0, 63);
            if (mode == 0)
                return head + "without looping!!\n" +
                       "Removing the trailing part is not a good idea afterall.";
            return head + "and has set the loop to continue to end after key up.\n" +
                   "Removing the trailing part may not be such a good idea afterall.";
        }
    return {};
}

std::span<const int16_t> OldWaveData(std::span<const int16_t> working, const RSampleDataX& header,
                                     std::span<const int16_t> own) {
    if (working.empty()) return own;
    // The result is a view into the caller's buffer, valid only while that buffer is neither freed
    // nor reallocated. The minimum covers a working wave shorter than the header claims.
    return working.first(std::min<size_t>(working.size(), header.NumSamples));
}

WaveEdit AddSilence(const RSampleDataX& header, std::span<const int16_t> old, uint32_t n,
                    SilenceWhere where, SilenceLoopMove move) {
    WaveEdit edit{header, {}};
    // The new count comes from the header but the values come from old, so they agree only if old
    // holds header.NumSamples values.
    edit.Header.NumSamples = header.NumSamples + n;
    edit.Header.wChanged = true;
    if (where == SilenceWhere::Beginning) {
        edit.Wave.assign(n, 0);
        edit.Wave.insert(edit.Wave.end(), old.begin(), old.end());
        if (move == SilenceLoopMove::ToSilence) {
            edit.Header.Startloop = 0;
            edit.Header.Endloop = n - 1;
        } else if (move == SilenceLoopMove::TowardsEnd) {
            edit.Header.Startloop += n;
            edit.Header.Endloop += n;
        }
    } else {
        edit.Wave.assign(old.begin(), old.end());
        edit.Wave.resize(edit.Wave.size() + n, 0);
        if (move == SilenceLoopMove::ToSilence) {
            // The loop covers exactly the appended zeros: 1000 values plus 100 give a loop from
            // 1000 to 1099.
            edit.Header.Startloop = edit.Header.NumSamples - n;
            edit.Header.Endloop = edit.Header.NumSamples - 1;
        }
    }
    return edit;
}

std::optional<std::vector<int16_t>> ClearLoopRegion(std::span<const int16_t> working,
                                                    std::span<const int16_t> own, uint32_t count,
                                                    int64_t loopStart, int64_t loopEnd) {
    std::vector<int16_t> wave;
    if (working.empty() || working.size() < count)
        wave.assign(own.begin(), own.end());
    else
        wave.assign(working.begin(), working.end());
    // count is widened to signed before 8 is subtracted, so a count below 8 goes negative and
    // fails the test instead of wrapping. With a count of 100 the largest accepted loopEnd is 91.
    if (!(loopStart > 8 && loopEnd < static_cast<int64_t>(count) - 8 && loopStart < loopEnd))
        return std::nullopt;
    // The wave may be shorter than count when it came from own, so the end is limited to what it
    // holds.
    const int64_t end = std::min<int64_t>(loopEnd, static_cast<int64_t>(wave.size()));
    for (int64_t i = loopStart; i < end; ++i)
        wave[i] = 0;
    return wave;
}

uint32_t FirstLoudValue(std::span<const int16_t> values, uint32_t count, int threshold) {
    const size_t n = std::min<size_t>(values.size(), count);
    // std::abs works on the promoted int, so -32768 correctly becomes 32768.
    for (size_t i = 0; i < n; ++i)
        if (std::abs(values[i]) > threshold) return static_cast<uint32_t>(i);
    return 0;
}

uint32_t ProposedSilence(std::span<const int16_t> values, uint32_t count,
                         std::optional<std::pair<std::span<const int16_t>, uint32_t>> partner,
                         int threshold) {
    const uint32_t c1 = FirstLoudValue(values, count, threshold);
    if (!partner) return c1;
    // The smaller count keeps the sound of both samples: 120 and 80 propose 80. A partner with no
    // loud value gives 0, so nothing is proposed.
    return std::min(c1, FirstLoudValue(partner->first, partner->second, threshold));
}

WaveEdit DeleteSilence(const RSampleDataX& header, TWaveArr working, std::span<const int16_t> own,
                       uint32_t n, uint32_t loopStart, uint32_t loopEnd) {
    // Moving working in keeps its capacity even when it is empty, which lets the branch for an
    // empty wave reuse that memory.
    WaveEdit edit{header, std::move(working)};
    edit.Header.NumSamples = header.NumSamples - n;
    edit.Header.wChanged = true;
    // A loop point at or past the cut keeps its place in the sound.
    edit.Header.Startloop = n <= loopStart ? loopStart - n : header.Startloop;
    // With n = 100 a loop end of 5000 becomes 4900, while one of 60 lies inside the cut and the
    // header's value stays.
    edit.Header.Endloop = n <= loopEnd ? loopEnd - n : header.Endloop;
    TWaveArr& wave = edit.Wave;
    if (wave.empty()) {
        // The offset is limited because subspan past the end is undefined; an n beyond own leaves
        // an empty wave.
        std::span<const int16_t> kept = own.subspan(std::min<size_t>(n, own.size()));
        kept = kept.first(std::min<size_t>(kept.size(), edit.Header.NumSamples));
        // Fresh memory is mapped in (on huge pages where offered) before the copy touches it.
        if (wave.capacity() < kept.size()) {
            // The memory must be reserved before it is prepared, so that data() is already the
            // block assign fills. Enough capacity means assign does not reallocate.
            wave.reserve(kept.size());
            PrepareForFill(wave.data(), wave.capacity() * sizeof(int16_t));
        }
        wave.assign(kept.begin(), kept.end());
        return edit;
    }
    // The working wave's first header count values are the old ones.
    wave.resize(std::min<size_t>(wave.size(), header.NumSamples));
    wave.erase(wave.begin(), wave.begin() + std::min<size_t>(n, wave.size()));
    return edit;
}

std::string SilenceCountText(uint32_t count, bool partnerExamined) {
    std::string text = std::to_string(count) + " samples will be deleted.";
    if (partnerExamined) text += "\nNOTE: Also the linked sample will be shortened!";
    return text;
}

} // namespace tv
