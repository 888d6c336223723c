// After the tracks: format-2 sequences, channel split, tempo move, lyrics and markers.
#include "core/channel_split.h"
#include "core/markers.h"
#include "midi_read_fixture.h"

namespace tv::test {
namespace {

// The sequences of a format-2 file are placed one after another on a common time line. Sequence
// names, markers and other events without a channel end up on track 1, the notes on a track for
// their channel.
TEST_F(MidiReadTest, Format2SequencesFollowEachOtherOnBarStarts) {
    SmfTrack a, b;
    // The argument of EndOfTrack is its delta, which moves the end from 96 to 100. The start of
    // the next sequence is worked out from that end, not from the last note.
    a.Text(0, 3, "Intro").NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack(4);
    b.Text(0, 3, "Second name").NoteOn(10, 0, 62, 100).NoteOff(48, 0, 62).EndOfTrack();
    // False lets the message boxes appear, which the check on ui needs.
    ASSERT_TRUE(Read(SmfFile(2, 96, {a, b}), false));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "This file was originally a Format 2 file. It has been converted\r\n "
                              "to a Format 1 file with multiple Sequences."});
    EXPECT_EQ(ui.shown[0].type, DlgType::Information);
    EXPECT_EQ(io().origMidiType, 2);
    EXPECT_EQ(io().midiType, 1);
    EXPECT_TRUE(io().wasType2);
    ASSERT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(Track(1).MidiChnl, -1);
    EXPECT_EQ(Track(1).TrName, "Intro"); // a later sequence names track 1 only while unnamed
    EXPECT_EQ(Track(2).MidiChnl, 0);
    auto notes = Notes(2);
    ASSERT_EQ(notes.size(), 2u);
    // Sequence 1 ends at 100; one bar later is 484, in bar 2 that starts at 384. The first
    // delta of sequence 2 (10) is absorbed.
    EXPECT_EQ(notes[1].When, 384);
    EXPECT_EQ(notes[1].NLength, 48);
    auto& m = Song().Markers;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0]->Txt, "Sequence 1 END");
    EXPECT_EQ(m[0]->When, 100);
    EXPECT_EQ(m[0]->TypeOf, mrtTrackStart);
    EXPECT_EQ(m[1]->Txt, "NEXT Sequence: 2");
    EXPECT_EQ(m[1]->When, 384);
    // Each marker exists twice, in the song's list and as a marker event (meta type 6) on track 1.
    // Both must agree on tick and text.
    std::vector<std::pair<int32_t, std::string>> markerEvents;
    for (const auto& ev : Data(1))
        if (ev.Note == 6) markerEvents.emplace_back(ev.When, io().GetMessage(ev.Pointr));
    EXPECT_EQ(markerEvents, (std::vector<std::pair<int32_t, std::string>>{
                                {100, "Sequence 1 END"}, {384, "NEXT Sequence: 2"}}));
}

TEST_F(MidiReadTest, Format2LargerFirstDeltaReplacesTheStart) {
    // The start of a later sequence is the larger of its bar start and its first delta, not their
    // sum: 1000 is kept here instead of 1384, while a delta of 10 vanishes in the bar start.
    SmfTrack a, b;
    a.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    b.NoteOn(1000, 0, 62, 100).NoteOff(48, 0, 62).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(2, 96, {a, b})));
    // 96 + 384 = 480 lies in bar 2 (384..767): start 384; the delta 1000 is larger.
    EXPECT_EQ(Notes(2)[1].When, 1000);
}

TEST_F(MidiReadTest, Format2LeadInIsAbsorbedButNotANoteLength) {
    SmfTrack a, b;
    a.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
    // All deltas up to the note-on are 0, so the first positive one, 96, belongs to the note-off.
    // Were it absorbed as lead-in, this note would have no length and the next one would start at
    // 384 instead of 480.
    b.Text(0, 3, "B").Controller(0, 0, 7, 100).NoteOn(0, 0, 62, 100).NoteOff(96, 0, 62);
    b.NoteOn(0, 0, 64, 100).NoteOff(48, 0, 64).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(2, 96, {a, b})));
    auto notes = Notes(2);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1].When, 384); // the first positive delta is this note's length
    EXPECT_EQ(notes[1].NLength, 96);
    EXPECT_EQ(notes[2].When, 480);
    EXPECT_EQ(notes[2].NLength, 48);
}

TEST_F(MidiReadTest, Format2SequencesStayInsideTheTickRange) {
    // Sequence 1 ends 7 ticks before the end of the range; the later ones start at its end.
    SmfTrack a, b, c;
    // 0x0FFFFFFF is the largest delta a MIDI file can store. Eight of them reach 2147483640, which
    // still fits in 31 bits; the ninth controller lies beyond the range, so the eighth is the last
    // event that counts.
    for (int i = 0; i < 9; ++i)
        a.Controller(0x0FFFFFFF, 0, 7, 100);
    a.EndOfTrack();
    b.NoteOn(0, 0, 60, 100).NoteOff(10, 0, 60).EndOfTrack();
    c.NoteOn(0, 0, 62, 100).NoteOff(10, 0, 62).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(2, 96, {a, b, c})));
    NoRoundTrip();
    EXPECT_TRUE(Notes(2).empty()); // their note-offs lie beyond the range
    const int32_t last = 8 * 0x0FFFFFFF, max = 0x7FFFFFFF;
    std::vector<int32_t> when;
    for (const auto& m : Song().Markers)
        when.push_back(m->When);
    // The four markers are the end of sequence 1, the start and end of sequence 2, and the start
    // of sequence 3. The last three are held at the highest tick instead of wrapping to negative
    // values.
    EXPECT_EQ(when, (std::vector<int32_t>{last, max, max, max}));
}

// Two channels overlap in one track: channel 0 sounds from 0 to 10 and channel 1 from 5 to 20.
// Deltas count from the previous event of either channel.
SmfTrack MixedTrack() {
    SmfTrack t;
    t.Text(0, 3, "Mixed").NoteOn(0, 0, 60, 100).NoteOn(5, 1, 64, 100).NoteOff(5, 0, 60);
    t.NoteOff(10, 1, 64).EndOfTrack();
    return t;
}

// A track for channel 1 alone. Its note at 2 comes before the channel-1 note of MixedTrack at 5,
// so joining the two by simple appending would leave them out of order.
SmfTrack ChannelOneTrack() {
    SmfTrack t;
    t.Text(0, 3, "Bass").NoteOn(2, 1, 40, 100).NoteOff(20, 1, 40).EndOfTrack();
    return t;
}

TEST_F(MidiReadTest, SplitQuestionAnswers) {
    struct Case {
        int answer;  // mrNone: warnings skipped
        int doSplit; // DoSplitTracks before the read
        int stored;  // DoSplitTracks after
        int tracks;  // NumMidiTracks after
        size_t boxes;
    } cases[] = {
        {mrYes, -1, 6, 3, 1},   {mrNo, -1, 7, 2, 1},    {mrYesToAll, -1, 14, 3, 1},
        {mrNone, -1, -1, 2, 0}, {mrNone, 14, 14, 3, 0}, {mrNone, 7, 7, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer * 100 + c.doSplit);
        // The same ui and reader serve all cases, so boxes from the case before must not be
        // counted.
        ui.shown.clear();
        if (c.answer != mrNone) ui.Answer({c.answer});
        io().DoSplitTracks = c.doSplit;
        ASSERT_TRUE(Read(SmfFile(1, 96, {MixedTrack(), ChannelOneTrack()}), c.answer == mrNone));
        EXPECT_EQ(io().DoSplitTracks, c.stored);
        EXPECT_EQ(Song().NumMidiTracks, c.tracks);
        EXPECT_EQ(Song().NumTracks, c.tracks);
        ASSERT_EQ(ui.shown.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(ui.shown[0].text,
                      "There are tracks with MIDI data for more than one MIDI channel.\r\nDo you "
                      "prefer to split them into more tracks now?\r\n\r\nYour selection will be "
                      "saved in the Arrangement file\r\nif you choose to create one!");
            EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbNo | mbYesToAll));
        }
    }
}

TEST_F(MidiReadTest, SplitGivesEachTrackItsChannelAndGathersTheRest) {
    io().DoSplitTracks = 14;
    ASSERT_TRUE(Read(SmfFile(1, 96, {MixedTrack(), ChannelOneTrack()})));
    ASSERT_EQ(Song().NumMidiTracks, 3);
    // Track 1 keeps its channel-0 note only.
    ASSERT_EQ(Data(1).size(), 1u);
    EXPECT_EQ(Data(1)[0].Chnl, 0);
    EXPECT_EQ(Track(1).TrName, "Mixed");
    // Track 2 gets the channel-1 notes of both tracks, by tick.
    auto two = Notes(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].When, 2);
    EXPECT_EQ(two[0].Note, 40);
    EXPECT_EQ(two[1].When, 5);
    EXPECT_EQ(two[1].Note, 64);
    // The meta events of both tracks become a new track.
    const TrackInfoRec& split = Track(3);
    EXPECT_EQ(split.TrName, "Split from 1,2");
    EXPECT_EQ(split.TrName0, "Split from 1,2");
    EXPECT_EQ(split.MidiChnl, -1);
    EXPECT_EQ(split.DefMidiChnl, -1);
    EXPECT_EQ(split.OrigTrack, 65535);
    EXPECT_EQ(split.NewVol, 100);
    EXPECT_EQ(split.LPFIlterAmount, 255);
    EXPECT_TRUE(split.Play);
    // The two events are the track names "Mixed" and "Bass".
    EXPECT_EQ(split.Data.size(), 2u);
}

TEST_F(MidiReadTest, TrackHoldingOnlyItsChannelIsLeftAsItIs) {
    SmfTrack clean, mixed;
    clean.NoteOn(0, 2, 60, 100).NoteOff(10, 2, 60);
    mixed.NoteOn(0, 3, 60, 100).NoteOn(0, 4, 60, 100).NoteOff(10, 3, 60).NoteOff(0, 4, 60);
    ASSERT_TRUE(Read(SmfFile(1, 96, {clean, mixed})));
    // The split changes the tracks in place, so a copy is taken first to compare with.
    TrackEvents before = Data(1);
    ASSERT_TRUE(SplitTracksByChannel());
    EXPECT_EQ(Data(1), before);
    // Channel 3 stays on track 2, where it came first, and only channel 4 needs a new track.
    ASSERT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(Track(3).TrName, "Split from 2");
    EXPECT_EQ(Track(3).OrigTrack, 4);
    EXPECT_EQ(Track(3).MidiChnl, 4);
}

// Every track keeps channel 0, and the other 15 channels are gathered into one new track each: 250
// + 15 = 265. Since that exceeds 255, nothing is split at all, and each track still holds its 16
// notes.
TEST_F(MidiReadTest, SplitNeedingMoreThan255TracksIsNotDone) {
    std::vector<SmfTrack> tracks(250);
    for (auto& t : tracks)
        for (int c = 0; c < 16; ++c)
            t.NoteOn(0, c, 60, 100).NoteOff(1, c, 60);
    io().DoSplitTracks = 6;
    ASSERT_TRUE(Read(SmfFile(1, 96, tracks)));
    EXPECT_EQ(Song().NumMidiTracks, 250);
    EXPECT_EQ(Notes(1).size(), 16u);
    EXPECT_TRUE(Logged("Track split not done: it needs 265 tracks"));
}

TEST_F(MidiReadTest, TempoChangesMoveIntoTrackOne) {
    SmfTrack a, b, c;
    a.Tempo(0, 500000).NoteOn(10, 0, 60, 100).NoteOff(90, 0, 60).EndOfTrack();
    b.NoteOn(0, 1, 60, 100).NoteOff(50, 1, 60).EndOfTrack();
    // The deltas put the tempos at 0, 50 and 150. The first equals the one that track 1 already
    // has.
    c.Tempo(0, 500000).Tempo(50, 400000).Tempo(100, 300000).EndOfTrack();
    ASSERT_TRUE(Read(SmfFile(1, 96, {a, b, c})));
    std::vector<std::pair<int32_t, int32_t>> tempos;
    for (const auto& ev : Data(1))
        if (ev.Note == 0x51 && ev.Ctrl == kMeta) tempos.emplace_back(ev.When, ev.Tempo);
    // The copy of the tick-0 tempo is dropped.
    EXPECT_EQ(tempos,
              (std::vector<std::pair<int32_t, int32_t>>{{0, 500000}, {50, 400000}, {150, 300000}}));
    EXPECT_TRUE(Data(3).empty());
    // Track 1 stays in tick order: the tempo at 50 lands inside the note's span.
    for (size_t i = 1; i < Data(1).size(); ++i)
        EXPECT_LE(Data(1)[i - 1].When, Data(1)[i].When);
    EXPECT_EQ(Data(1).back().When, 150);
}

// Makes a track with the given numbers of text and lyric events. The first text is always written,
// so texts must be at least 1. The default delta of 480 moves everything past tick 200, below
// which lyrics are rejected. The first two lyrics are control lines, not words to sing.
SmfTrack LyricTrack(int texts, int lyrics, uint32_t firstDelta = 480) {
    SmfTrack t;
    // The raw bytes are a text event of length 1: FF for meta, 01 for text, 01 for the length.
    t.Delta(firstDelta).Raw({0xFF, 0x01, 0x01, 'x'});
    for (int i = 1; i < texts; ++i)
        t.Text(10, 1, "t" + std::to_string(i));
    for (int i = 0; i < lyrics; ++i)
        t.Text(10, 5, i == 0 ? "@T Title" : i == 1 ? "%comment" : "la");
    return t.EndOfTrack();
}

TEST_F(MidiReadTest, LyricsFollowTheCountsOfTextAndLyricEvents) {
    struct Case {
        int texts, lyrics;
        uint8_t lyricsNote;
        size_t syllables;
    } cases[] = {{2, 3, 255, 0}, {2, 10, 5, 8}, {6, 4, 1, 6}, {3, 3, 255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts * 100 + c.lyrics);
        int cleared = 0, created = 0;
        Hooks().Views.ClearLyrics = [&] { ++cleared; };
        Hooks().Views.CreateLyrics = [&] { ++created; };
        ASSERT_TRUE(Read(SmfFile(1, 96, {LyricTrack(c.texts, c.lyrics)})));
        EXPECT_EQ(io().LyricsNote, c.lyricsNote);
        EXPECT_EQ(io().LyricsText.size(), c.syllables);
        // Old lyrics are cleared on each read, even if the new song has none; the new view is
        // created only when there are syllables.
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(created, c.lyricsNote == 255 ? 0 : 1);
        for (const auto& l : io().LyricsText)
            EXPECT_EQ(l.Object->Note, c.lyricsNote);
    }
}

// Control lines stay in the track but are marked silent and get no syllable, so the first syllable
// belongs to the third lyric event.
TEST_F(MidiReadTest, KaraokeControlLyricsAreSilent) {
    ASSERT_TRUE(Read(SmfFile(1, 96, {LyricTrack(2, 10)})));
    std::vector<bool> silent;
    for (const auto& ev : Data(1))
        if (ev.Note == 5) silent.push_back(ev.Silent);
    ASSERT_EQ(silent.size(), 10u);
    EXPECT_TRUE(silent[0]);
    EXPECT_TRUE(silent[1]);
    EXPECT_FALSE(silent[2]);
    EXPECT_EQ(io().LyricsText[0].Text, "la");
}

TEST_F(MidiReadTest, LyricsEndingBeforeTick200AreNotLyrics) {
    SmfTrack t;
    // Six events would be enough by number, but the last one is at tick 6.
    for (int i = 0; i < 6; ++i)
        t.Text(1, 5, "la");
    ASSERT_TRUE(Read(SmfFile(1, 96, {t.EndOfTrack()})));
    EXPECT_TRUE(Logged("<200!"));
    EXPECT_EQ(io().LyricsNote, 255);
    EXPECT_TRUE(io().LyricsText.empty());
}

TEST_F(MidiReadTest, BuildLyricsWithoutOwnerOfTheLastTextStillBuilds) {
    ASSERT_TRUE(Read(SmfFile(1, 96, {LyricTrack(2, 10)})));
    // Adds a text that no event refers to and makes it the last one. Building again must step over
    // it and find the same 8 syllables.
    io().NewMessage("added later, no event");
    io().BuildLyrics(2, 10);
    EXPECT_EQ(io().LyricsNote, 5);
    EXPECT_EQ(io().LyricsText.size(), 8u);
}

TEST_F(MidiReadTest, AddMarkerSortsOrAppends) {
    int told = 0;
    Hooks().Views.Markers.Subscribe({[&](const TMarker& m) {
        // Two more markers are added after the count is checked, so only the first three calls are
        // compared.
        if (++told <= 3) {
            EXPECT_EQ(m.Txt, told == 1 ? "b" : told == 2 ? "a" : "c");
        }
    }});
    AddMarker("  b ", 20, mrtUser, 1);
    AddMarker("a", 10, mrtUser, 2);
    // With sorting off a marker goes to the end of the list, so tick 5 ends up behind tick 20.
    Options().SortMarkersAutomatically = false;
    AddMarker("c\t", 5, mrtStart, 3);
    // A reference to the song's own list, so it also shows the markers added below.
    auto& m = Song().Markers;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0]->Txt, "a");
    EXPECT_EQ(m[1]->Txt, "b");
    EXPECT_EQ(m[1]->When, 20);
    EXPECT_EQ(m[1]->Track, 1);
    EXPECT_EQ(m[2]->Txt, "c");
    EXPECT_EQ(m[2]->TypeOf, mrtStart);
    EXPECT_EQ(told, 3);
    AddMarker("same tick goes after", 10, mrtUser, 0);
    Options().SortMarkersAutomatically = true;
    // Turning sorting on does not reorder the list. The new marker is put before the first one
    // with a later tick: after "a" at 10 and before "b" at 20, although "c" at 5 stays further
    // back.
    AddMarker("d", 10, mrtUser, 0);
    EXPECT_EQ(m[1]->Txt, "d");
}

} // namespace
} // namespace tv::test
