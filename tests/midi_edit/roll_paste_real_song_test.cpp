// The first bar of a real song's melody copied as clipboard text at its PPQN (120) and pasted into
// another real song (PPQN 192), then written: the pasted notes stand in the file at 1.6 times their
// offsets, in order, on the destination's channel.
#include "editors/midi/clipboard_events.h"
#include "editors/midi/roll_copy.h"
#include "editors/midi/roll_paste.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/tool_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace tv::test {
namespace {

constexpr const char* kFrom = "/usr/share/planetblupi/music/music000.mid";
constexpr const char* kInto = "/usr/share/planetblupi/music/music004.mid";

class PianoRollPasteRealSong : public MidiEditTest {
protected:
    // The first MIDI track with notes.
    int NoteTrack() {
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            if (T(t).NumNotes > 0) return t;
        return 0;
    }
    void Open(const char* file) {
        Song().MidiIO = std::make_unique<TMidiIO>();
        ASSERT_TRUE(Io().ReadFile(file, true));
        Io().AnalyzeTracks(0, true);
    }
};

TEST_F(PianoRollPasteRealSong, BarFrom120ReachesTheWrittenFileAt192) {
    if (!std::filesystem::exists(kFrom) || !std::filesystem::exists(kInto))
        GTEST_SKIP() << "planetblupi-music-midi is not installed";
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";

    Open(kFrom);
    ASSERT_EQ(Io().PPQN, 120);
    const int from = NoteTrack();
    ASSERT_GT(from, 0);
    // The bar of the track's first note selected and copied as the clipboard text.
    const auto first = std::find_if(Data(from).begin(), Data(from).end(),
                                    [](const TrackDataRec& e) { return e.Ctrl == kNoteOn; });
    int32_t bar = 1, beat = 1, tick = 0;
    Io().GetBarBeatTick(first->When, bar, beat, tick);
    const int32_t start = Io().GetWhenFromBarBeat(double(bar), 1.0),
                  end = Io().GetWhenFromBarBeat(double(bar) + 1, 1.0);
    for (TrackDataRec& e : Data(from))
        e.Selected = e.When >= start && e.When < end;
    CopyKinds notes;
    notes.Notes = true;
    const std::string text = ClipboardTextOf(TakeCopiedEvents(Data(from), notes, 0), Io().PPQN);

    Open(kInto);
    ASSERT_EQ(Io().PPQN, 192);
    const ClipboardEvents parsed = ParseClipboardText(text, Io().PPQN);
    ASSERT_EQ(parsed.Ppqn, 120);
    ASSERT_FALSE(parsed.Events.empty());
    const int into = NoteTrack();
    ASSERT_GT(into, 0);
    PasteRequest r;
    r.Track = into;
    r.Cursor = Io().GetWhenFromBarBeat(3.0, 1.0);
    r.NoteShift = 1; // a key apart from what the bar holds already
    ASSERT_TRUE(PasteIntoSong(model, parsed.Events, parsed.Ppqn, r));
    // Each note's offset from the first note, times 1.6 (each tick rounded on its own).
    const auto at192 = [](int32_t tick) { return int(std::nearbyint(tick * 1.6)); };
    const int32_t anchor = parsed.Events.front().When;
    std::set<std::pair<int, int>> expected; // tick, key
    for (const TrackDataRec& e : parsed.Events)
        expected.insert({r.Cursor + at192(e.When) - at192(anchor), std::min(e.Note + 1, 127)});
    std::string name = (std::filesystem::temp_directory_path() / "pasted.mid").string();
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));

    std::map<int, int> lastTick;
    std::set<int> channels;
    for (const std::vector<std::string>& f : MidicsvRows(name)) {
        if (f.size() < 3) continue;
        const int track = std::stoi(f[0]), tick = std::stoi(f[1]);
        EXPECT_GE(tick, lastTick[track]) << f[2];
        lastTick[track] = tick;
        if (f.size() < 6 || f[2] != "Note_on_c" || f[5] == "0") continue;
        if (expected.erase({tick, std::stoi(f[4])}) > 0) channels.insert(std::stoi(f[3]));
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " pasted notes missing";
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(*channels.begin(), T(into).MidiChnl);
}

} // namespace
} // namespace tv::test
