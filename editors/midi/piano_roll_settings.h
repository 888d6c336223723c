// The piano roll's settings in the settings file: what its creation reads from [Octave Colors]
// and [Pianoroll] (clamped to the ranges its controls take), what its destruction writes back,
// and the scroll positions it keeps in the arrangement.
#pragma once
#include <array>
#include <cstdint>

namespace tv {

class MemIniFile;

// Background of the octave bands, top band (notes 108-119) first; 0x00BBGGRR.
using OctaveColorSet = std::array<uint32_t, 10>;
const OctaveColorSet& DefaultOctaveColors();
// A black key's row: red and green 20 darker, blue 10 darker; a component of 20 or less is 0.
uint32_t DarkKeyColor(uint32_t bgr);

struct PianoRollSettings {
    OctaveColorSet OctaveColors = DefaultOctaveColors();
    int MarkerWidth = 180; // design pixels, 130..220
    bool ShowDarkKeys = false;
    int VerticalZoom = 0;
    bool ShowHints = true;
    int GridSize = 1;        // 1..8
    int HorizontalZoom = 32; // 1..128
    bool ShowAllTracks = true;
    bool ShowKeyInfo = true;
    bool AllBorders = false;
    bool SortMarkers = true;
    bool SnapToGrid = true;
    bool InsertWhenMove = true; // the note editor's two options
    bool SnapEndToGrid = false;
    int Height = -1; // the upper panel's saved height; -1 none
};

inline constexpr int kMaxHorizontalZoom = 128;

PianoRollSettings ReadPianoRollSettings(const MemIniFile& ini);

// What the window's destruction writes to [Pianoroll].
struct PianoRollCloseValues {
    int Height = 0;
    int KeyHeight = 8;
    float Scale = 1.0f;
    int GridSize = 1;
    int HorizontalZoom = 32;
};
void WritePianoRollClose(MemIniFile& ini, const PianoRollCloseValues& values);

// [Pianoroll] "Horizontal position" / "Vertical position" of an arrangement file.
void WriteScrollPositions(MemIniFile& arr, int horizontal, int vertical);

} // namespace tv
