/*
 * Turns pointer positions into notes, and notes into places on the keyboard picture. Hit testing
 * follows the drawn key outlines, whereas the range box, root marker and computer-key line give
 * each of the 128 notes an equal step of the width. White keys are wider than that step, so
 * pressed looks and the root marker carry corrections per note. Nothing is stored between calls.
 */
#include "editors/soundfont/keyboard_geometry.h"

#include "core/names.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tv::sf {
namespace {

int Round(double v) {
    return int(std::nearbyint(v));
}

constexpr std::array<int, 5> kBlackNote = {1, 3, 6, 8, 10};

double NoteStep(int pictureWidth) {
    return pictureWidth / 128.0;
}

} // namespace

bool IsBlackKey(int note) {
    // Adding 12 brings negative notes into 0..11 too: -2 gives 10.
    switch (((note % 12) + 12) % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

int NoteAt(double x, double y, double width, double height) {
    if (width <= 0 || height <= 0) return -1;
    x = std::max(x, 0.0);
    // Black keys lie over the white ones, so they are tried first; a point on their edge or
    // between them falls through to the white keys.
    if (y < height * 31 / 50) {
        const double unit = width / 964;
        for (int octave = 0; octave <= 10; ++octave)
            for (int k = 0; k < BlackKeysInOctave(octave); ++k) {
                const double lo = (kBlackKeyLeft[size_t(k)] + kOctaveUnits * octave) * unit;
                if (x > lo && x < lo + kBlackKeyUnits * unit)
                    return 12 * octave + kBlackNote[size_t(k)];
            }
    }
    // Subtracting 0.5 makes the rounding pick the key that contains x: at width 964, x = 10 gives
    // 0.78 - 0.5 = 0.28, white key 0.
    const int index = Round(x / (width / 75) - 0.5);
    const int note = GetWhiteKey(index);
    return note <= 127 ? note : -1;
}

PressedKey PressedKeyPlace(int note, int pictureWidth, double scale) {
    // An equal-step position that the shifts below move to the key's own left edge: at width 963,
    // note 64 gives 480, less 6 is 474.
    const int x = Round(note * 0.997 * pictureWidth / 128);
    const auto scaled = [scale](int n) { return Round(n * scale); };
    PressedKey key;
    const int pc = note % 12;
    if (IsBlackKey(note)) {
        const int shift = (pc == 8 || pc == 10) ? 1 : pc == 1 ? 2 : 0;
        key.Picture = kBlackPicture;
        key.Area = {x - scaled(shift), 0, scaled(9), scaled(31)};
        return key;
    }
    // Pictures by note letter: A 0, D 1, B and E 2, C and F 3, G 4; the last key 5.
    struct WhiteLook {
        int Picture, Shift;
    };
    // The empty entries belong to black keys, which have already returned.
    static constexpr std::array<WhiteLook, 12> kWhite = {
        {{3, 1}, {}, {1, 3}, {}, {2, 6}, {3, 1}, {}, {4, 2}, {}, {0, 5}, {}, {2, 6}}};
    const WhiteLook look = note == 127 ? WhiteLook{5, 5} : kWhite[size_t(pc)];
    key.Picture = look.Picture;
    key.Area = {x - scaled(look.Shift), 0, scaled(15), scaled(50)};
    return key;
}

std::optional<RegionBox> RegionOutline(int keyLo, int keyHi, int rootKey, int pictureWidth,
                                       int pictureHeight) {
    if (keyLo == kNoNote || keyHi == kNoNote || keyHi == 0) return std::nullopt;
    const double d = NoteStep(pictureWidth);
    RegionBox box;
    box.Height = keyLo == keyHi && IsBlackKey(keyLo) ? Round(0.65 * pictureHeight) : pictureHeight;
    // Using keyHi + 1 takes in the last key's whole step: keys 60 to 71 at width 963 give 450 and
    // 542.
    box.X1 = std::max(Round(keyLo * d) - 1, 0);
    box.X2 = std::min(Round((keyHi + 1) * d), pictureWidth);
    box.Purple = rootKey == -2;
    return box;
}

std::optional<RootMarker> RootKeyMarker(int rootKey, int pictureWidth, int pictureHeight,
                                        double scale) {
    if (rootKey <= 0) return std::nullopt;
    const double d = NoteStep(pictureWidth);
    const int pc = rootKey % 12;
    // Pulls the marker towards the middle of the wide white key: right for C and F, left for B and
    // E.
    const double f = (pc == 11 || pc == 4) ? 0.3 : (pc == 0 || pc == 5) ? 0.7 : 0.5;
    RootMarker marker;
    marker.X = Round(d * rootKey + d * f);
    marker.Yellow = IsBlackKey(rootKey);
    marker.Y0 = marker.Yellow ? Round(15 * scale) : pictureHeight - Round(2 * scale);
    return marker;
}

OctaveLine ComputerKeyLine(int liveOctave, int pictureWidth, int pictureHeight, double scale) {
    const double d = NoteStep(pictureWidth);
    // Spans 16 notes: liveOctave 12 covers 48 to 63, and above 76 the right end is cut at the
    // picture's edge.
    return {Round(d * (liveOctave + 36)), std::min(Round(d * (liveOctave + 52)), pictureWidth),
            pictureHeight - Round(scale)};
}

} // namespace tv::sf
