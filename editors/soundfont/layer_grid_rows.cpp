/*
 * Maps layer grid rows to generators and converts between preset-level amounts and cell texts.
 * Colour and hint are borrowed from the splits grid by looking up the same generator there, so the
 * two grids stay alike. Typed text passes through LayerAmountOf, which scales by generator class,
 * and TextToLayerAmount then rounds and range-checks the result.
 */
#include "editors/soundfont/layer_grid_rows.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/split_grid_rows.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The splits grid's row of the layer row's generator: it holds the colour and the hint.
const SplitGridRow* SplitRowOf(int row) {
    const int gen = LayerGridGen(row);
    const auto it = std::find_if(kSplitGridRows.begin(), kSplitGridRows.end(),
                                 [gen](const SplitGridRow& r) { return r.Gen == gen; });
    // The gen < 0 test keeps the title row from matching a table entry, whatever Gen values the
    // table holds.
    return gen < 0 || it == kSplitGridRows.end() ? nullptr : &*it;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int Scaled(double scale, int pixels) {
    return int(std::lround(scale * pixels));
}

// The amount of the number v typed for the generator; NaN or infinite when it has none.
double LayerAmountOf(int gen, double v) {
    // A typed pan of 2.5 becomes 25. A time or frequency factor of 2 becomes 1200 and 0.5 becomes
    // -1200; a negative factor gives NaN, which TextToLayerAmount turns into Invalid.
    switch (GenClassOf(gen)) {
    case GenClass::Pan:
    case GenClass::Centibel:
    case GenClass::PerMille:
        return v * 10;
    case GenClass::Timecent:
    case GenClass::AbsCent:
        // log2(0) is minus infinity and would be refused, so a typed 0 is taken as no offset, like
        // a factor of 1.
        return v == 0 ? 0 : 1200 * std::log2(v);
    case GenClass::Unsigned:
        return std::fabs(v);
    default:
        return v;
    }
}

} // namespace

int LayerGridGen(int row) {
    if (row < 1 || row > kLayerGridRows) return -1;
    return LayerRows[size_t(row - 1)];
}

uint32_t LayerGridColour(int row) {
    const SplitGridRow* r = SplitRowOf(row);
    return r ? r->Colour : 0xFFFFFF;
}

std::string_view LayerGridHint(int row) {
    const SplitGridRow* r = SplitRowOf(row);
    return r ? r->Status : std::string_view();
}

std::string LayerGridTitle(int gen) {
    if (gen < 0 || gen >= kNumGenerators) return {};
    std::string title = GenNames[size_t(gen)];
    static constexpr std::pair<std::string_view, std::string_view> kUnits[] = {
        {"Hz", "x"},     {"(s)", "(x)"},   {"(c)", "(x)"},
        {"(st)", "(x)"}, {"(%)", "(+/-)"}, {"(dB)", "(+/-)"}};
    for (const auto& [from, to] : kUnits)
        ReplaceAll(title, from, to);
    return title;
}

int LayerColumnWidth(double scale, int gridWidth, int columnCount) {
    // Returning here also keeps the divisor columnCount - 1 below from being zero.
    if (columnCount <= 1) return Scaled(scale, 120);
    const int w = (gridWidth - SplitNameColumnWidth(scale) - columnCount - Scaled(scale, 3)) /
                  (columnCount - 1);
    return std::clamp(w, Scaled(scale, 45), Scaled(scale, 120));
}

int16_t FindLoHiKeys(const RPresetLayersData& layer) {
    // The bounds start inverted so that the first range found replaces both; if they are still
    // inverted at the end, the full range is returned. Splits of 36-60 and 55-72 give 36-72.
    int lo = 127, hi = 0;
    if (layer.Inst)
        for (int s = 1; s < layer.Inst->numSplits(); ++s) {
            const RInstGenList& split = layer.Inst->SplitIGENs[size_t(s)];
            const TGenSlot& range = split.Gens[gen::keyRange];
            if (!split.Sample || !range.Set) continue;
            lo = std::min(lo, int(RangeLo(range.Amount)));
            hi = std::max(hi, int(RangeHi(range.Amount)));
        }
    return hi < lo ? MakeRange(0, 127) : MakeRange(uint8_t(lo), uint8_t(hi));
}

std::vector<LayerKeyRange> LayerKeyRanges(const RPresetData& preset) {
    // Layer 0 without a range of its own keeps the default entry, as the instrument lookup is done
    // only for p > 0.
    std::vector<LayerKeyRange> ranges(preset.Layers.size());
    for (size_t p = 0; p < preset.Layers.size(); ++p) {
        const TGenSlot& own = preset.Layers[p].Gens[gen::keyRange];
        if (own.Set)
            ranges[p] = {own.Amount, true};
        else if (p > 0)
            ranges[p] = {FindLoHiKeys(preset.Layers[p]), false};
    }
    return ranges;
}

std::string LayerKeyRangeText(const LayerKeyRange& range) {
    const std::string text = GenToStr(gen::keyRange, range.Amount);
    return range.Own ? text : "(" + text + ")";
}

LayerEntryResult TextToLayerAmount(int gen, std::string_view text) {
    if (gen < 0 || gen >= kNumGenerators) return {};
    text = TrimControls(text);
    if (text.empty()) return {LayerEntry::Remove, 0};
    // Ranges are handled before ParseDecimal because a text such as "36-60" is not a single
    // number.
    if (gen == gen::keyRange || gen == gen::velRange) return {LayerEntry::Set, TextToRange(text)};
    double v = 0;
    if (!ParseDecimal(std::string(text), v)) return {};
    const double a = std::nearbyint(LayerAmountOf(gen, v));
    // The check is made on the double, since converting an out-of-range value to int16_t is
    // undefined. A pan of 4000 scales to 40000 and is Invalid.
    if (!std::isfinite(a) || a < -32768 || a > 32767) return {LayerEntry::Invalid, 0};
    return {LayerEntry::Set, static_cast<int16_t>(a)};
}

} // namespace tv
