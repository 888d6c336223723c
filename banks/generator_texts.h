// What the Layers and Splits grids show: their generator rows, the texts of generator values
// (relative values of preset layers, absolute values of instrument splits), row labels and
// column headers, and the two-line break of a header too wide for its column.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tv {

struct RPresetData;
struct RInstData;

// Generator numbers of the grid rows 1.. (row 0 is the header).
extern const std::array<int, 38> LayerRows;
extern const std::array<int, 40> SplitRows;

// How a generator's amount reads in user units (the "plain" class is everything else).
enum class GenClass {
    Plain,
    Integer,
    Cent,
    AbsCent,
    Timecent,
    Centibel,
    PerMille,
    Pan,
    Range,
    Unsigned
};
GenClass GenClassOf(int gen);

// A preset layer's value (times and frequencies as factors).
std::string GenToStr(int gen, int16_t value);
// An instrument split's value (seconds, hertz).
std::string GenToStr_2(int gen, int16_t value);

// Row label of a generator; in the Layers grid units of factors read "(x)".
std::string GenRowLabel(int gen, bool layers);

// Column headers: column 0 "Global", column k the layer's instrument or the split's sample.
std::string LayerHeader(const RPresetData& preset, int column);
std::string SplitHeader(const RInstData& inst, int column);

// Breaks a header that is wider than width into two lines at the longest prefix that fits,
// or at the last blank, "-" or "_" of that prefix when it lies beyond its half.
std::string BreakHeader(const std::string& text, int width,
                        const std::function<int(std::string_view)>& textWidth);

} // namespace tv
