// The piano roll's keyboard strip: the picture's geometry (10 pixels per key, 120 keys, key 119
// at the top; white keys 120/7 pixels high; black keys in the left 40 pixels), the key under a
// point and where a pressed key's picture goes.
#pragma once

namespace tv {

constexpr int kStripKeys = 120;
constexpr int kStripPictureHeight = 1200;
constexpr int kStripBlackWidth = 40;
constexpr int kStripPictureWidth = 60;
// The height of a pressed white key's picture and of the pressed black key's.
constexpr int kPressedWhiteHeight = 17;
constexpr int kPressedBlackHeight = 10;

// The key under (x, y), in picture x and strip y (keyHeight pixels per key); -1 beyond the
// picture's bottom. The topmost pixel names key 120, which sounds nothing.
int StripKeyAt(int x, int y, int keyHeight);

// Where the pressed picture of a key (0..119) goes: its top in picture pixels and, for a white
// key, which of the four key shapes (0: black keys above and below, 1: the same with other
// gaps, 2: a black key below only, 3: a black key above only).
struct PressedKeyPlace {
    bool Black = false;
    int Shape = 0;
    int Top = 0;
};
PressedKeyPlace PressedKeyAt(int key);

// Shape s's gaps for the neighbouring black keys: rows [0, TopGap) and [BottomGap, height) of
// the picture's left kStripBlackWidth pixels belong to them.
struct PressedKeyGaps {
    int TopGap = 0;
    int BottomGap = kPressedWhiteHeight;
};
PressedKeyGaps PressedKeyShape(int shape);

} // namespace tv
