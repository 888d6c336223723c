// The multi-track copy window's bar ruler: where every bar starts in ticks and in content
// pixels, how many beats it holds and whether a time-signature change came before it.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

class TMidiIO;

struct TBarData {
    int32_t XPos = 0; // content x of the bar start
    int32_t When = 0; // tick of the bar start
    uint8_t NumBeats = 0;
    bool NewDiv = false; // at or after the first time-signature change
};
using BarDaraArr = std::vector<TBarData>;

// The bars that start inside range content pixels at tickWidth pixels per tick; element 0 is
// the song start. Beats are summed as 32-bit floats, as the song's other rulers do.
BarDaraArr BuildBarRuler(const TMidiIO& io, int32_t range, double tickWidth);
// After a zoom change: every bar's x from its tick.
void RecomputeBarPositions(BarDaraArr& bars, double tickWidth);
// The ruler's width: one bar past the last bar start; none when that cannot be told.
std::optional<int32_t> RulerWidth(const BarDaraArr& bars);
// The length of the last bar in ticks (0 with fewer than two bars).
int32_t LastBarTicks(const BarDaraArr& bars);

} // namespace tv
