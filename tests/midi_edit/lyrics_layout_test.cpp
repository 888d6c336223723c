// The karaoke layout: line marks in syllables, leading chords, chords above syllables and the
// links written back into the song; the colour corrections and the saved place's pairs.
#include "core/midi_io.h"
#include "editors/midi/lyrics_layout.h"
#include "editors/midi/lyrics_settings.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>

namespace tv {
namespace {

// Checks CreateLyrics, which turns a song's syllables and chords into display items and writes
// links back into the song. LyricsSong builds a small song by hand, so a test can read the outcome
// both in the returned layout and in the events that LyricsText points to. The events get their
// item index and lose Silent during the call, so they are examined after it. The same links are
// then checked on a song read from disk, next to tests of the colour and number pair helpers.
struct Syllable {
    int32_t when;
    std::string text;
};

struct LyricsSong {
    TMidiIO io;
    // LyricsText keeps a pointer to each event. Appending to a deque leaves earlier elements where
    // they are; a vector could move them when it grows and leave those pointers dangling.
    std::deque<TrackDataRec> events;
    LyricsSong(const std::vector<Syllable>& syllables, std::vector<TChord> chords = {}) {
        io.LyricsNote = 5;
        io.Chords = std::move(chords);
        for (const Syllable& s : syllables) {
            TrackDataRec& e = events.emplace_back();
            e.When = s.when;
            e.Ctrl = kMeta;
            e.Note = 5;
            // Starts as true so that the tests can see CreateLyrics clear it.
            e.Silent = true;
            io.LyricsText.push_back({s.text, &e, 0});
        }
    }
    // The items as "text|nl|chord" lines.
    static std::vector<std::string> Items(const LyricsLayout& layout) {
        std::vector<std::string> out;
        for (const TLyrics& item : layout.Items)
            out.push_back(item.text + "|" + (item.nl ? "nl" : "") + "|" +
                          std::to_string(item.chrd));
        return out;
    }
};

// A mark at the start of a text puts that syllable on a new line, and one at the end does so for
// the next syllable. The mark is dropped, along with a space before it: " <b" becomes "b", while "
// c" keeps its space. Leading marks add to the height, so "/world" gives 310 + 30 = 340, but the
// trailing one in "one\" leaves it at 310.
TEST(KaraokeLyrics, LineMarksAndLeadingSpaces) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> items;
        int extraLines; // lines added for texts that start with a mark
    } cases[] = {
        {{"Hel", "lo ", "/world"}, {"Hel||-1", "lo ||-1", "world|nl|-1"}, 1},
        {{"one\\", "two", "three"}, {"one||-1", "two|nl|-1", "three||-1"}, 0},
        {{"a", " <b", " c"}, {"a||-1", "b|nl|-1", " c||-1"}, 1},
        {{"x>", ">y"}, {"x||-1", "y|nl|-1"}, 1}, // both marks: one new line
        {{"/", "\\"}, {"|nl|-1", "|nl|-1"}, 2},  // lone marks start lines, empty
    };
    for (const Case& c : cases) {
        std::vector<Syllable> syllables;
        for (size_t i = 0; i < c.texts.size(); ++i)
            syllables.push_back({int32_t(100 * (i + 1)), c.texts[i]});
        LyricsSong song(syllables);
        const LyricsLayout layout = CreateLyrics(song.io, 30, 96);
        EXPECT_EQ(LyricsSong::Items(layout), c.items) << c.texts[0];
        EXPECT_EQ(layout.TotalHeight, 30 * 10 + 10 + 30 * c.extraLines) << c.texts[0];
        for (size_t i = 0; i < song.events.size(); ++i) {
            EXPECT_EQ(song.events[i].NLength, int32_t(i)); // the item the follow lights
            EXPECT_FALSE(song.events[i].Silent);
        }
    }
}

TEST(KaraokeLyrics, LeadingChordsStandAloneAndLaterChordsSitAboveTheSyllableBefore) {
    std::vector<TChord> chords = {{"C", 0, 7, true}, {"F", 50, 7, true}, {"G", 250, 7, false}};
    LyricsSong song({{100, "la"}, {200, "li"}, {300, "lo"}}, chords);
    const LyricsLayout layout = CreateLyrics(song.io, 40, 96);
    // C at 0 and F at 50 come before the first syllable at 100, so they get items and lines of
    // their own. G at 250 falls between "li" at 200 and "lo" at 300 and goes to "li" as chord
    // index 2; -1 means no chord.
    EXPECT_EQ(LyricsSong::Items(layout),
              (std::vector<std::string>{"[chord only]|nl|0", "[chord only]|nl|1", "la|nl|-1",
                                        "li||2", "lo||-1"}));
    EXPECT_EQ(layout.TotalHeight, 40 * 10 + 10 + 2 * 40);
    const std::vector<TChord>& c = song.io.Chords;
    EXPECT_EQ(c[0].num, 0);
    EXPECT_EQ(c[1].num, 1);
    EXPECT_FALSE(c[0].skip);
    EXPECT_FALSE(c[1].skip);
    EXPECT_TRUE(c[2].skip); // drawn above "li", not lit on its own
    EXPECT_EQ(song.events[0].NLength, 2);
}

TEST(KaraokeLyrics, NoLyricsNoItemsAndTheLineHeightScales) {
    LyricsSong song({{100, "la"}});
    // 255 stands for a song without lyrics, so no items come out although LyricsText still holds a
    // syllable.
    song.io.LyricsNote = 255;
    EXPECT_TRUE(CreateLyrics(song.io, 30, 96).Items.empty());
    EXPECT_EQ(LyricsLineHeight(false, 96), 30);
    EXPECT_EQ(LyricsLineHeight(true, 96), 40);
    EXPECT_EQ(LyricsLineHeight(true, 144), 60);
    EXPECT_EQ(LyricsLineHeight(false, 120), 38); // 37.5 to even
}

TEST(KaraokeLyrics, ColourCorrectionsAndSavedPairs) {
    // The values are 0xBBGGRR: 255 is red, 12632256 silver and 16777215 white. A text colour equal
    // to the window becomes red on a white window, a background equal to the window becomes black,
    // and equal text and background become red and black. The flags tell that a correction
    // applied, not that the value differs: in the last row the window was white already and is
    // still flagged.
    struct Case {
        uint32_t fg, bg, window;
        uint32_t fgOut, bgOut, windowOut;
        bool fgFixed, bgFixed, windowFixed;
    } cases[] = {
        {255, 0, 12632256, 255, 0, 12632256, false, false, false},
        {12632256, 0, 12632256, 255, 0, 16777215, true, false, true}, // red on white
        {255, 12632256, 12632256, 255, 0, 12632256, false, true, false},
        {100, 100, 12632256, 255, 0, 12632256, true, true, false},
        {16777215, 16777215, 16777215, 255, 0, 16777215, true, true, true},
    };
    for (const Case& c : cases) {
        const KaraokeColors k = CorrectKaraokeColors(c.fg, c.bg, c.window);
        EXPECT_EQ(k.Fg, c.fgOut) << c.fg << "/" << c.bg << "/" << c.window;
        EXPECT_EQ(k.Bg, c.bgOut) << c.fg << "/" << c.bg << "/" << c.window;
        EXPECT_EQ(k.Window, c.windowOut) << c.fg << "/" << c.bg << "/" << c.window;
        EXPECT_EQ(k.FgFixed, c.fgFixed);
        EXPECT_EQ(k.BgFixed, c.bgFixed);
        EXPECT_EQ(k.WindowFixed, c.windowFixed);
    }
    EXPECT_EQ(ParseNumberPair("12, 34"), (std::pair{12, 34}));
    EXPECT_EQ(ParseNumberPair("-5,7"), (std::pair{-5, 7}));
    // Exactly two whole integers with a comma between them are accepted; a third number or
    // trailing letters reject the text.
    for (const char* bad : {"", "12", "12, 34, 56", "a, b", "12; 34", "1, 2x"})
        EXPECT_EQ(ParseNumberPair(bad), std::nullopt) << bad;
    EXPECT_EQ(NumberPairText(-3, 40), "-3, 40");
}

} // namespace
} // namespace tv

namespace tv::test {
namespace {

// A real karaoke song whose lyrics lie in two tracks: every sung syllable, met in play order,
// names the next item in turn.
class KaraokeLyricsSong : public SongTest {};

TEST_F(KaraokeLyricsSong, RealSongSyllablesLightTheItemsInOrder) {
    const char* path = "/usr/share/games/openttd/baseset/openmsx/city_blues_redfarn.mid";
    if (!std::ifstream(path)) GTEST_SKIP() << "package openttd-openmsx";
    Io().DoSplitTracks = 7;
    ASSERT_TRUE(Io().ReadFile(path, true));
    ASSERT_NE(Io().LyricsNote, 255);
    const LyricsLayout layout = CreateLyrics(Io(), 30, 96);
    std::vector<const TrackDataRec*> sung;
    // Tracks count from 1. The Silent filter relies on CreateLyrics having run already, as that
    // call clears the flag on the syllables it uses.
    for (int t = 1; t <= Song().NumTracks; ++t)
        for (const TrackDataRec& e : T(t).Data)
            if (e.Ctrl == kMeta && e.Note == Io().LyricsNote && !e.Silent) sung.push_back(&e);
    // Syllables were gathered track by track, so they need sorting into play order; a stable sort
    // keeps track order at equal ticks.
    std::stable_sort(sung.begin(), sung.end(), [](auto* a, auto* b) { return a->When < b->When; });
    ASSERT_EQ(sung.size(), 150u);
    ASSERT_EQ(layout.Items.size(), sung.size()); // a song without chords
    for (size_t i = 0; i < sung.size(); ++i)
        ASSERT_EQ(sung[i]->NLength, int32_t(i)) << "syllable at tick " << sung[i]->When;
}

} // namespace
} // namespace tv::test
