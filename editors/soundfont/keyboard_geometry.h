// Where the on-screen keyboard's keys lie: hits on the control, the drawn keys and their
// pressed-key pictures, the key-range box, the root-key marker and the computer-key octave
// line on the keyboard picture (963 x 50 as laid out, times the screen scale).
#pragma once
#include <array>
#include <optional>

namespace tv::sf {

constexpr int kPictureWidth = 963;
constexpr int kPictureHeight = 50;
constexpr int kNoNote = 255;

// The black keys of an octave (C#, D#, F#, G#, A#) start this many units of width / 964 into
// it and are kBlackKeyUnits wide; an octave is 90 units, and the last (10) ends after F#.
constexpr std::array<int, 5> kBlackKeyLeft = {6, 22, 45, 60, 75};
constexpr int kBlackKeyUnits = 8;
constexpr int kOctaveUnits = 90;
constexpr int BlackKeysInOctave(int octave) {
    return octave == 10 ? 3 : 5;
}

// Black keys (C#, D#, F#, G#, A#).
bool IsBlackKey(int note);

// The note under a point of a control of the given size; -1 outside notes 0..127. X below 0
// counts as 0.
int NoteAt(double x, double y, double width, double height);

// A rectangle of the picture.
struct PictureRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const PictureRect&) const = default;
};

// Which pressed-key picture a key takes: 0..5 the six white ones, kBlackPicture the black.
constexpr int kBlackPicture = 6;
struct PressedKey {
    int Picture = 0;
    PictureRect Area; // where it goes on the picture
};
// Key sizes are 9 x 31 (black) and 15 x 50 (white) picture units of scale 1.
PressedKey PressedKeyPlace(int note, int pictureWidth, double scale);

// The key-range outline: a closed box from x1 to x2, from the top to Height.
struct RegionBox {
    int X1 = 0, X2 = 0, Height = 0;
    bool Purple = false; // else red
};
std::optional<RegionBox> RegionOutline(int keyLo, int keyHi, int rootKey, int pictureWidth,
                                       int pictureHeight);

// The root-key marker: a diamond whose lower point is at (X, Y0 - s4), yellow on black keys.
struct RootMarker {
    int X = 0, Y0 = 0;
    bool Yellow = false; // else green
};
std::optional<RootMarker> RootKeyMarker(int rootKey, int pictureWidth, int pictureHeight,
                                        double scale);

// The purple line under the notes the computer keys play.
struct OctaveLine {
    int X1 = 0, X2 = 0, Y = 0;
};
OctaveLine ComputerKeyLine(int liveOctave, int pictureWidth, int pictureHeight, double scale);

} // namespace tv::sf
