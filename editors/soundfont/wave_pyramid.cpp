/*
 * Answers minimum and maximum queries over a wave from precomputed block extremes. Build scans the
 * samples once for the lowest level and makes each higher level by merging pairs of blocks. Range
 * then walks from first to last, taking the largest stored block that fits at each position and
 * reading single samples at the ragged ends.
 */
#include "editors/soundfont/wave_pyramid.h"

#include <algorithm>

namespace tv {

void WavePyramid::Build(std::span<const int16_t> data) {
    data_ = data;
    levels_.clear();
    const size_t base = size_t(1) << kBaseShift;
    // A wave shorter than one block gets no levels, and Range then reads it value by value.
    if (data.size() < base) return;
    std::vector<WaveExtremes> level(data.size() / base);
    for (size_t b = 0; b < level.size(); ++b) {
        const int16_t* p = data.data() + b * base;
        auto [lo, hi] = std::minmax_element(p, p + base);
        level[b] = {*lo, *hi};
    }
    levels_.push_back(std::move(level));
    while (levels_.back().size() >= 2) {
        const auto& below = levels_.back();
        // An odd block at the end has no partner and is left out of the next level; Range still
        // reaches it one level down. 50 values give 3 blocks, then 1.
        std::vector<WaveExtremes> next(below.size() / 2);
        for (size_t b = 0; b < next.size(); ++b) {
            const WaveExtremes& a = below[2 * b];
            const WaveExtremes& c = below[2 * b + 1];
            next[b] = {std::min(a.Min, c.Min), std::max(a.Max, c.Max)};
        }
        levels_.push_back(std::move(next));
    }
}

// Needs a non-empty wave and a first inside it. For 10 to 50 it reads 10..15 singly, then the
// blocks at 16 and 32, then 48..50 singly.
WaveExtremes WavePyramid::Range(size_t first, size_t last) const {
    last = std::min(last, data_.size() - 1);
    int16_t lo = data_[first], hi = data_[first];
    size_t i = first;
    while (i <= last) {
        // The largest whole block that starts at i and ends by last, else one value.
        int k = -1;
        while (k + 1 < int(levels_.size())) {
            const size_t size = size_t(1) << (kBaseShift + k + 1);
            if (i % size != 0 || i + size - 1 > last) break;
            ++k;
        }
        if (k < 0) {
            lo = std::min(lo, data_[i]);
            hi = std::max(hi, data_[i]);
            ++i;
            continue;
        }
        const WaveExtremes& e = levels_[size_t(k)][i >> (kBaseShift + k)];
        lo = std::min(lo, e.Min);
        hi = std::max(hi, e.Max);
        i += size_t(1) << (kBaseShift + k);
    }
    return {lo, hi};
}

size_t WavePyramid::LevelBytes() const {
    size_t bytes = 0;
    for (const auto& level : levels_)
        bytes += level.size() * sizeof(WaveExtremes);
    return bytes;
}

} // namespace tv
