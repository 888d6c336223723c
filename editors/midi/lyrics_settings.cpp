/*
 * Repairs colour choices that would hide the text, and converts number pairs to and from their
 * saved form.
 */
#include "editors/midi/lyrics_settings.h"

#include <climits>
#include <cstdio>
#include <sstream>

namespace tv {

KaraokeColors CorrectKaraokeColors(uint32_t fg, uint32_t bg, uint32_t window) {
    KaraokeColors c{fg, bg, window};
    // Each test sees the corrections before it: three zeros become red on white here, and black
    // unsung text then passes the other two.
    if (c.Fg == c.Window) {
        c.Fg = 255;
        c.Window = 16777215;
        c.FgFixed = c.WindowFixed = true;
    }
    if (c.Bg == c.Window) {
        c.Bg = 0;
        c.BgFixed = true;
    }
    if (c.Fg == c.Bg) {
        c.Fg = 255;
        c.Bg = 0;
        c.FgFixed = c.BgFixed = true;
    }
    return c;
}

std::optional<std::pair<int, int>> ParseNumberPair(const std::string& text) {
    std::istringstream in(text);
    long a = 0, b = 0;
    char comma = 0;
    if (!(in >> a >> comma >> b) || comma != ',') return std::nullopt;
    in >> std::ws;
    // Trailing blanks are accepted, but "10, 20 x" is refused.
    if (!in.eof() || a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX)
        return std::nullopt;
    return std::pair{int(a), int(b)};
}

std::string NumberPairText(int a, int b) {
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", a, b);
    return text;
}

} // namespace tv
