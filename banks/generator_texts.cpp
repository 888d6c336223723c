/*
 * Turns generator amounts into the strings of the two editing grids. Both value functions try
 * CommonText first and then switch on the class that GenClassOf looks up, but GenToStr treats
 * amounts as relative and GenToStr_2 as absolute. A row label depends on the same class, and a
 * column header on the layer or split behind the column. BreakHeader works on finished text and
 * measures it only through the caller's function.
 */
#include "banks/generator_texts.h"

#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "platform/format.h"

#include <cmath>

namespace tv {
namespace {

// 1200 units double the value: 1200 gives 2, 0 gives 1 and -1200 gives 0.5.
double Factor(int16_t value) {
    return std::pow(2.0, value / 1200.0);
}

// The layers grid shows a negative per-mille amount as it is; the splits side reads it unsigned.
std::string PercentText(int value) {
    // Amounts are tenths of a percent, so 250 reads 25.0. A layer's -50 reads -5.0, while a
    // split's -1 arrives as 65535 and reads 100.
    if (value == 0) return "  0";
    if (value >= 1000) return "100";
    return Format("%6.1f", value / 10.0);
}

// Seconds are computed in single precision, which decides the texts at the format boundaries.
std::string SecondsText(int16_t value) {
    // The largest amount stands for an endless time and must be caught before the power turns it
    // into a huge number.
    if (value == 32767) return "INF";
    const float t = std::pow(2.0f, value / 1200.0f);
    if (t < 1) return Format("%6.3f", t);
    if (t < 10) return Format("%6.2f", t);
    if (t < 100) return Format("%6.1f", t);
    return Format("%6.0f", t);
}

std::string RangeText(int16_t value) {
    return Format("%2d-%2d", RangeLo(value), RangeHi(value));
}

// The values both grids show alike; empty for the others.
std::string CommonText(int gen, int16_t value) {
    if (gen == gen::pan) return Format("%6.1f", value / 10.0);
    if (gen == gen::keyRange || gen == gen::velRange) return RangeText(value);
    if (gen == gen::coarseTune || gen == gen::fineTune || gen == gen::scaleTuning)
        return Format("%4d", value);
    return {};
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.rfind(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

GenClass GenClassOf(int gen) {
    // Built once, on first use. Numbers not marked keep the zero value, which is Plain only while
    // Plain stays the first enumerator.
    static const auto table = [] {
        std::array<GenClass, kNumGenerators> t{};
        const auto mark = [&t](std::initializer_list<int> gens, GenClass c) {
            for (int g : gens)
                t[size_t(g)] = c;
        };
        mark({51, 52, 56, 57}, GenClass::Integer);
        mark({5, 6, 7, 10, 11}, GenClass::Cent);
        mark({8, 22, 24}, GenClass::AbsCent);
        mark({18, 19, 21, 23, 25, 26, 27, 28, 30, 33, 34, 35, 36, 38}, GenClass::Timecent);
        mark({9, 13, 14, 37, 48}, GenClass::Centibel);
        mark({15, 16, 29}, GenClass::PerMille);
        mark({17}, GenClass::Pan);
        mark({43, 44}, GenClass::Range);
        mark({54}, GenClass::Unsigned);
        return t;
    }();
    return gen >= 0 && gen < kNumGenerators ? table[size_t(gen)] : GenClass::Plain;
}

// Entry 0 is grid row 1, so reordering moves rows on screen.
const std::array<int, 38> LayerRows = {43, 44, 48, 17, 58, 51, 52, 56, 8,  9,  33, 34, 35,
                                       36, 37, 38, 39, 40, 25, 26, 27, 28, 29, 30, 7,  11,
                                       31, 32, 21, 22, 5,  10, 13, 23, 24, 6,  15, 16};
// The layer rows plus 54 and 57, which only splits show.
const std::array<int, 40> SplitRows = {43, 44, 48, 17, 54, 58, 51, 52, 56, 8,  9,  33, 34, 35,
                                       36, 37, 38, 39, 40, 25, 26, 27, 28, 29, 30, 7,  11, 31,
                                       32, 21, 22, 5,  10, 13, 23, 24, 6,  57, 15, 16};

std::string GenToStr(int gen, int16_t value) {
    if (std::string text = CommonText(gen, value); !text.empty()) return text;
    switch (GenClassOf(gen)) {
    case GenClass::Centibel:
        return Format("%4.2f", value / 10.0);
    case GenClass::PerMille:
        return PercentText(value);
    case GenClass::Timecent:
        return value == 32767 ? "INF" : Format("%6.2f", Factor(value));
    case GenClass::AbsCent:
        return Format("%4.2f", Factor(value));
    case GenClass::Unsigned:
        return Format("%4d", uint16_t(value));
    default:
        return Format("%4d", value);
    }
}

std::string GenToStr_2(int gen, int16_t value) {
    if (std::string text = CommonText(gen, value); !text.empty()) return text;
    switch (GenClassOf(gen)) {
    case GenClass::Centibel:
        return Format("%6.1f", value / 10.0);
    case GenClass::PerMille:
        return PercentText(uint16_t(value));
    case GenClass::Timecent:
        return SecondsText(value);
    case GenClass::AbsCent:
        // 8.176 Hz is the pitch at 0 absolute cents: 6900 gives 8.176 * 2^5.75, about 440 Hz. The
        // cutoff is shown without decimals, the LFO rates with one.
        return Format(gen == gen::initialFilterFc ? "%4.0f" : "%4.1f", 8.176 * Factor(value));
    case GenClass::Cent:
        return Format("%d", value);
    case GenClass::Unsigned:
        return Format("%4d", uint16_t(value));
    default:
        return Format("%4d", value);
    }
}

// Indexes GenNames directly, so gen must be 0 to 58 even though GenClassOf accepts any number.
std::string GenRowLabel(int gen, bool layers) {
    const std::string name = GenNames[size_t(gen)];
    if (!layers) return name;
    if (GenClassOf(gen) == GenClass::AbsCent) return Replaced(name, "Hz", "x");
    if (GenClassOf(gen) == GenClass::Timecent) return Replaced(name, "(s)", "(x)");
    return name;
}

// Columns 0 and 1 both read Global; column 3 shows Layers[2] as number 2. The caller must keep
// column - 1 inside Layers.
std::string LayerHeader(const RPresetData& preset, int column) {
    if (column <= 1) return "Global";
    const RPresetLayersData& layer = preset.Layers[size_t(column - 1)];
    const int k = column - 1;
    return layer.Inst ? Format("%d: %s", k, layer.Inst->IName.c_str()) : Format("%d: Empty?", k);
}

std::string SplitHeader(const RInstData& inst, int column) {
    if (column <= 1) return "Global";
    const RInstGenList& split = inst.SplitIGENs[size_t(column - 1)];
    const int k = column - 1;
    return Format("%d: %s", k, split.Sample ? split.Sample->SName.c_str() : "MISSING SAMPLE");
}

std::string BreakHeader(const std::string& text, int width,
                        const std::function<int(std::string_view)>& textWidth) {
    if (textWidth(text) <= width) return text;
    // At least one character goes on the first line, even when it is too wide itself.
    size_t fits = 1;
    while (fits < text.size() && textWidth(std::string_view(text).substr(0, fits + 1)) <= width)
        ++fits;
    const size_t mark = text.substr(0, fits).find_last_of(" -_");
    size_t cut = fits;
    // With 10 characters fitting, a mark at index 7 moves the cut to 8, while one at 5 is ignored
    // and the cut stays at 10.
    if (mark != std::string::npos && mark > fits / 2) cut = mark + 1;
    std::string first = text.substr(0, cut);
    // A blank at the break is dropped because the line feed replaces it; "-" and "_" stay on the
    // first line.
    if (!first.empty() && first.back() == ' ') first.pop_back();
    return first + "\n" + text.substr(cut);
}

} // namespace tv
