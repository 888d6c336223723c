// TMidiIO::BuildLyrics: collects the song's lyric syllables after a read.
#include "core/core_hooks.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "platform/log.h"

#include <algorithm>

namespace tv {

void TMidiIO::BuildLyrics(int textCount, int lyricCount) {
    Hooks().Views.ClearLyrics();
    LyricsText.clear();
    LyricsNote = 255;
    if (textCount < 4 && lyricCount < 4) return;
    // Texts that end before tick 200 are title and credits, not lyrics.
    if (!TextMessages.empty() && TextMessages.back().Object &&
        TextMessages.back().Object->When < 200) {
        Info("<200!");
        return;
    }
    LyricsNote = textCount < lyricCount ? 5 : 1;
    auto& song = Song();
    for (int t = 1; t <= song.NumTracks && t < static_cast<int>(song.TrackInfo.size()); ++t) {
        for (auto& ev : song.TrackInfo[static_cast<size_t>(t)].Data) {
            if (ev.Ctrl != kMeta || ev.Note != LyricsNote) continue;
            std::string text;
            if (ev.Pointr < TextMessages.size()) {
                TextMessages[ev.Pointr].Object = &ev;
                text = TextMessages[ev.Pointr].Text;
            }
            if (text.empty() || text[0] == '@' || text[0] == '%')
                ev.Silent = true; // karaoke control texts are not sung
            else
                LyricsText.push_back({text, &ev, ev.Pointr});
        }
    }
    // Lyrics spread over several tracks are sung in time order.
    std::stable_sort(
        LyricsText.begin(), LyricsText.end(),
        [](const TPoolText& a, const TPoolText& b) { return a.Object->When < b.Object->When; });
    Hooks().Views.CreateLyrics();
}

} // namespace tv
