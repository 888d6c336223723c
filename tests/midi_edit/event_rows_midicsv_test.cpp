// The event list against midicsv on a real song: the "When", "Chnl" and "Note" cells of a
// track's note rows are the ticks, channels and keys of the file's note-on and note-off events.
#include "editors/midi/event_rows.h"
#include "editors/midi/event_texts.h"
#include "platform/file_util.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/tool_run.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace tv::test {
namespace {

// Not part of the test data: the song comes from an installed package, so the test skips itself
// when the file is absent.
constexpr const char* kSong = "/usr/share/planetblupi/music/music002.mid";

using NoteRows = std::vector<std::string>; // "when chnl note", sorted

struct CsvTrack {
    NoteRows ons, offs;
};

// Splits midicsv's text into lines and comma-separated fields: track, tick, type, channel, key,
// velocity. The line "2, 96, Note_on_c, 0, 64, 100" adds "96 0 64" to the ons of track 2. Tracks
// without notes get no entry.
std::map<int, CsvTrack> CsvNotes(const std::string& csv) {
    std::map<int, CsvTrack> tracks;
    size_t start = 0;
    while (start < csv.size()) {
        // find gives npos when the last line has no newline; min turns that into the end of the
        // text, so the loop still ends.
        const size_t end = std::min(csv.find('\n', start), csv.size());
        std::vector<std::string_view> f;
        for (size_t at = start; at < end;) {
            const size_t comma = std::min(csv.find(',', at), end);
            std::string_view field(csv.data() + at, comma - at);
            while (!field.empty() && field.front() == ' ')
                field.remove_prefix(1);
            f.push_back(field);
            at = comma + 1;
        }
        start = end + 1;
        // The size test has to come first, since it guards the reads of f[2] to f[5] on shorter
        // lines.
        if (f.size() < 6 || (f[2] != "Note_on_c" && f[2] != "Note_off_c")) continue;
        CsvTrack& t = tracks[std::stoi(std::string(f[0]))];
        // A note-on with velocity 0 ends a note in MIDI, so it is filed under the offs.
        const bool on = f[2] == "Note_on_c" && std::stoi(std::string(f[5])) > 0;
        (on ? t.ons : t.offs)
            .push_back(std::string(f[1]) + " " + std::string(f[3]) + " " + std::string(f[4]));
    }
    // The sort compares text, so "384 0 67" comes before "96 0 64". That is enough, because the
    // test sorts its own rows the same way.
    for (auto& [number, t] : tracks) {
        std::sort(t.ons.begin(), t.ons.end());
        std::sort(t.offs.begin(), t.offs.end());
    }
    return tracks;
}

class EventListViewMidicsv : public MidiEditTest {};

TEST_F(EventListViewMidicsv, NoteCellsMatchTheFile) {
    if (!HaveTool("midicsv") || !FileExists(kSong))
        GTEST_SKIP() << "midicsv and planetblupi-music-midi are not installed";
    ASSERT_TRUE(Io().ReadFile(kSong, true));
    const std::map<int, CsvTrack> csv = CsvNotes(test::Run(std::string("midicsv ") + kSong));
    EventKindFilter notes;
    notes.Meta = notes.Controllers = notes.Program = notes.Others = false;
    int compared = 0;
    for (int t = 1; t <= Song().NumMidiTracks; ++t) {
        EventRows rows;
        if (rows.Build(model, t, notes) == 0) continue;
        NoteRows ons, offs;
        for (int r = 0; r < rows.Count(); ++r) {
            const TrackDataRec ev = *rows.Event(model, r);
            const auto cell = [&](EventColumn c) { return EventCellText(t, ev, 0, c, false); };
            (ev.Ctrl == kNoteOn ? ons : offs)
                .push_back(cell(EventColumn::When) + " " + cell(EventColumn::Chnl) + " " +
                           cell(EventColumn::Note));
        }
        std::sort(ons.begin(), ons.end());
        std::sort(offs.begin(), offs.end());
        // Tracks are paired by their note-on rows, not by number, so the song may number its
        // tracks differently from the file.
        const auto same = std::find_if(csv.begin(), csv.end(),
                                       [&](const auto& entry) { return entry.second.ons == ons; });
        ASSERT_NE(same, csv.end()) << "track " << t << " has no note-on rows of the file";
        EXPECT_EQ(offs, same->second.offs) << "track " << t;
        ++compared;
    }
    // Tracks without rows are skipped above, so without this check a song that lists nothing would
    // pass.
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace tv::test
