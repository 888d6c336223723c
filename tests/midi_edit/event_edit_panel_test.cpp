// The event list's edit panel per kind of event, "Find" and its rows, the replace walk and the
// new-event dialog's events without windows.
#include "core/song.h"
#include "editors/midi/event_edit_panel.h"
#include "editors/midi/event_find.h"
#include "editors/midi/event_marker.h"
#include "editors/midi/event_replace.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/key_signature_table.h"
#include "editors/midi/new_event.h"
#include "tests/midi_edit/edit_fixture.h"

#include <array>

namespace tv::test {
namespace {

// Feeds hand-made events to the logic behind the event list's dialogs and compares the results,
// without opening a window. The panel tests turn one event into a panel state; the find tests turn
// criteria into rows, and the replace walk goes over such rows and edits their events. The
// new-event tests go from dialog values to a finished event, and from the first track's events to
// the values in force. The setup gives 96 ticks per beat and four beats per bar, so a bar has 384
// ticks, and the other test classes here inherit it.
class EventListEditPanel : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0});
        Io().PPQN = 96;
        Io().BarSize = 4;
    }
    // `index` counts events, not list rows; `noteOff` picks the row for the end of a note instead
    // of its start. The three trailing switches are the same in each test.
    EditPanelState Panel(int index, bool noteOff = false) {
        return EditPanelFor(Io(), T(1), index, noteOff, true, true, false);
    }
};

TEST_F(EventListEditPanel, ShowsEachKindAsTheUserEditsIt) {
    // The position in this list is the `Index` of the rows below. It covers the awkward values
    // too: a tempo of 0, which has no BPM, and status 245, for which the panel offers nothing.
    T(1).Data = {TempoEv(0, 500000),
                 TimeSigEv(0, 6, 3),
                 TempoEv(0, 0),
                 PcEv(0, 0, 5),
                 CcEv(96, 0, 10, 32),
                 CcEv(100, 0, 7, 90),
                 NoteEv(400, 0, 60, 100, 48),
                 BendEv(500, 0, -100),
                 Ev(600, kSysEx, -1, 0, 0),
                 Ev(700, 245, -1, 0, 0)};
    // Marks the volume controller as surplus, the one row below that expects a ticked surplus box.
    T(1).Data[5].Silent = true;
    struct Row {
        int Index;
        bool NoteOff;
        PanelValueEdit Edit;
        std::string Value, NoteLabel, VelLabel, ValueLabel, Pan;
        bool Group, Apply, Delete, Surplus, SurplusChecked, EditText, Length;
        int VelMin;
    };
    // Pan is shown relative to the centre 64, so 32 reads as -32, and key 60 is named C5. Time
    // signatures and notes cannot be marked as surplus. A note's velocity starts at 1, because a
    // note-on with velocity 0 means note-off. The note-off row keeps its buttons but has its group
    // disabled, whereas the SysEx row has the group enabled and no buttons.
    const Row rows[] = {
        {0, false, PanelValueEdit::Tempo, "120.000000", "Tempo", "Vel", "", "", true, true, true,
         true, false, false, false, 0},
        {1, false, PanelValueEdit::Tempo, "6/8", "Time sig", "Vel", "", "", true, true, true, false,
         false, false, false, 0},
        {2, false, PanelValueEdit::Tempo, "Undefined tempo!", "Tempo", "Vel", "", "", true, true,
         true, true, false, false, false, 0},
        // The only program change cannot be deleted.
        {3, false, PanelValueEdit::Preset, "", "Preset", "Vel", "", "", true, true, false, true,
         false, false, false, 0},
        {4, false, PanelValueEdit::Controller, "", "Type", "Value", "Pan position (coarse)", "Pan = -32",
         true, true, true, true, false, false, false, 0},
        {5, false, PanelValueEdit::Controller, "", "Type", "Value", "Volume (coarse)", "", true,
         true, true, true, true, false, false, 0},
        {6, false, PanelValueEdit::Note, "", "Note", "Vel", "C5", "", true, true, true, false,
         false, false, true, 1},
        {6, true, PanelValueEdit::Note, "", "Note", "Vel", "C5", "", false, true, true, false,
         false, false, true, 1},
        {7, false, PanelValueEdit::Tempo, "-100", "Note", "Vel", "", "", true, true, true, true,
         false, false, false, 0},
        {8, false, PanelValueEdit::Note, "", "Note", "Vel", "", "", true, false, false, false,
         false, false, false, 0},
        {9, false, PanelValueEdit::Note, "", "Note", "Vel", "", "", false, false, false, false, false,
         false, false, 0},
    };
    for (const Row& r : rows) {
        // The trace number is the event index times ten, plus 1 for a note-off row: 61 is the end
        // of event 6.
        SCOPED_TRACE(r.Index * 10 + r.NoteOff);
        const EditPanelState s = Panel(r.Index, r.NoteOff);
        EXPECT_EQ(s.ValueEdit, r.Edit);
        EXPECT_EQ(s.ValueText, r.Value);
        EXPECT_EQ(s.NoteLabel, r.NoteLabel);
        EXPECT_EQ(s.VelLabel, r.VelLabel);
        EXPECT_EQ(s.ValueLabel, r.ValueLabel);
        EXPECT_EQ(s.PanLabel, r.Pan);
        EXPECT_EQ(s.GroupEnabled, r.Group);
        EXPECT_EQ(s.Apply, r.Apply);
        EXPECT_EQ(s.Delete, r.Delete);
        EXPECT_EQ(s.SurplusEnabled, r.Surplus);
        EXPECT_EQ(s.Surplus, r.SurplusChecked);
        EXPECT_EQ(s.EditText, r.EditText);
        EXPECT_EQ(s.LengthEnabled, r.Length);
        EXPECT_EQ(s.VelMin, r.VelMin);
    }
}

TEST_F(EventListEditPanel, PositionAndProgramEntryFollowTheEvent) {
    T(1).Data = {CcEv(0, 0, 0, 1), PcEv(10, 0, 5), PcEv(400, 0, 7), MetaEv(500, 1)};
    // Two program entries for the two program changes, since the events were written straight into
    // the track's data.
    T(1).Progs.resize(2);
    EditPanelState s = Panel(0);
    // Stops the test if there is no position, because the next line dereferences it.
    ASSERT_TRUE(s.CurrentProgramAt); // a bank select makes the next program current
    EXPECT_EQ(*s.CurrentProgramAt, 10);
    s = Panel(2);
    // With two program changes in the track, either one may be deleted, unlike in the single case
    // above.
    EXPECT_TRUE(s.Delete);
    EXPECT_EQ(*s.CurrentProgramAt, 400);
    // Tick 400 is one bar of 384 ticks plus 16, which gives bar 2, beat 1, tick 16. The upper
    // limit of the beat field is 5 in this four-beat bar.
    EXPECT_EQ((std::array{s.Bar, s.Beat, s.Tick, s.BeatMax}), (std::array{2, 1, 16, 5}));
    s = Panel(3);
    EXPECT_TRUE(s.EditText);
    EXPECT_EQ(s.SearchNote, 1); // the search takes the meta type
    EXPECT_FALSE(s.NoteEnabled);
}

class EventListEditFind : public EventListEditPanel {};

TEST_F(EventListEditFind, ListsMatchesInTimeWithTheirNoteOffs) {
    // The first note lasts until tick 200, past everything else, so its note-off row comes last.
    // The second ends at 20 and the third at 30, exactly where another event starts, which tests
    // the order within one tick.
    T(1).Data = {NoteEv(0, 0, 60, 100, 200), NoteEv(10, 0, 62, 100, 10), NoteEv(20, 0, 60, 90, 10),
                 BendEv(30, 0, -100),        BendEv(40, 0, 100),         PcEv(50, 0, 3)};
    struct Case {
        SearchKind Kind;
        int Note;
        bool AnyNote;
        int Vel;
        bool AnyVel;
        std::vector<std::pair<int, RowKind>> Rows;
    };
    const auto on = RowKind::Event;
    const auto off = RowKind::NoteOff;
    // Rows are ordered by time, with a note-off ahead of an event that starts at the same tick:
    // the end of note 1 at 20 precedes the start of note 2. A matching note brings its note-off
    // row along, but that row stands at its own time and not next to its start.
    const Case cases[] = {
        {SearchKind::Notes, 60, false, 0, true, {{0, on}, {2, on}, {2, off}, {0, off}}},
        {SearchKind::Notes, 60, false, 90, false, {{2, on}, {2, off}}},
        {SearchKind::PitchWheel, -100, false, 55, false, {{3, on}}}, // velocity forced to any
        {SearchKind::Program, 3, false, 99, false, {{5, on}}},
        {SearchKind::Any,
         0,
         true,
         0,
         true,
         {{0, on}, {1, on}, {1, off}, {2, on}, {2, off}, {3, on}, {4, on}, {5, on}, {0, off}}},
    };
    // One object serves all cases; each search has to replace the rows of the one before.
    EventRows rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        const FindCriteria criteria =
            MakeFindCriteria(c.Kind, c.Note, c.AnyNote, c.Vel, c.AnyVel, 0, true);
        // The number of rows is checked first and stops the test on a mismatch, so the loop below
        // does not ask for rows that do not exist.
        ASSERT_EQ(rows.BuildFound(model, 1, criteria), int(c.Rows.size()));
        for (size_t r = 0; r < c.Rows.size(); ++r)
            EXPECT_EQ(rows.Row(int(r)), (EventRow{c.Rows[r].first, c.Rows[r].second})) << r;
    }
}

class ReplaceEventWalk : public EventListEditPanel {
protected:
    // Matches any note at any velocity, so three notes give six rows. Call it after the track is
    // filled, because the rows describe the data as it is at that moment.
    EventRows FindNotes() {
        EventRows rows;
        rows.BuildFound(model, 1, MakeFindCriteria(SearchKind::Notes, 0, true, 0, true, 0, true));
        return rows;
    }
};

TEST_F(ReplaceEventWalk, ReplacesValuesPerKind) {
    struct Case {
        TrackDataRec Event;
        SearchKind Kind;
        ReplaceValues Values;
        TrackDataRec Expected;
    };
    // Each value is followed by a flag that keeps the old one when true. This set replaces all
    // three: note 70, velocity 0 and length 33.
    ReplaceValues all{70, false, 0, false, 33, false};
    TrackDataRec bent = BendEv(0, 0, -4000);
    // Which values count depends on the kind. A program change takes only the first and ignores
    // the velocity of 20; channel pressure takes its amount from the first as well, and its second
    // byte may be 0. A meta event changes its type and keeps its reference 3.
    const Case cases[] = {
        // A note velocity of 0 would be a note-off: it becomes 1.
        {NoteEv(0, 0, 60, 100, 10), SearchKind::Notes, all, NoteEv(0, 0, 70, 1, 33)},
        {NoteEv(0, 0, 60, 100, 10),
         SearchKind::Notes,
         {70, true, 50, false, 0, true},
         NoteEv(0, 0, 60, 50, 10)},
        // A controller keeps its number.
        {CcEv(0, 0, 7, 100),
         SearchKind::Controllers,
         {70, false, 20, false, 0, true},
         CcEv(0, 0, 7, 20)},
        {PcEv(0, 0, 5), SearchKind::Program, {9, false, 20, false, 0, true}, PcEv(0, 0, 9)},
        {Ev(0, kChannelPressure, 0, 0, 5), SearchKind::ChannelPress, all,
         Ev(0, kChannelPressure, 0, 70, 0)},
        // A pitch wheel takes its data bytes with the value.
        {BendEv(0, 0, 100), SearchKind::PitchWheel, {-4000, true, 0, true, 0, true}, bent},
        {MetaEv(0, 1, 3), SearchKind::Meta, all, MetaEv(0, 70, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TrackDataRec ev = c.Event;
        ReplaceValuesOf(ev, c.Kind, c.Values);
        EXPECT_EQ(ev, c.Expected);
    }
}

TEST_F(ReplaceEventWalk, PromptsRowByRowFromTheSelectedOne) {
    const std::vector<TrackDataRec> notes = {NoteEv(0, 0, 60, 100, 10), NoteEv(100, 0, 62, 100, 10),
                                             NoteEv(200, 0, 64, 100, 10)};
    struct Case {
        int From;
        std::vector<ReplaceAnswer> Answers;
        std::vector<int> Vels;
        int Asked;
    };
    using A = ReplaceAnswer;
    // The notes do not overlap, so the rows alternate: start, end, start, end. Only the starts are
    // asked about, hence three questions for six rows. After "yes to all" at the second note, the
    // third is changed without a question.
    const Case cases[] = {
        {0, {A::Yes, A::No, A::Yes}, {50, 100, 50}, 3},
        {0, {A::No, A::YesToAll}, {100, 50, 50}, 2},
        {0, {A::Yes, A::Cancel}, {50, 100, 100}, 2}, // Cancel keeps what was replaced
        {5, {A::Yes}, {100, 100, 50}, 1}, // the last row (a note-off's note-on is skipped)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        T(1).Data = notes;
        EventRows rows = FindNotes();
        ASSERT_EQ(rows.Count(), 6);
        size_t asked = 0;
        // 5 is not used as a row number but stands for the start row of the third note, which is
        // row 4. Starting there leaves the two notes before it at velocity 100.
        const int from = c.From == 5 ? rows.RowOf({2, RowKind::Event}) : c.From;
        // Only the velocity is replaced; note and length are kept. The answers are read with `at`,
        // which throws if the walk asks more often than the case has answers.
        ReplaceAll(model, rows, from, SearchKind::Notes, {0, true, 50, false, 0, true}, true,
                   [&](int) { return c.Answers.at(asked++); });
        EXPECT_EQ(int(asked), c.Asked);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Data(1)[size_t(i)].Vel, c.Vels[size_t(i)]) << i;
        EXPECT_TRUE(rows.Current(model)); // the found rows stay listed
    }
    state.render = true; // a song plays: refused
    EventRows rows = FindNotes();
    EXPECT_EQ(ReplaceAll(model, rows, 0, SearchKind::Notes, {}, false, {}), -1);
}

class NewEventDialogEvents : public EventListEditPanel {};

TEST_F(NewEventDialogEvents, BuildsTheEventOfEachPage) {
    struct Case {
        NewEventValues Values;
        TrackDataRec Expected;
    };
    const auto values = [](NewEventPage page, int note, int vel, int32_t length = 0) {
        NewEventValues v;
        v.Page = page;
        v.When = 96;
        v.Note = note;
        v.Vel = vel;
        v.Length = length;
        return v;
    };
    // Fills in the values for the three meta kinds at once, so the test also shows that only those
    // of the chosen kind are used. No tick is set, and the expected events stand at 0.
    const auto meta = [](NewMetaKind kind) {
        NewEventValues v;
        v.Page = NewEventPage::Meta;
        v.Meta = kind;
        v.TempoBpm = 120;
        v.Numerator = 6;
        v.Denominator = 8;
        v.KeyTonic = 9; // A
        v.Minor = false;
        return v;
    };
    // Gives the expected event its tick, channel and track. Meta events are included, although
    // `MetaEv` leaves them without a channel: a new one carries the channel that was passed in.
    const auto at = [](TrackDataRec e, int32_t when, int8_t ch) {
        e.When = when;
        e.Chnl = ch;
        e.Trck = 2;
        return e;
    };
    // 120 BPM is 60,000,000 / 120 = 500,000 microseconds per beat.
    TrackDataRec tempo = at(TempoEv(0, 500000), 0, 3);
    // Built from the raw meta type because the two low bytes are expected to be 0, while
    // `TimeSigEv` fills them in.
    TrackDataRec timeSig = at(MetaEv(0, 88, 6u << 24 | 3u << 16), 0, 3);
    // A major has three sharps, stored in the top byte; the byte below it would be 1 for minor.
    TrackDataRec key = at(MetaEv(0, 89, 3u << 24), 0, 3);
    const Case cases[] = {
        {values(NewEventPage::Note, 61, 90, 48), at(NoteEv(96, 3, 61, 90, 48), 96, 3)},
        {values(NewEventPage::Aftertouch, 61, 90), at(Ev(96, kKeyPressure, 3, 61, 90), 96, 3)},
        {values(NewEventPage::Controller, 10, 64), at(CcEv(96, 3, 10, 64), 96, 3)},
        {values(NewEventPage::Program, 25, 0), at(PcEv(96, 3, 25), 96, 3)},
        {meta(NewMetaKind::Tempo), tempo},
        {meta(NewMetaKind::TimeSignature), timeSig},
        {meta(NewMetaKind::KeySignature), key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Values.Page));
        EXPECT_EQ(MakeNewEvent(c.Values, 2, 3), c.Expected);
    }
    // A dotted length is one and a half times the plain one: 480 + 240 = 720.
    EXPECT_EQ(StandardLength(480, true), 720);
    EXPECT_EQ(StandardLength(480, false), 480);
    // Balance (8) and pan (10) start at the centre 64, volume (7) and expression (11) at 100.
    // Another controller, such as 1, keeps the value passed in, here 5.
    EXPECT_EQ((std::array{PresetControllerValue(8, 5), PresetControllerValue(10, 5),
                          PresetControllerValue(7, 5), PresetControllerValue(11, 5),
                          PresetControllerValue(1, 5)}),
              (std::array{64, 64, 100, 100, 5}));
    EXPECT_EQ(StandardLengths(96)[3], (std::pair<std::string, int32_t>{"1/4  (96)", 96}));
    // 128 ticks are two thirds of a half note, which has 192 at 96 ticks per beat.
    EXPECT_EQ(StandardLengths(96)[2].second, 128);
}

TEST_F(NewEventDialogEvents, TrackOneGivesTheValuesInForceAtThePosition) {
    // The key signature's top byte is a signed count: 0xFE is -2, two flats, and the 1 below it
    // means minor. The last tempo lies behind both positions that are queried.
    const std::vector<TrackDataRec> events = {
        TempoEv(0, 500000),     TimeSigEv(0, 4, 2),   MetaEv(0, 89, 0xFEu << 24 | 1u << 16),
        TempoEv(384, 600000),   TimeSigEv(384, 6, 3), TempoEv(768, 0),
        TempoEv(1000, 1000000),
    };
    // Events exactly at the queried tick already count.
    const TrackOneDefaults at0 = ScanTrackOne(events, 0);
    EXPECT_EQ(at0.TempoBpm, 120);
    EXPECT_EQ(at0.TimeSignature, (4u << 24 | 2u << 16 | 24u << 8 | 8u));
    EXPECT_EQ(at0.KeySignature, (0xFEu << 24 | 1u << 16));
    // At 800 the tempo from 384 still holds, 60,000,000 / 600,000 = 100 BPM, since the 0 at 768 is
    // passed over and the one at 1000 comes later.
    const TrackOneDefaults at800 = ScanTrackOne(events, 800);
    EXPECT_EQ(at800.TempoBpm, 100); // a tempo of 0 sets nothing
    EXPECT_EQ(*at800.TimeSignature >> 24, 6u);
    // Without events there is no tempo at all, rather than a default of 120.
    EXPECT_FALSE(ScanTrackOne({}, 100).TempoBpm);
}

TEST_F(NewEventDialogEvents, KeyChoiceAndStoredCountAgree) {
    // Indexed by semitones above C; positive counts are sharps, negative ones flats. D (2) has two
    // sharps, and index 1 is D flat with five flats. A minor key has the count of the major key
    // three semitones higher: C minor takes the -3 of E flat major.
    const int major[] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    const int minor[] = {-3, 4, -1, 6, 1, -4, 3, -2, 5, 0, -5, 2};
    for (int tonic = 0; tonic < 12; ++tonic) {
        SCOPED_TRACE(tonic);
        EXPECT_EQ(KeySignatureOf(tonic, false), major[tonic]);
        EXPECT_EQ(KeySignatureOf(tonic, true), minor[tonic]);
        EXPECT_EQ(TonicOfKeySignature(int8_t(major[tonic]), false), tonic);
        EXPECT_EQ(TonicOfKeySignature(int8_t(minor[tonic]), true), tonic);
    }
    // Seven flats and seven sharps name the enharmonic tonics.
    EXPECT_EQ(TonicOfKeySignature(-7, false), 11); // C flat major shows "B"
    // These two only work in this direction: choosing tonic 10 in minor stores -5, so a count of 7
    // does not come back from the table above.
    EXPECT_EQ(TonicOfKeySignature(7, true), 10);   // A sharp minor
}

TEST_F(EventListEditPanel, MarkersGoToTheMidiDataOrTheArrangement) {
    T(1).Data = {NoteEv(0, 0, 60, 100, 10), NoteEv(96, 0, 62, 100, 10)};
    ASSERT_TRUE(AddMarkerAtEvent(model, 1, 96, false));
    EXPECT_EQ(Data(1).size(), 2u); // the arrangement's marker adds no event
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->TypeOf, mrtUser);
    // The last argument decides the target: true writes a meta event into the track and also adds
    // a marker to the song, so both lists grow by one.
    ASSERT_TRUE(AddMarkerAtEvent(model, 1, 96, true));
    ASSERT_EQ(Data(1).size(), 3u);
    // The new event stands behind the note that shares tick 96, hence index 2. Status 255 with
    // type 6 is a marker in a MIDI file.
    const TrackDataRec& marker = Data(1)[2];
    EXPECT_EQ((std::array{int(marker.Ctrl), int(marker.Note), marker.When}),
              (std::array{255, 6, 96}));
    EXPECT_EQ(Io().GetMessage(marker.Pointr), "Mark 1");
    ASSERT_EQ(Song().Markers.size(), 2u);
    EXPECT_EQ(Song().Markers[1]->TypeOf, mrtMetaEvent);
    // Only one notice for two calls: the arrangement's marker does not count as a change to the
    // MIDI data.
    EXPECT_EQ(midiChanged, (std::vector<bool>{true}));
}

} // namespace
} // namespace tv::test
