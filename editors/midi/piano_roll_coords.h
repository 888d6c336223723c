// The piano roll's coordinate model: ticks against roll pixels (the integer form painting uses
// and the rounded form of the mouse), key rows against y, the scroll ranges, the key height
// kept in the settings and the grid resolution. Rounding is to the nearest, halves to even.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

inline constexpr int kRollRows = 120; // notes 0..119 are shown, 120..127 are not

// Painting: tick x QuartWidth div PPQN (64-bit product); 0 without a resolution.
int TickToPaintX(int64_t tick, int quartWidth, int ppqn);
// The mouse's pixels per tick, a single-precision value.
float PixelsPerTick(int quartWidth, int ppqn);
int TickToMouseX(int64_t tick, float ppt);
int MouseXToTick(int x, float ppt);

// The top of note n's row and its centre line.
int RowTop(int note, int keyHeight);
int RowCentre(int note, int keyHeight);
// The key under y; 120 and above are outside the shown rows.
int KeyAtY(int y, int keyHeight);

// The roll's horizontal range: max(500, round(QuartWidth / PPQN x (FullStopWhen + 4 x PPQN)));
// none without a resolution.
std::optional<int> HorzScrollRange(int quartWidth, int ppqn, int32_t fullStopWhen);
int VertScrollRange(int keyHeight);

// "Vertical Zoom" of the settings to the key height at the screen scale, 4..255 (a byte).
int KeyHeightFromZoom(int verticalZoom, float scale);
// The key height back to the stored "Vertical Zoom".
int ZoomFromKeyHeight(int keyHeight, float scale);

// Grid track bar position 1..8 to PPQNDivision 1, 2, 3, 4, 6, 8, 12, 16.
int GridDivision(int position);
// The grid bar's hint: "1/16 (120)" (4 x division, grid step in ticks).
std::string GridHint(int division, int ppqn);

// A saved scroll position restored into 0..range; -1 (none saved) gives fallback.
int RestoreScrollPosition(int saved, int range, int fallback);

} // namespace tv
