// The event list's rows: which events each filter lists, where note-off rows go, the surplus
// count, and rows that notice a replaced track.
#include "core/byte_source.h"
#include "editors/midi/event_rows.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/smf_builder.h"

#include <string>
#include <vector>

namespace tv::test {
namespace {

// SetUp writes a small MIDI file in memory and reads it back through the song reader, so the tests
// see events as a loaded song has them. Listed then builds the rows for a filter and returns them
// as text. The tests that look at rows directly call Listed first, just to fill it.
class EventListViewRows : public MidiEditTest {
protected:
    // One track of every kind: tempo, text, program, volume, two overlapping notes, aftertouch,
    // pitch wheel and SysEx (the reader keeps no end-of-track event).
    void SetUp() override {
        MidiEditTest::SetUp();
        SmfTrack t;
        t.Tempo(0, 500000).Text(0, 1, "intro").Program(0, 0, 5).Controller(0, 0, 7, 100);
        // The first argument is the distance from the previous event, not an absolute tick: 0 + 48
        // + 24 puts the end of key 64 at 72, 8 more gives 80, 16 more gives 96, and the SysEx
        // lands at 100.
        t.NoteOn(0, 0, 60, 100).NoteOn(48, 0, 64, 90).NoteOff(24, 0, 64); // 64 ends at 72
        t.KeyPressure(8, 0, 60, 30).PitchBend(0, 0, 8192 + 100);          // at 80
        t.NoteOff(16, 0, 60).SysEx(4, {0x7E, 0x7F, 0x09, 0x01, 0xF7});    // 60 ends at 96
        t.EndOfTrack(4);
        const Bytes bytes = SmfFile(1, 96, {t});
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
        // Uses the last track the reader made instead of assuming a fixed number.
        track = Song().NumMidiTracks;
        ASSERT_GE(track, 1);
    }
    // Each row as "tick:status" ("96:128" for a note-off row).
    std::vector<std::string> Listed(const EventKindFilter& f) {
        // Build replaces the rows of the previous call, so one fixture can list several filters in
        // turn.
        rows.Build(model, track, f);
        std::vector<std::string> out;
        for (int r = 0; r < rows.Count(); ++r) {
            const auto ev = rows.Event(model, r);
            // For a note-off row the returned event carries the end tick and the note-off status,
            // although the track stores one event for the whole note. Meta events also show their
            // type, which tells tempo (81) from text (1).
            out.push_back(std::to_string(ev->When) + ":" + std::to_string(ev->Ctrl) +
                          (ev->Ctrl == kMeta ? "/" + std::to_string(ev->Note) : ""));
        }
        return out;
    }
    EventRows rows;
    int track = 0;
};

TEST_F(EventListViewRows, FiltersTable) {
    // Starts from the default filter and changes only what a case names, so the boxes not
    // mentioned keep their defaults.
    const auto filter = [](auto change) {
        EventKindFilter f;
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        EventKindFilter filter;
        std::vector<std::string> rows;
    };
    // Rows run in tick order, and events of one tick keep their order in the track, as the five
    // rows at tick 0 show. The case with only NoteOn switched off also loses "72:128" and
    // "96:128": a note-off row is listed only together with its note.
    const Case cases[] = {
        {"all kinds",
         {},
         {"0:255/81", "0:255/1", "0:192", "0:176", "0:144", "48:144", "72:128", "80:160", "80:224",
          "96:128", "100:240"}},
        {"notes only",
         filter([](EventKindFilter& f) { f.Meta = f.Controllers = f.Program = f.Others = false; }),
         {"0:144", "48:144", "72:128", "96:128"}},
        {"note on off, every other box on",
         filter([](EventKindFilter& f) { f.NoteOn = false; }),
         {"0:255/81", "0:255/1", "0:192", "0:176", "80:160", "80:224", "100:240"}},
        {"without note-off rows",
         filter([](EventKindFilter& f) {
             f.Meta = f.Controllers = f.Program = f.Others = f.NoteOff = false;
         }),
         {"0:144", "48:144"}},
        {"only tempo",
         filter([](EventKindFilter& f) {
             // Meta stays on here; OnlyTempo narrows it, which is why the text event "0:255/1" is
             // missing.
             f.OnlyTempo = true;
             f.NoteOn = f.Controllers = f.Program = f.Others = false;
         }),
         {"0:255/81"}},
        {"key 64 with the others",
         filter([](EventKindFilter& f) {
             // The key applies to both rows of a note, so the note-on and note-off of key 60 both
             // go.
             f.NoteKeyFilter = 64;
             f.Meta = f.Controllers = f.Program = f.Others = false;
         }),
         {"48:144", "72:128"}},
        {"key 0 filters too",
         filter([](EventKindFilter& f) {
             // Key 0 is a valid key and the track has no such note. If 0 meant "no filter", the
             // four note rows would appear.
             f.NoteKeyFilter = 0;
             f.Meta = f.Controllers = f.Program = f.Others = false;
         }),
         {}},
        {"no events",
         filter([](EventKindFilter& f) {
             f.Meta = f.Controllers = f.Program = f.Others = f.NoteOn = f.NoteOff = false;
         }),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Listed(c.filter), c.rows);
    }
}

TEST_F(EventListViewRows, NoteOffRowIsToldApartFromItsNote) {
    Listed({});
    // Rows 0 to 4 are tempo, text, program, controller and key 60; row 5 is the note-on of key 64,
    // so its note-off is row 6.
    const int off = 6; // "72:128", the note-off row of key 64
    EXPECT_EQ(rows.Row(off).Kind, RowKind::NoteOff);
    const int on = rows.PartnerOf(off);
    // Both rows of a note hold the same event index, and only Kind tells them apart.
    EXPECT_EQ(rows.Row(on), (EventRow{rows.Row(off).Index, RowKind::Event}));
    EXPECT_EQ(rows.Event(model, on)->When, 48);
    EXPECT_EQ(rows.PartnerOf(on), off);
    EXPECT_EQ(rows.PartnerOf(0), -1); // the tempo has no pair
    // RowOf is the way back from an event index and kind to a row; it gives -1 when that pair has
    // no row, as for the note-off of a tempo.
    EXPECT_EQ(rows.RowOf({0, RowKind::Event}), 0);
    EXPECT_EQ(rows.RowOf({0, RowKind::NoteOff}), -1);
}

TEST_F(EventListViewRows, TimeOrderedAddNeverPassesTheFirstRow) {
    // An array out of tick order, as a script may leave it: the earliest event goes second.
    Tracks({0});
    // Each event is moved up past later rows but stops below row 0. 10 and 20 are added in turn, 5
    // passes 20 and stops behind 10, then 15 passes 20, which gives 10, 5, 15, 20.
    T(1).Data = {CcEv(10, 0, 1, 1), CcEv(20, 0, 1, 2), CcEv(5, 0, 1, 3), CcEv(15, 0, 1, 4)};
    track = 1;
    EXPECT_EQ(Listed({}), (std::vector<std::string>{"10:176", "5:176", "15:176", "20:176"}));
}

TEST_F(EventListViewRows, SurplusCountsSilentControllersProgramsWheelsAndTempos) {
    Tracks({0});
    T(1).Data = {TempoEv(0, 500000),      PcEv(0, 0, 1), CcEv(0, 0, 7, 1), BendEv(0, 0, 5),
                 NoteEv(0, 0, 60, 1, 10), MetaEv(0, 1),  CcEv(5, 0, 7, 2)};
    // Silences everything except the controller at tick 5. Of the six silent events the note and
    // the text do not count, which leaves tempo, program, controller and wheel: 4.
    for (size_t i = 0; i < 6; ++i)
        T(1).Data[i].Silent = true;
    track = 1;
    Listed({});
    EXPECT_EQ(rows.SurplusCount(), 4);
    EventKindFilter noControllers;
    noControllers.Controllers = false;
    Listed(noControllers);
    EXPECT_EQ(rows.SurplusCount(), 3); // a hidden event is not counted
}

TEST_F(EventListViewRows, BadSongsHaveNoRows) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int track;
    };
    const Case cases[] = {
        {"resolution 0", [this] { Io().PPQN = 0; }, track},
        {"no bar size", [this] { Io().BarSize = 0; }, track},
        {"track outside", [] {}, track + 1},
        {"track 0", [] {}, 0},
        {"no song", [] { Song().MidiIO.reset(); }, track},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads a fresh song for each case, so that the damage done by the one before does not
        // carry over.
        SetUp();
        c.spoil();
        EXPECT_EQ(rows.Build(model, c.track, {}), 0);
        EXPECT_EQ(rows.Count(), 0);
        EXPECT_FALSE(rows.Event(model, 0));
    }
}

TEST_F(EventListViewRows, RowsOfAReplacedTrackAreStale) {
    Listed({});
    ASSERT_TRUE(rows.Current(model));
    // The three ways rows go stale: the model is told of a change while the array stays as it is,
    // the array is exchanged for a longer one without telling the model, and the array is emptied.
    const auto generation = [&] { model.EventsChangedElsewhere(track); };
    const auto replace = [&] { T(track).Data = TrackEvents(T(track).Data.size() + 50); };
    const auto shrink = [&] { T(track).Data.clear(); };
    for (const auto& change : {std::function<void()>(generation), std::function<void()>(replace),
                               std::function<void()>(shrink)}) {
        // Builds again before each change, so that the rows are current and only this change can
        // make them stale.
        Listed({});
        change();
        EXPECT_FALSE(rows.Current(model));
        EXPECT_FALSE(rows.Event(model, 0));
    }
}

TEST(EventListViewKeyFilter, AnswerTable) {
    // Surrounding spaces are accepted, but the rest must be a whole number from 0 to 127. "6x"
    // gives -1 instead of being read as 6.
    const std::pair<const char*, int> cases[] = {{"60", 60},  {"0", 0},     {"127", 127},
                                                 {"200", -1}, {"", -1},     {"abc", -1},
                                                 {"-3", -1},  {" 61 ", 61}, {"6x", -1}};
    for (const auto& [text, key] : cases)
        EXPECT_EQ(KeyFilterOf(text), key) << '"' << text << '"';
}

} // namespace
} // namespace tv::test
