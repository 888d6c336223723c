/*
 * Runs TMidiIO::AnalyzeTracks on small hand-made songs and checks what it leaves behind: silent
 * flags, bank and program lists, note ranges, song length, the time signature map, the key and the
 * hook calls. Tracks lays out channels in the shared Song(), T(n) is record n counted from 1, and
 * Io() is the object analysed. Track 0 with true analyses the whole song; a track number with
 * false redoes one track after an edit. Event indexes in the checks must allow for the program
 * change that the analysis can insert at the front of a track.
 */
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

#include "core/bank_select.h"
#include "platform/log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tv::test {
namespace {

// Collects log lines during each test, since some results, such as the key candidates and the
// count of misplaced events, are checked through the log.
class Analysis : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        SetLogCapture([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The capture lambda holds this, so it has to be removed before the fixture object is
        // destroyed.
        SetLogCapture(nullptr);
        SongTest::TearDown();
    }
    // Matches a whole line exactly, so a change in the wording of a log message breaks the tests
    // that use it.
    bool Logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // SetUp does not clear this, so a test that calls SetUp again still sees the lines of its
    // earlier cases.
    std::vector<std::string> log;
};

// The controller gets 100, 100 and 101 at ticks 0, 10 and 20. The first and the changed value must
// sound; the repeat is silent for most numbers, but 6, 38, 100 and 127 act anew each time they are
// sent and must stay audible even when the value is the same.
TEST_F(Analysis, ControllerRedundancyByNumber) {
    struct Case {
        uint8_t cc;
        bool secondSilent;
    };
    for (Case c : {Case{7, true}, Case{0, true}, Case{5, true}, Case{37, true}, Case{99, true},
                   Case{6, false}, Case{38, false}, Case{100, false}, Case{127, false}}) {
        // Google Test has already called SetUp once; calling it again per case keeps the events
        // and flags of one controller out of the next.
        SetUp();
        Tracks({0});
        T(1).Data = {PcEv(0, 0, 1), CcEv(0, 0, c.cc, 100), CcEv(10, 0, c.cc, 100),
                     CcEv(20, 0, c.cc, 101), NoteEv(30, 0, 60, 100, 10)};
        Io().AnalyzeTracks(0, true);
        EXPECT_FALSE(T(1).Data[1].Silent) << int(c.cc);
        EXPECT_EQ(T(1).Data[2].Silent, c.secondSilent) << int(c.cc);
        EXPECT_FALSE(T(1).Data[3].Silent) << int(c.cc);
    }
}

// The bank in force is carried along the track and written into Vel of the program change. An LSB
// counts only while no MSB has come. On channel 9, banks 0 and 127 become 128, bank 120 stays, and
// bank 5 chosen on channel 0 becomes 128 + 5 = 133, whereas the same 5 sent on channel 9 itself
// gives plain 128.
TEST_F(Analysis, RunningBankRules) {
    struct Case {
        const char* name;
        std::vector<TrackDataRec> events;
        uint8_t bank; // bank of the program change
    };
    const std::vector<Case> cases = {
        {"LSB before any MSB", {CcEv(0, 0, 32, 5), PcEv(1, 0, 3)}, 5},
        {"LSB after an MSB", {CcEv(0, 0, 0, 1), CcEv(1, 0, 32, 3), PcEv(2, 0, 3)}, 1},
        {"MSB", {CcEv(0, 0, 0, 8), PcEv(1, 0, 3)}, 8},
        {"drum channel select", {CcEv(0, 9, 0, 5), PcEv(1, 9, 3)}, 128},
        {"drum program, bank 0", {PcEv(1, 9, 3)}, 128},
        {"drum program, bank 127", {CcEv(0, 0, 0, 127), PcEv(1, 9, 3)}, 128},
        {"drum program, bank 120", {CcEv(0, 0, 0, 120), PcEv(1, 9, 3)}, 120},
        {"drum program, bank 5", {CcEv(0, 0, 0, 5), PcEv(1, 9, 3)}, 133},
    };
    for (const Case& c : cases) {
        SetUp();
        Tracks({0});
        T(1).Data = c.events;
        T(1).Data.push_back(NoteEv(10, 0, 60, 100, 10));
        Io().AnalyzeTracks(0, true);
        // The program change is the last event of each case, and the note was added behind it, so
        // its index is the case's size less one.
        const TrackDataRec& pc = T(1).Data[c.events.size() - 1];
        ASSERT_EQ(pc.Ctrl, kProgramChange) << c.name;
        EXPECT_EQ(pc.Vel, c.bank) << c.name;
        // Pointr is the index of the event's entry in Progs, here the first and only one.
        EXPECT_EQ(pc.Pointr, 0u) << c.name;
    }
}

// The analysis overwrites Vel of a bank select with the bank in force, yet the value read from the
// file must remain available, or saving the song would write 128 in place of 5.
TEST_F(Analysis, BankSelectKeepsTheFileValueThroughRepeatedAnalyses) {
    Tracks({9});
    T(1).Data = {CcEv(0, 9, 0, 5), CcEv(0, 9, 32, 0), PcEv(0, 9, 16), NoteEv(0, 9, 36, 100, 10)};
    Io().AnalyzeTracks(0, true);
    // This pass starts from the Vel that the first one left, so it would lose the 5 if it took Vel
    // for the file value.
    Io().AnalyzeTracks(1, false);
    EXPECT_EQ(T(1).Data[0].Vel, 128); // the render reads the bank in force
    EXPECT_EQ(ControllerFileValue(T(1).Data[0]), 5);
    EXPECT_EQ(ControllerFileValue(T(1).Data[1]), 0);
    // an editor that changes the value is taken at its word
    T(1).Data[0].Vel = 7;
    EXPECT_EQ(ControllerFileValue(T(1).Data[0]), 7);
}

// Redundant programs still get an entry in Progs, so list indexes match the order of program
// changes in the track and not the audible ones. The repeat at tick 10 is silent but is entry 1,
// which makes the change at tick 25 entry 2.
TEST_F(Analysis, ProgramListAndRedundantPrograms) {
    Tracks({2});
    T(1).Data = {PcEv(0, 2, 40), PcEv(10, 2, 40), NoteEv(20, 2, 60, 100, 10), PcEv(25, 2, 41),
                 NoteEv(30, 2, 62, 100, 10)};
    Io().AnalyzeTracks(0, true);
    const TrackInfoRec& t = T(1);
    EXPECT_TRUE(t.HasProgChange);
    ASSERT_EQ(t.numProgs, 3);
    EXPECT_EQ(t.Progs[0].DefPreset, 40);
    EXPECT_EQ(t.Progs[2].DefPreset, 41);
    EXPECT_EQ(t.Progs[2].When, 25);
    EXPECT_EQ(t.Progs[2].ArrPreset, 41);
    EXPECT_FALSE(t.Data[0].Silent);
    EXPECT_TRUE(t.Data[1].Silent);
    EXPECT_FALSE(t.Data[3].Silent);
    EXPECT_EQ(t.Data[3].Pointr, 2u);
    // The first note starts at tick 20, so the latest change before it is the one at tick 10, even
    // though that event is silent.
    EXPECT_EQ(t.currProg, 1); // the program in force at the first note
    EXPECT_EQ(t.DefPreset, 40);
}

// A tempo that differs by only one microsecond per beat, 500001 after 500000, counts as a repeat,
// while 400000 does not. Bends are compared by value: 100 after 100 is silent, -100 is not.
TEST_F(Analysis, BendsAndTempiRepeatedAreSilent) {
    Tracks({0});
    T(1).Data = {PcEv(0, 0, 1),      TempoEv(0, 500000),      TempoEv(1, 500001),
                 TempoEv(2, 400000), BendEv(0, 0, 100),       BendEv(3, 0, 100),
                 BendEv(4, 0, -100), NoteEv(5, 0, 60, 1, 100)};
    // Brings bends and tempi into tick order, keeping the listed order at equal ticks, which is
    // what the flag positions below rely on.
    std::stable_sort(T(1).Data.begin(), T(1).Data.end(),
                     [](const auto& a, const auto& b) { return a.When < b.When; });
    Io().AnalyzeTracks(0, true);
    std::vector<bool> silent;
    for (const auto& e : T(1).Data)
        silent.push_back(e.Silent);
    // order: program, tempo 0, bend 0, tempo 1, tempo 2, bend 3, bend 4, note
    EXPECT_EQ(silent, (std::vector<bool>{false, false, false, true, false, true, false, false}));
}

// Programs are measured against the start of the last note and tempi against its end. The only
// note starts at 10 and lasts 100 ticks, so a program is late after tick 10 but a tempo only after
// tick 110.
TEST_F(Analysis, LateTempiAndProgramsAreSilent) {
    Tracks({0});
    T(1).Data = {PcEv(0, 0, 1), NoteEv(10, 0, 60, 100, 100), PcEv(50, 0, 2), TempoEv(110, 400000),
                 TempoEv(100, 300000)};
    std::stable_sort(T(1).Data.begin(), T(1).Data.end(),
                     [](const auto& a, const auto& b) { return a.When < b.When; });
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(Io().lastNoteWhen, 10);
    EXPECT_EQ(Io().lastNoteEnd, 110);
    EXPECT_TRUE(T(1).Data[2].Silent);  // program at 50 > last note start
    EXPECT_FALSE(T(1).Data[3].Silent); // tempo at 100
    EXPECT_FALSE(T(1).Data[4].Silent); // tempo at 110, not after the end
    // One tick past the end of the last note is the first position where a tempo is silent.
    T(1).Data.push_back(TempoEv(111, 350000));
    Io().AnalyzeTracks(0, true);
    EXPECT_TRUE(T(1).Data.back().Silent);
}

// DefVol takes the first volume event, 90, and not the later 50. Pan 32 is expected as -32, its
// distance from the centre value 64. The note range spans both tracks, so 50 in track 2 changes
// neither end.
TEST_F(Analysis, CountsVolumePanNotesAndLength) {
    Tracks({0, 1});
    // With 96 ticks per beat, each stretch of 480 ticks is five beats: 5 * 0.5 s + 5 * 0.25 s =
    // 3.75 s, up to the end of the last note at 900 + 60 = 960.
    Io().PPQN = 96;
    T(1).Data = {CcEv(0, 0, 7, 90), CcEv(0, 0, 10, 32), CcEv(1, 0, 7, 50),
                 NoteEv(0, 0, 40, 100, 96), NoteEv(96, 0, 70, 100, 96)};
    T(2).Data = {TempoEv(0, 500000), TempoEv(480, 250000), NoteEv(900, 1, 50, 100, 60)};
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(T(1).DefVol, 90);
    EXPECT_EQ(T(1).DefPan, -32);
    EXPECT_EQ(T(1).NumNotes, 2);
    EXPECT_TRUE(T(1).Play);
    EXPECT_EQ(T(1).Data[0].Trck, 1);
    EXPECT_EQ(T(2).Data[0].Trck, 2);
    EXPECT_EQ(Io().LowNote, 40);
    EXPECT_EQ(Io().HighNote, 70);
    EXPECT_EQ(Io().lastNoteWhen, 900);
    EXPECT_EQ(Io().lastNoteEnd, 960);
    EXPECT_EQ(Io().FullStopWhen, 960);
    EXPECT_TRUE(Logged("lastNoteWhen=900"));
    // 480 ticks at 0.5 s per beat, 480 at 0.25 s per beat
    EXPECT_FLOAT_EQ(Song().SongLengthSec, 3.75f);
}

// A track without channel events has no channel to play on. It also gets no program change, unlike
// a track with notes, so its single meta event stays alone.
TEST_F(Analysis, MetaOnlyTrackHasNoChannelAndDoesNotPlay) {
    Tracks({0, 0});
    T(1).MidiChnl = T(1).DefMidiChnl = -1;
    T(1).Data = {MetaEv(0, 0x01)};
    T(2).Data = {NoteEv(0, 0, 60, 100, 10)};
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(T(1).MidiChnl, -1);
    EXPECT_FALSE(T(1).Play);
    EXPECT_FALSE(T(1).HasProgChange);
    EXPECT_EQ(T(1).Data.size(), 1u);
    T(3).Data.clear();
    // Raises both counts so that the whole-song pass reaches track 3, whose stale channel 4 must
    // be cleared because the track is empty.
    Song().NumMidiTracks = Song().NumTracks = 3;
    T(3).MidiChnl = 4;
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(T(3).MidiChnl, -1);
    EXPECT_EQ(T(3).DefMidiChnl, -1);
}

// A track with notes but no program change first looks for another track on its channel. Track 2
// takes program 40 from track 1, since both use channel 3. Tracks 3 and 4 have no such partner, so
// each gets an event for program 0 inserted at tick 0.
TEST_F(Analysis, BorrowedAndInsertedProgramChanges) {
    Tracks({3, 3, 5, 9});
    T(1).Data = {PcEv(0, 3, 40), NoteEv(0, 3, 60, 100, 10)};
    T(2).Data = {NoteEv(5, 3, 64, 100, 10)};
    T(3).Data = {NoteEv(5, 5, 64, 100, 10)};
    T(4).Data = {NoteEv(5, 9, 36, 100, 10)};
    Io().AnalyzeTracks(0, true);
    EXPECT_TRUE(T(2).HasProgChange);
    ASSERT_EQ(T(2).numProgs, 1);
    EXPECT_EQ(T(2).Progs[0].DefPreset, 40);
    EXPECT_EQ(T(2).DefPreset, 40);
    EXPECT_EQ(T(2).Data.size(), 1u); // borrowed: nothing inserted

    for (int t : {3, 4}) {
        ASSERT_EQ(T(t).Data.size(), 2u);
        // Index 0 is the inserted event, so the original note has moved to index 1.
        const TrackDataRec& pc = T(t).Data[0];
        EXPECT_EQ(pc.Ctrl, kProgramChange);
        EXPECT_EQ(pc.When, 0);
        EXPECT_EQ(pc.Note, 0);
        EXPECT_EQ(pc.Chnl, T(t).DefMidiChnl);
        EXPECT_EQ(pc.Trck, t);
        EXPECT_TRUE(T(t).HasProgChange);
        EXPECT_EQ(T(t).numProgs, 1);
    }
    EXPECT_EQ(T(3).Progs[0].DefBank, 0);
    // A drum track gets bank 128 even when its program change is made up by the analysis.
    EXPECT_EQ(T(4).Progs[0].DefBank, 128);
    EXPECT_EQ(T(4).DefBank, 128);
}

// The duplicate signature at tick 0 is dropped, leaving two entries. A 4/4 bar is 4 * 480 = 1920
// ticks, so the 3/4 part begins at bar 2, and BeatNr runs through the whole song from 1, giving
// beat 5.
TEST_F(Analysis, TimeSignaturesNumberBarsAndBeats) {
    Tracks({0});
    Io().PPQN = 480;
    T(1).Data = {TimeSigEv(0, 4, 2), TimeSigEv(0, 4, 2), TimeSigEv(1920, 3, 2),
                 NoteEv(0, 0, 60, 100, 10)};
    std::stable_sort(T(1).Data.begin(), T(1).Data.end(),
                     [](const auto& a, const auto& b) { return a.When < b.When; });
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(Io().TimeSignature.size(), 2u);
    EXPECT_TRUE(Io().MultipleTimeSignatures);
    EXPECT_EQ(Io().BarSize, 4);
    EXPECT_EQ(Io().BeatSize, 4);
    const TBarsBeats& second = Io().TimeSignature[1];
    EXPECT_EQ(second.BarNr, 2);
    EXPECT_EQ(second.BeatNr, 5);
    EXPECT_EQ(second.BeatsPerBar, 3);
    // Bar 2 has three beats, so bar 3 starts at 1920 + 3 * 480 = 3360. GetBarBeatTick below must
    // turn the same tick back into bar 3, beat 1.
    EXPECT_EQ(Io().GetWhenFromBarBeat(uint16_t{3}, uint16_t{1}), 3360);
    int32_t bar = 0, beat = 0, tick = 0;
    Io().GetBarBeatTick(3360, bar, beat, tick);
    EXPECT_EQ(bar, 3);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(tick, 0);
    EXPECT_EQ(Io().GetBeatsPerBar(1), 4);
    EXPECT_EQ(Io().GetBeatsPerBar(2), 3);
    // The last signature holds for every later bar.
    EXPECT_EQ(Io().GetBeatsPerBar(9), 3);
}

// Bar 1 is cut off after one beat, because the entry at tick 96 starts bar 2 on beat 96 / 96 + 1 =
// 2. Two beats later the entry at tick 288 cuts bar 2 short in the same way and starts bar 3. The
// added entry at tick 0 makes the map cover the song from its beginning.
TEST_F(Analysis, ChangeInsideABarStartsANewBarAndLateFirstEntryIsCopiedToZero) {
    Tracks({0});
    Io().PPQN = 96;
    T(1).Data = {TimeSigEv(96, 4, 2), TimeSigEv(96 * 3, 3, 3)}; // 4/4 at beat 2, 3/8 at beat 4
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(Io().TimeSignature.size(), 3u);
    EXPECT_EQ(Io().TimeSignature[0].When, 0);
    EXPECT_EQ(Io().TimeSignature[1].BeatNr, 2);
    EXPECT_EQ(Io().TimeSignature[1].BarNr, 2);
    EXPECT_EQ(Io().TimeSignature[2].BeatNr, 4);
    EXPECT_EQ(Io().TimeSignature[2].BarNr, 3);
}

// Track 1 has no signatures, so the map comes from track 2, and the 6/8 of track 3 is ignored.
TEST_F(Analysis, TimeSignaturesComeFromTheFirstTrackThatHasThem) {
    Tracks({0, 1, 2});
    T(2).Data = {TimeSigEv(0, 3, 2)};
    T(3).Data = {TimeSigEv(0, 6, 3)};
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(Io().TimeSignature.size(), 1u);
    EXPECT_FALSE(Io().MultipleTimeSignatures);
    EXPECT_EQ(Io().BarSize, 3);
    // analysing the source track again rebuilds the map instead of adding to it
    Io().AnalyzeTracks(2, false);
    EXPECT_EQ(Io().TimeSignature.size(), 1u);
    // Analysing track 3 alone must not let it take over the map from track 2.
    Io().AnalyzeTracks(3, false);
    EXPECT_EQ(Io().BarSize, 3);
}

// The count is of steps backwards, not of all events that move: 10 to 5 and 5 to 0 are two, while
// 5 to 5 is in order.
TEST_F(Analysis, OutOfOrderEventsAreSortedStablyAndPoolsFollow) {
    Tracks({0});
    T(1).Data = {NoteEv(10, 0, 60, 100, 5), MetaEv(5, 0x01, 0), NoteEv(5, 0, 61, 100, 5),
                 NoteEv(0, 0, 62, 100, 5)};
    // The pool entry holds the address of an event inside the vector. Sorting and inserting move
    // the events, so the analysis has to set the address again: the text event goes from index 1
    // to index 2, behind the inserted program change and note 62.
    Io().TextMessages.push_back({"hello", &T(1).Data[1]});
    Io().AnalyzeTracks(0, true);
    EXPECT_TRUE(Logged("There are 2 events in wrong positions in track 1!"));
    std::vector<int> keys;
    for (const auto& e : T(1).Data)
        keys.push_back(e.Ctrl == kMeta ? -1 : e.Note);
    // the inserted program change, then by tick keeping the order of equal ticks
    EXPECT_EQ(keys, (std::vector<int>{0, 62, -1, 61, 60}));
    ASSERT_NE(Io().TextMessages[0].Object, nullptr);
    EXPECT_EQ(Io().TextMessages[0].Object, &T(1).Data[2]);
}

// Everything the analysis derives from one track, for comparing two analyses.
std::vector<int64_t> Derived(const TMidiIO& io, const TrackInfoRec& ti) {
    // Flattens everything into one list so that a single comparison covers it. A different number
    // of signatures or programs shows up as a different length.
    std::vector<int64_t> v = {io.BarSize,     io.BeatSize,     io.MultipleTimeSignatures,
                              io.LowNote,     io.HighNote,     io.lastNoteWhen,
                              io.lastNoteEnd, ti.DefVol,       ti.DefPan,
                              ti.NumNotes,    ti.HasProgChange};
    for (const TBarsBeats& b : io.TimeSignature)
        v.insert(v.end(), {b.When, b.BeatsPerBar, b.BeatLen, b.BarNr, b.BeatNr});
    for (const TProgsRec& p : ti.Progs)
        v.insert(v.end(), {p.When, p.DefBank, p.DefPreset});
    return v;
}

// In the listed order volume 20 at tick 900 comes before volume 90 at tick 10, and the 4/4 of tick
// 1920 before the 3/4 of tick 0. Values kept from a first pass in that order would differ from
// those of the sorted copy.
TEST_F(Analysis, ATrackOutOfOrderIsAnalysedAsItsSortedCopy) {
    // The first events are late: signatures, banks, volume, bends and tempi met before the
    // order check fails must not leave their marks.
    const TrackEvents unsorted = {
        NoteEv(960, 0, 72, 100, 96), TimeSigEv(1920, 4, 2), CcEv(900, 0, 0, 9),
        CcEv(900, 0, 7, 20),         BendEv(900, 0, 100),   TempoEv(900, 400000),
        TimeSigEv(0, 3, 2),          PcEv(0, 0, 7),         CcEv(0, 0, 0, 5),
        CcEv(10, 0, 7, 90),          BendEv(20, 0, 100),    BendEv(30, 0, 100),
        TempoEv(0, 500000),          TempoEv(40, 500000),   PcEv(950, 0, 8),
        NoteEv(100, 0, 60, 100, 96)};
    TrackEvents sorted = unsorted;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.When < b.When; });
    for (const int track : {0, 1}) { // the whole song when it is read, one track after an edit
        // Builds the song anew for each call and returns copies, because the next call overwrites
        // the same track record.
        auto analyse = [&](const TrackEvents& events) {
            SetUp();
            Tracks({0});
            Io().PPQN = 480;
            T(1).Data = events;
            Io().AnalyzeTracks(track, track == 0);
            return std::make_pair(T(1).Data, Derived(Io(), T(1)));
        };
        const auto fromUnsorted = analyse(unsorted);
        const auto fromSorted = analyse(sorted);
        EXPECT_TRUE(fromUnsorted.first == fromSorted.first) << track;
        EXPECT_EQ(fromUnsorted.second, fromSorted.second) << track;
    }
}

// Bad counts the notes outside a scale, and num fits how often the tonic itself sounds: C once, D
// not at all. D is the lowest minor tonic whose scale holds C, E and G. The old key {5, 3} must be
// replaced.
TEST_F(Analysis, KeyDetectionCMajorFromATriad) {
    Tracks({0, 9});
    T(1).Data = {NoteEv(0, 0, 60, 100, 10), NoteEv(1, 0, 64, 100, 10), NoteEv(2, 0, 67, 100, 10)};
    // Note 61 is not in C major, so counting the drums would spoil the result of 0 bad.
    T(2).Data = {NoteEv(0, 9, 61, 100, 10), NoteEv(0, 9, 61, 100, 10)}; // drums do not count
    Io().KeySignature = {5, 3};
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(Io().KeySignature.Key, 0);
    EXPECT_EQ(Io().KeySignature.Mode, 0);
    EXPECT_TRUE(Logged("Best major key = C (0 bad, num=1)"));
    EXPECT_TRUE(Logged("Best lydian key = C (0 bad, num=1)"));
    EXPECT_TRUE(Logged("Best minor key = D (0 bad, num=0)"));
    EXPECT_TRUE(Logged("Best choice = C Major"));
}

// Mode 0 is major and 3 is minor. In the second row A, A, C, E, D fit both D minor and A minor;
// the lower tonic D is the candidate, but A sounds more often than D, so the tie goes to C major.
TEST_F(Analysis, KeyDetectionChoices) {
    struct Case {
        std::vector<uint8_t> keys;
        uint8_t key, mode;
    };
    const std::vector<Case> cases = {
        {{57, 57, 57, 59, 60, 64, 65}, 9, 3}, // tie, A most frequent: A minor
        {{57, 57, 60, 64, 62}, 0, 0},         // tie, lowest minor tonic D not most frequent
        {{60, 63, 67, 68, 70, 60}, 0, 3},     // C Eb G Ab Bb: tie, C minor
        {{60, 61, 62, 63, 64, 65}, 0, 3},     // C minor leaves out 2, the best major 3
        {{60, 62, 64, 66, 71, 69, 67}, 7, 0}, // G major (0 bad) over every minor
    };
    for (const Case& c : cases) {
        SetUp();
        Tracks({0});
        for (size_t i = 0; i < c.keys.size(); ++i)
            T(1).Data.push_back(NoteEv(static_cast<int32_t>(i), 0, c.keys[i], 100, 1));
        Io().AnalyzeTracks(1, false);
        ASSERT_TRUE(Io().GetKeySignature());
        EXPECT_EQ(Io().KeySignature.Key, c.key);
        EXPECT_EQ(Io().KeySignature.Mode, c.mode);
    }
    // A song with only drum notes offers nothing to judge, so the call returns false and the
    // earlier key stays.
    SetUp();
    Tracks({9});
    T(1).Data = {NoteEv(0, 9, 36, 100, 1)};
    Io().KeySignature = {4, 0};
    EXPECT_FALSE(Io().GetKeySignature());
    EXPECT_EQ(Io().KeySignature.Key, 4);
}

TEST_F(Analysis, PresetLookupThroughHooks) {
    Tracks({0});
    T(1).Data = {CcEv(0, 0, 0, 2), PcEv(0, 0, 33), NoteEv(0, 0, 60, 100, 10)};
    // Made-up addresses serve as identities: the test only compares them and never reads through
    // them.
    auto* bank = reinterpret_cast<TSf2Riff*>(0x1000);
    auto* preset = reinterpret_cast<RPresetData*>(0x2000);
    std::vector<std::vector<int>> calls;
    Hooks().Sounds.DefSf2 = [&] { return bank; };
    Hooks().Sounds.Find_Preset = [&](int track, TSf2Riff*& sf2, int ePreset, int eBank, bool, bool,
                                     RPresetData*& found, bool) {
        // The last value tells whether the default bank was handed in. The call expected below is
        // thus track 1, program 33, bank 2, with the default bank.
        calls.push_back({track, ePreset, eBank, sf2 == bank});
        found = preset;
        return 0;
    };
    Hooks().Sounds.Sf2FileName = [&](const TSf2Riff* b) {
        return std::string(b == bank ? "gm.sf2" : "?");
    };
    std::vector<int> buttons;
    Hooks().Views.CreateTrackButtons = [&](int t) { buttons.push_back(t); };
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<int>{1, 33, 2, 1}));
    EXPECT_EQ(T(1).Progs[0].PPreset, preset);
    EXPECT_EQ(T(1).Progs[0].Sf2Orig, "gm.sf2");
    EXPECT_EQ(buttons, std::vector<int>{1});
}

// An arrangement preset follows the file only while it equals the file's own. Entry 0 had 10 for
// both and moves to 12, whereas entry 1 keeps the chosen 90 when its file program goes from 11 to
// 13. The new third event starts with 14 for both.
TEST_F(Analysis, EditAnalysisUpdatesTheProgramList) {
    Tracks({0});
    T(1).Data = {PcEv(0, 0, 10), NoteEv(0, 0, 60, 100, 10), PcEv(20, 0, 11)};
    Io().AnalyzeTracks(0, true);
    T(1).Progs[1].ArrPreset = 90; // chosen in the arrangement
    T(1).Data[0].Note = 12;
    T(1).Data[2].Note = 13;
    T(1).Data.push_back(PcEv(30, 0, 14));
    Io().AnalyzeTracks(1, false);
    ASSERT_EQ(T(1).numProgs, 3);
    EXPECT_EQ(T(1).Progs[0].DefPreset, 12);
    EXPECT_EQ(T(1).Progs[0].ArrPreset, 12);
    EXPECT_EQ(T(1).Progs[1].DefPreset, 13);
    EXPECT_EQ(T(1).Progs[1].ArrPreset, 90);
    EXPECT_EQ(T(1).Progs[2].DefPreset, 14);
    EXPECT_EQ(T(1).Progs[2].ArrPreset, 14);
    EXPECT_EQ(T(1).Progs[2].When, 30);
    // every program change deleted: the list keeps its sounds
    T(1).Data = {NoteEv(0, 0, 60, 100, 10)};
    Io().AnalyzeTracks(1, false);
    EXPECT_EQ(T(1).numProgs, 3);
    EXPECT_FALSE(T(1).HasProgChange);
}

// Track 2 lies beyond the MIDI tracks and has no events, so its program list comes from its
// parent. The existing entry keeps its own sound 77 and only learns the parent's 5; the missing
// second entry is created with 6.
TEST_F(Analysis, LayerTracksCopyTheirParentsPrograms) {
    Tracks({0});
    Song().NumTracks = 2;
    T(2).ParentTrack = 1;
    T(2).Progs.resize(1);
    T(2).Progs[0].When = 0;
    T(2).Progs[0].ArrPreset = 77;
    T(1).Data = {PcEv(0, 0, 5), NoteEv(0, 0, 60, 100, 10), PcEv(40, 0, 6)};
    std::vector<int> buttons;
    Hooks().Views.CreateTrackButtons = [&](int t) { buttons.push_back(t); };
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(T(2).numProgs, 2);
    EXPECT_EQ(T(2).Progs[0].DefPreset, 5);
    EXPECT_EQ(T(2).Progs[0].ArrPreset, 77);
    EXPECT_EQ(T(2).Progs[1].ArrPreset, 6);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), 2), buttons.end());
}

// The tracks live in the shared Song(), so another TMidiIO analyses the same records, as NumNotes
// shows. It must leave the windows alone, since they display the song held by Io().
TEST_F(Analysis, WindowHooksOnlyForTheSongObject) {
    Tracks({0});
    T(1).Data = {NoteEv(0, 0, 60, 100, 10)};
    int redraws = 0, buttons = 0;
    Hooks().Views.UpdateAllNotes = [&] { ++redraws; };
    Hooks().Views.CreateTrackButtons = [&](int) { ++buttons; };
    TMidiIO other; // e.g. an arrangement read into an object of its own
    other.AnalyzeTracks(0, true);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(T(1).NumNotes, 1);
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(buttons, 1);
}

TEST_F(Analysis, StatusTextAndPreviewPercussion) {
    // Made before the analysis so that it receives the status texts.
    ScriptedUi ui;
    Tracks({0, 1});
    T(1).Data = {NoteEv(0, 0, 60, 100, 10)};
    T(2).Data = {NoteEv(0, 1, 60, 100, 10)};
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(ui.status,
              (std::vector<std::string>{"Analyzing tracks ... 1", "Analyzing tracks ... 2"}));
    EXPECT_EQ(ui.processed, 2);

    // In preview mode the percussion option overrides the track's own channel 0 and with it the
    // bank.
    Io().ForPreview = true;
    Options().IsPercussionTrack = true;
    Io().AnalyzeTracks(0, true);
    EXPECT_EQ(T(1).MidiChnl, 9);
    EXPECT_EQ(T(1).Progs[0].DefBank, 128);
}

} // namespace
} // namespace tv::test
