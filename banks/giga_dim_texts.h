// What the GigaSampler dimension windows show: the cells of a split's dimension slots, and the
// rows of the use-dimensions list with the preset flag each optional row stands for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct RPresetData;
struct RInstData;
struct TGigaDimData;

// Column headers of the dimension grid: "Dimension", "Level: range".
std::string DimHeader(int column);
// Column 1 of a dimension slot: its zone level and range; empty for an unused slot.
std::string DimCellText(const TGigaDimData& slot);

// One row of the use-dimensions list.
struct UseDimRow {
    int Kind = 0;
    bool Enabled = false;
    bool Checked = false;
};

// The preset flag bit of a dimension kind (keyboard, modulation wheel, breath, round robin,
// channel aftertouch); 0 for every other kind.
uint8_t UseDimFlag(int kind);

// The list for a preset and the instrument of its layer 1: the kinds every bank plays, the
// preset's optional ones, then the kinds found but not supported.
std::vector<UseDimRow> UseDimRows(const RPresetData& preset, const RInstData* inst);
// Whether the list holds a row beyond the kinds every bank plays.
bool HasOptionalRows(const std::vector<UseDimRow>& rows);
// Writes the rows' check states into useGigaDims; true when a bit changed.
bool ApplyUseDimRows(const std::vector<UseDimRow>& rows, RPresetData& preset);

} // namespace tv
