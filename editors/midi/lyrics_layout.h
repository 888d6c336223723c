// The karaoke window's items: the song's lyric syllables in lines with the chords above them,
// laid out once per song. The layout writes its links back into the song: each lyric event
// learns its item (NLength, which the follow thread reports when it is sung), each chord on a
// line of its own learns its item and each chord drawn above a syllable is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class TMidiIO;

struct TLyrics {
    std::string text;
    int chrd = -1; // index into the song's chords; -1 none
    int x = 0, y = 0;
    bool nl = false; // starts a new line
    bool fg = false; // already sung
};

struct LyricsLayout {
    std::vector<TLyrics> Items;
    int TotalHeight = 0; // the scroll range before the first paint
};

// Pixels per line at the screen's resolution: taller when chords sit above the syllables.
int LyricsLineHeight(bool hasChords, int dpi);

// Lays out the song's lyrics; no items when the song has none.
LyricsLayout CreateLyrics(TMidiIO& io, int lineHeight, int dpi);

} // namespace tv
