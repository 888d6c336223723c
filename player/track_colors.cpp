/*
 * Keeps one colour per track number, with slot 0 unused. The constructor draws a full default set
 * through ColourRandom, Read then overwrites the entries the settings contain, and ShownColor
 * redirects a layer track to its parent before asking Color.
 */
#include "player/track_colors.h"

#include "core/song.h"
#include "platform/format.h"
#include "platform/ini_file.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace tv {
namespace {

constexpr uint32_t kStartSeed = 511;

// The generator of the colour sets: seed := seed * 134775813 + 1, result = (seed * n) >> 32.
struct ColourRandom {
    uint32_t seed;
    uint32_t Next(uint32_t n) {
        // Unsigned arithmetic wraps at 32 bits, which the sequence depends on; another type would
        // give other colours for the same seed.
        seed = seed * 134775813u + 1u;
        // The high half of the product scales the seed to 0..n-1.
        return static_cast<uint32_t>((uint64_t(seed) * n) >> 32);
    }
    uint32_t Colour() {
        // Each part lies in 55..254, so no colour gets very dark. The draws run in the order red,
        // green, blue; swapping them changes the whole set.
        const uint32_t red = Next(200) + 55, green = Next(200) + 55, blue = Next(200) + 55;
        return red + 256 * green + 65536 * blue;
    }
};

// Sums the differences of the three colour bytes, from 0 for equal colours to 765 for black
// against white.
int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
    return sum;
}

} // namespace

TrackColors::TrackColors() {
    CreateColors(kStartSeed);
}

void TrackColors::CreateColors(uint32_t seed) {
    ColourRandom random{seed};
    colors_[1] = random.Colour();
    for (size_t t = 2; t < colors_.size(); ++t) {
        uint32_t candidate = random.Colour();
        // Candidates are compared with track 1 only, so two other tracks may still look alike.
        while (Distance(candidate, colors_[1]) <= 80)
            candidate = random.Colour();
        colors_[t] = candidate;
    }
}

void TrackColors::Read(const MemIniFile& ini) {
    if (ini.ValueExists("Track Colors", "All new")) {
        std::stringstream list(ini.ReadString("Track Colors", "All new", ""));
        std::string item;
        // A list shorter than the table leaves the remaining colours as they were; an item that is
        // not hexadecimal reads as 0, black.
        for (size_t t = 1; t < colors_.size() && std::getline(list, item, ','); ++t)
            colors_[t] = static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 16));
        return;
    }
    for (int t = 1; t < int(colors_.size()); ++t) {
        const std::string key = Format("Track%d", t);
        if (ini.ValueExists("Track Colors", key))
            colors_[size_t(t)] = static_cast<uint32_t>(
                std::strtoul(ini.ReadString("Track Colors", key, "").c_str(), nullptr, 16));
    }
}

uint32_t TrackColors::Color(int track) const {
    return track >= 1 && track < int(colors_.size()) ? colors_[size_t(track)] : 0;
}

void TrackColors::SetColor(int track, uint32_t color) {
    if (track >= 1 && track < int(colors_.size())) colors_[size_t(track)] = color;
}

uint32_t TrackColors::ShownColor(int track) const {
    const SongGlobals& song = Song();
    if (track > song.NumMidiTracks && track <= song.NumTracks) {
        const uint16_t parent = song.TrackInfo[size_t(track)].ParentTrack;
        // ParentTrack holds the parent's OrigTrack number, not its index, hence the search.
        // Without a match the layer keeps its own colour.
        if (parent != 0)
            for (int t = 1; t <= song.NumMidiTracks; ++t)
                if (song.TrackInfo[size_t(t)].OrigTrack == parent) return Color(t);
    }
    return Color(track);
}

} // namespace tv
