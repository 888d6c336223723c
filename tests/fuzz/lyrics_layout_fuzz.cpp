// Any bytes as a song's lyrics: texts cut at zero bytes, each with a tick step from its first
// byte, and a chord at every text that starts with "#". The layout must link each syllable to
// an item of its own and each leading chord to its line; the bytes also go through the number
// pairs of the saved window place.
#include "core/midi_io.h"
#include "editors/midi/lyrics_layout.h"
#include "editors/midi/lyrics_settings.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)tv::ParseNumberPair(bytes);
    tv::TMidiIO io;
    io.LyricsNote = 5;
    std::deque<tv::TrackDataRec> events;
    int32_t tick = 0;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string text = bytes.substr(start, end - start);
        tick += text.empty() ? 1 : uint8_t(text[0]);
        if (!text.empty() && text[0] == '#') {
            io.Chords.push_back({text.substr(1, 10), tick, -5, false});
        } else {
            tv::TrackDataRec& e = events.emplace_back();
            e.When = tick;
            io.LyricsText.push_back({text, &e, 0});
        }
        start = end + 1;
    }
    const tv::LyricsLayout layout = tv::CreateLyrics(io, 30, 96);
    for (const tv::TrackDataRec& e : events)
        if (e.NLength < 0 || size_t(e.NLength) >= layout.Items.size()) std::abort();
    for (const tv::TLyrics& item : layout.Items)
        if (item.chrd >= int(io.Chords.size())) std::abort();
    for (const tv::TChord& chord : io.Chords)
        if (!chord.skip && chord.num != -5 && size_t(chord.num) >= layout.Items.size())
            std::abort();
    return 0;
}
