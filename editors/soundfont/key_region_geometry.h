// Where the keys of the key-region editor's keyboard picture lie: 75 white keys over the width,
// black keys centred on the boundary of their white neighbours, the octave labels under the key
// area, and the key under the mouse.
#pragma once

namespace tv {

constexpr int kRegionWhiteKeys = 75;

// A key whose note name has two characters.
bool IsRegionBlackKey(int key);
// The number of white keys below the key.
int WhiteKeysBelow(int key);

class KeyRegionGeometry {
public:
    // labelHeight: the strip along the bottom that holds the octave numbers.
    KeyRegionGeometry(int width, int height, int labelHeight);

    double WhiteWidth() const { return w_; }
    int KeyBottom() const { return keyBottom_; }
    int Height() const { return height_; }
    // Left edge of a white key.
    double WhiteLeft(int key) const { return WhiteKeysBelow(key) * w_; }
    // The boundary between a black key's white neighbours, where the black key is centred.
    double BlackCentre(int key) const { return WhiteKeysBelow(key) * w_; }
    // The x of a key for the drawing line: a white key's centre or a black key's boundary.
    double KeyX(int key) const;
    // In the upper half a black key within w/2 - 2 of its boundary, else the white key whose
    // span holds x (0..127 at the edges).
    int KeyAt(int x, int y) const;

private:
    double w_;
    int height_, keyBottom_;
};

} // namespace tv
