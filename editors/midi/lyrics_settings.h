// The karaoke window's saved colours and place ([Karaoke] of the settings file): the colour
// corrections that keep the text readable, and the "x, y" pairs of its position and size.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tv {

// Colour values 0x00BBGGRR.
struct KaraokeColors {
    uint32_t Fg = 255;                                          // sung text
    uint32_t Bg = 0;                                            // text not yet sung
    uint32_t Window = 12632256;                                 // the window
    bool FgFixed = false, BgFixed = false, WindowFixed = false; // to be written back
};

// Sung text on the window colour becomes red on white; unsung text on the window colour
// becomes black; sung and unsung alike become red and black.
KaraokeColors CorrectKaraokeColors(uint32_t fg, uint32_t bg, uint32_t window);

// Exactly two whole numbers "a, b"; nothing otherwise.
std::optional<std::pair<int, int>> ParseNumberPair(const std::string& text);
std::string NumberPairText(int a, int b);

} // namespace tv
