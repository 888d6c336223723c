/*
 * Merges chords and syllables, both walked forward once by tick, into one flat list of items. Line
 * marks at the ends of a syllable are stripped and become line starts. Positions in the item list
 * are written back into chords and lyric events, so the list must keep its order for these links
 * to hold.
 */
#include "editors/midi/lyrics_layout.h"

#include "core/midi_io.h"
#include "core/round_even.h"
#include "core/track_data.h"

#include <climits>

namespace tv {
namespace {

bool IsLineMark(char c) {
    return c == '/' || c == '<' || c == '>' || c == '\\';
}

} // namespace

int LyricsLineHeight(bool hasChords, int dpi) {
    // The heights are for 96 dpi: with chords at 144 dpi, 40 becomes 60.
    return RoundEven((hasChords ? 40.0 : 30.0) * dpi / 96);
}

LyricsLayout CreateLyrics(TMidiIO& io, int lineHeight, int dpi) {
    LyricsLayout out;
    if (io.LyricsNote == 255) return out;
    out.TotalHeight = lineHeight * 10 + RoundEven(10.0 * dpi / 96);
    std::vector<TChord>& chords = io.Chords;
    auto tickOf = [](const TPoolText& t) { return t.Object ? t.Object->When : 0; };
    // Without syllables no chord lies before INT32_MIN, so the loop below adds nothing.
    const int32_t firstTick = io.LyricsText.empty() ? INT32_MIN : tickOf(io.LyricsText.front());

    // Chords before the first syllable stand on lines of their own.
    size_t nextChord = 0;
    for (; nextChord < chords.size() && chords[nextChord].when < firstTick; ++nextChord) {
        chords[nextChord].num = int32_t(out.Items.size());
        chords[nextChord].skip = false;
        out.Items.push_back({"[chord only]", int(nextChord), 0, 0, true, false});
        out.TotalHeight += lineHeight;
    }
    bool newLine = !out.Items.empty();

    for (const TPoolText& lyric : io.LyricsText) {
        std::string text = lyric.Text;
        // In " /word" the space is dropped so that the mark is seen at the front.
        if (text.size() >= 2 && text[0] == ' ' && IsLineMark(text[1])) text.erase(0, 1);
        TLyrics item;
        item.nl = newLine;
        newLine = false;
        if (!text.empty() && IsLineMark(text.front())) {
            text.erase(0, 1);
            item.nl = true;
            out.TotalHeight += lineHeight;
        }
        // A closing mark acts on the next syllable: "/love/" starts a line itself, leaves "love",
        // and makes its successor start another. A lone mark left here stays as text.
        if (text.size() > 1 && IsLineMark(text.back())) {
            text.pop_back();
            newLine = true;
        }
        item.text = std::move(text);
        // A chord due before this syllable sits above the one before it.
        if (nextChord < chords.size() && chords[nextChord].when < tickOf(lyric) &&
            !out.Items.empty()) {
            // A chord at the same tick as a syllable waits one round: with syllables at 100 and
            // 200, a chord at 100 is attached while 200 is handled, to the item of 100.
            out.Items.back().chrd = int(nextChord);
            chords[nextChord].skip = true;
            ++nextChord;
        }
        if (lyric.Object) {
            // The item is pushed just below, so the current size is its index.
            lyric.Object->NLength = int32_t(out.Items.size());
            lyric.Object->Silent = false;
        }
        out.Items.push_back(std::move(item));
    }
    return out;
}

} // namespace tv
