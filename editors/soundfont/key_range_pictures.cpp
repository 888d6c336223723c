/*
 * Computes picture rectangles for the key and velocity ranges of preset layers and instrument
 * zones. Both public box functions walk their list from index 1, fetch the ranges and let Box
 * scale them to the given width and height and add the key names. Nothing is drawn or stored here.
 */
#include "editors/soundfont/key_range_pictures.h"

#include "banks/sf2_model.h"
#include "core/names.h"

#include <cmath>

namespace tv {
namespace {

KeyRangeBox Box(int keyLo, int keyHi, int velLo, int velHi, int width, int height, bool c3) {
    KeyRangeBox b;
    b.KeyLo = keyLo;
    b.KeyHi = keyHi;
    b.Left = int(std::nearbyint(keyLo * width / 128.0));
    // The right edge is the left edge of the next key, so neighbouring ranges touch: at width 256,
    // key 60 covers 120..122.
    b.Right = int(std::nearbyint((keyHi + 1) * width / 128.0));
    // Velocities scale over 127 steps, so 127 lies at 0 and 0 at height, and a single velocity
    // gives a box of no height.
    b.Top = int(std::nearbyint((127 - velHi) * height / 127.0));
    b.Bottom = int(std::nearbyint((127 - velLo) * height / 127.0));
    b.LowName = KeyRangeName(keyLo, c3);
    if (keyHi > keyLo) b.HighName = KeyRangeName(keyHi, c3);
    return b;
}

void Range(const TGenSlots& gens, int gen, int& lo, int& hi) {
    lo = 0;
    hi = 127;
    if (gens[size_t(gen)].Set) {
        lo = RangeLo(gens[size_t(gen)].Amount);
        hi = RangeHi(gens[size_t(gen)].Amount);
    }
}

} // namespace

std::string KeyRangeName(int key, bool middleCIsC3) {
    // Key 60 is in octave 60 / 12 = 5, shown as 5 or, less 2, as 3.
    return NoteName(key) + std::to_string(key / 12 - (middleCIsC3 ? 2 : 0));
}

std::vector<KeyRangeBox> PresetKeyRangeBoxes(const RPresetData& preset, int width, int height,
                                             bool middleCIsC3) {
    std::vector<KeyRangeBox> boxes;
    for (int l = 1; l < preset.numLayers(); ++l) {
        const RPresetLayersData& layer = preset.Layers[size_t(l)];
        if (!layer.Inst) continue;
        int velLo, velHi;
        Range(layer.Gens, gen::velRange, velLo, velHi);
        // Keys come from the layer's own KeyLo and KeyHi; only the velocities are read from a
        // generator.
        boxes.push_back(Box(layer.KeyLo, layer.KeyHi, velLo, velHi, width, height, middleCIsC3));
    }
    return boxes;
}

std::vector<KeyRangeBox> InstrumentKeyRangeBoxes(const RInstData& inst, int width, int height,
                                                 bool middleCIsC3) {
    std::vector<KeyRangeBox> boxes;
    for (int z = 1; z < inst.numSplits(); ++z) {
        const TGenSlots& gens = inst.SplitIGENs[size_t(z)].Gens;
        int keyLo, keyHi, velLo, velHi;
        Range(gens, gen::keyRange, keyLo, keyHi);
        Range(gens, gen::velRange, velLo, velHi);
        boxes.push_back(Box(keyLo, keyHi, velLo, velHi, width, height, middleCIsC3));
    }
    return boxes;
}

} // namespace tv
