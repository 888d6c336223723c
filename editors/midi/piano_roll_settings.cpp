/*
 * Starts from the defaults built into the settings record and overwrites them with what the ini
 * file holds, clamping the marker width, grid size and horizontal zoom. On closing, only the
 * height, the two zooms and the grid size go back; the other options are read here but not
 * written. Scroll positions go to whichever ini object the caller passes.
 */
#include "editors/midi/piano_roll_settings.h"

#include "editors/midi/piano_roll_coords.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tv {
namespace {

constexpr const char* kSection = "Pianoroll";

// A colour written as hexadecimal without prefix; anything else is no colour.
bool ParseHexColor(const std::string& text, uint32_t& color) {
    // Eight hex digits fill 32 bits exactly, so the length limit keeps value from overflowing.
    if (text.empty() || text.size() > 8) return false;
    uint32_t value = 0;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + uint32_t(std::isdigit(static_cast<unsigned char>(c))
                                          ? c - '0'
                                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    // Written only after the whole text has parsed, so a refused text leaves the caller's colour
    // as it was.
    color = value;
    return true;
}

} // namespace

const OctaveColorSet& DefaultOctaveColors() {
    static const OctaveColorSet colors = {0xFFFFFF, 0xE8FFFD, 0xD5FFFC, 0xD9FFDB, 0xFDFECD,
                                          0xFFF1EA, 0xFDE8FF, 0xC6E1FF, 0xD9DFF0, 0xE3E8E4};
    return colors;
}

uint32_t DarkKeyColor(uint32_t bgr) {
    // The cut-off at 20 applies to blue too, although blue loses only 10: blue 21 becomes 11, but
    // blue 20 becomes 0.
    const auto darker = [](uint32_t c, uint32_t by) { return c <= 20 ? 0u : c - std::min(c, by); };
    const uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    // White, 0xFFFFFF, becomes 0xF5EBEB: blue 245, green and red 235. Bits above the three
    // components are dropped.
    return darker(r, 20) | darker(g, 20) << 8 | darker(b, 10) << 16;
}

PianoRollSettings ReadPianoRollSettings(const MemIniFile& ini) {
    PianoRollSettings s;
    for (size_t i = 0; i < s.OctaveColors.size(); ++i) {
        // The ten bands use the keys ColorA to ColorJ.
        const std::string key = std::string("Color") + char('A' + i);
        // The result can be ignored because a missing or malformed entry keeps the band's default
        // colour.
        ParseHexColor(ini.ReadString("Octave Colors", key, ""), s.OctaveColors[i]);
    }
    s.SnapToGrid = ini.ReadBool(kSection, "Snap to grid", true);
    s.InsertWhenMove = ini.ReadBool(kSection, "Insert When Move", true);
    s.SnapEndToGrid = ini.ReadBool(kSection, "Snap end to grid", false);
    s.MarkerWidth = std::clamp(ini.ReadInteger(kSection, "Marker width", 180), 130, 220);
    s.ShowDarkKeys = ini.ReadBool(kSection, "Show dark keys", false);
    s.VerticalZoom = ini.ReadInteger(kSection, "Vertical Zoom", 0);
    s.ShowHints = ini.ReadBool(kSection, "Show hints", true);
    s.GridSize = std::clamp(ini.ReadInteger(kSection, "Grid size", 1), 1, 8);
    s.HorizontalZoom =
        std::clamp(ini.ReadInteger(kSection, "Horizontal zoom", 32), 1, kMaxHorizontalZoom);
    s.ShowAllTracks = ini.ReadBool(kSection, "Show all tracks", true);
    s.ShowKeyInfo = ini.ReadBool(kSection, "Show key info", true);
    s.AllBorders = ini.ReadBool(kSection, "All borders", false);
    s.SortMarkers = ini.ReadBool(kSection, "Sort markers", true);
    s.Height = ini.ReadInteger(kSection, "Height", -1);
    return s;
}

void WritePianoRollClose(MemIniFile& ini, const PianoRollCloseValues& v) {
    ini.WriteInteger(kSection, "Height", v.Height);
    // The file holds a zoom, not a pixel height, so the key height is converted back with the
    // scale before it is stored.
    ini.WriteInteger(kSection, "Vertical Zoom", ZoomFromKeyHeight(v.KeyHeight, v.Scale));
    ini.WriteInteger(kSection, "Grid size", v.GridSize);
    ini.WriteInteger(kSection, "Horizontal zoom", v.HorizontalZoom);
}

void WriteScrollPositions(MemIniFile& arr, int horizontal, int vertical) {
    arr.WriteInteger(kSection, "Horizontal position", horizontal);
    arr.WriteInteger(kSection, "Vertical position", vertical);
}

} // namespace tv
