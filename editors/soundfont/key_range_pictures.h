// The key-range pictures of the preset and instrument pages: one box per layer or zone, x from
// the key range over 128 keys, y from the velocity range (high velocities on top), with the
// names of the low and high keys.
#pragma once
#include <string>
#include <vector>

namespace tv {

struct RPresetData;
struct RInstData;

struct KeyRangeBox {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int KeyLo = 0, KeyHi = 127;
    std::string LowName, HighName; // HighName empty for a single key
};

// The name a key gets on the editor's keyboards: "C3" for key 60 with middle C as C3, "C5"
// with middle C as C5.
std::string KeyRangeName(int key, bool middleCIsC3);
// Boxes for the layers 1..n-1 that have an instrument (key range of the layer, velocities of
// generator 44), and for the zones 1..n-1 (generators 43 and 44; absent ranges are 0..127).
std::vector<KeyRangeBox> PresetKeyRangeBoxes(const RPresetData& preset, int width, int height,
                                             bool middleCIsC3);
std::vector<KeyRangeBox> InstrumentKeyRangeBoxes(const RInstData& inst, int width, int height,
                                                 bool middleCIsC3);

} // namespace tv
