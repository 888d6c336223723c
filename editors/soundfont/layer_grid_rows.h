// The rows of the editor's layers grid and its value rules: the generator, colour, title and
// hint of each row, the texts of preset-level amounts, the key range a layer gets from its
// instrument, and the conversion of a typed text into a preset-level amount.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct RPresetData;
struct RPresetLayersData;

// Rows 1..38 (row 0 holds the titles).
inline constexpr int kLayerGridRows = 38;

// The generator of a grid row, or -1 for the title row and rows beyond the table.
int LayerGridGen(int row);
// The background of a generator row (0xRRGGBB), the splits grid's palette.
uint32_t LayerGridColour(int row);
// The status-bar hint of a row: the splits grid's hint of the same generator.
std::string_view LayerGridHint(int row);
// The row title: the generator's name with its units rewritten for offsets ("Hz" to "x",
// "(s)", "(c)" and "(st)" to "(x)", "(%)" and "(dB)" to "(+/-)").
std::string LayerGridTitle(int gen);

// Width of a layer column at scale s for the grid's width and column count (layers + 1).
int LayerColumnWidth(double scale, int gridWidth, int columnCount);

// The key range of the layer's instrument: the smallest low and largest high key of its
// splits above the global one that have a sample and a key range; 0-127 when none has.
int16_t FindLoHiKeys(const RPresetLayersData& layer);

// The "Key Range" row of each layer: its own range, else the range of its instrument.
struct LayerKeyRange {
    int16_t Amount = 0;
    bool Own = false;
};
// One entry per layer of the preset, however many it has.
std::vector<LayerKeyRange> LayerKeyRanges(const RPresetData& preset);
// The cell text: the range, in parentheses when it comes from the instrument.
std::string LayerKeyRangeText(const LayerKeyRange& range);

// What a typed cell text asks for: store Amount, remove the generator, nothing (the text is
// no number), or a number that gives no amount ("Invalid number").
enum class LayerEntry { Set, Remove, Ignore, Invalid };
struct LayerEntryResult {
    LayerEntry Kind = LayerEntry::Ignore;
    int16_t Amount = 0;
};
// Times and frequencies are typed as factors; the amount is stored as typed, defaults too.
LayerEntryResult TextToLayerAmount(int gen, std::string_view text);

} // namespace tv
