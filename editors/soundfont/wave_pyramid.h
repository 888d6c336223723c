// Minimum and maximum of any range of a wave in a few steps: levels of blocks of 16, 32, 64 ...
// values, each holding its blocks' extremes, over a quarter of the wave's memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tv {

struct WaveExtremes {
    int16_t Min = 0;
    int16_t Max = 0;
};

class WavePyramid {
public:
    // Builds the levels for data, which must outlive the pyramid's queries.
    void Build(std::span<const int16_t> data);
    const int16_t* Data() const { return data_.data(); }
    size_t Size() const { return data_.size(); }
    // Extremes of data[first .. last] (inclusive, last clamped to the data); first ≤ last.
    WaveExtremes Range(size_t first, size_t last) const;
    // Bytes the levels take.
    size_t LevelBytes() const;

private:
    static constexpr int kBaseShift = 4; // the first level's blocks hold 16 values
    std::span<const int16_t> data_;
    std::vector<std::vector<WaveExtremes>> levels_;
};

} // namespace tv
