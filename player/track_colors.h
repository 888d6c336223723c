// The colour of each track (1..255) in the track grid and the note views: a fixed pseudo-random
// set that is the same on every start, replaced by the settings file's [Track Colors]. A layer
// track is shown in its parent's colour. Colour values are 0x00BBGGRR.
#pragma once
#include <array>
#include <cstdint>

namespace tv {

class MemIniFile;

class TrackColors {
public:
    TrackColors(); // the default set (CreateColors with the start seed)

    // Draws a new set: track 1 at random, every other one clearly apart from track 1.
    void CreateColors(uint32_t seed);
    // [Track Colors] "All new" (hexadecimal list), else single "Track%d" keys.
    void Read(const MemIniFile& ini);

    uint32_t Color(int track) const;
    // The colour a track is drawn in: its parent's for a layer track.
    uint32_t ShownColor(int track) const;
    void SetColor(int track, uint32_t color);

private:
    std::array<uint32_t, 256> colors_{};
};

} // namespace tv
