// Adding a second MIDI file to the song: the read beside the song, the first note, the
// placement, time order, transposition and what the song keeps.
#include "core/song.h"
#include "core/song_merge.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"

#include "song_fixture.h"

#include <fstream>
#include <functional>

namespace tv::test {
namespace {

// 384 ticks, the unit for all positions below.
constexpr int kBar = 4 * 96; // 4/4 at 96 ticks per quarter

std::string WriteSmf(const std::string& name, const std::vector<SmfTrack>& tracks) {
    const std::string path = TempPath(name);
    const Bytes bytes = SmfFile(1, 96, tracks);
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Each note lasts 96 ticks, and the next delta counts from its end. {0, 70} and {0, 71} therefore
// start at ticks 0 and 96.
SmfTrack Notes(int chnl, std::initializer_list<std::pair<uint32_t, int>> deltaKeys) {
    SmfTrack t;
    for (auto [delta, key] : deltaKeys)
        t.NoteOn(delta, chnl, key, 100).NoteOff(96, chnl, key);
    return t.EndOfTrack();
}

class SongMergeTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        // The base class does not reset the tempo, so a value from another test could remain.
        // 500000 is 120 beats per minute.
        Song().CurrentTempo = 500000;
    }
    // The current song: tracks on channels 0 and 9, two bars of notes.
    void OpenFirst(int tracks = 2) {
        // The second delta is 768 - 96 = 672. Counted from the end of the first note at 96, it
        // puts the second note at 768, the start of bar 3.
        std::vector<SmfTrack> list{Notes(0, {{0, 60}, {2 * kBar - 96, 62}})};
        if (tracks > 1) list.push_back(Notes(9, {{0, 36}}));
        if (tracks > 2) list.push_back(Notes(1, {{0, 40}}));
        ASSERT_TRUE(Io().ReadFile(WriteSmf("first.mid", list), true));
        // The merge and the dialog use values of this analysis, such as the song's end in
        // FullStopWhen.
        Io().AnalyzeTracks(0, true);
    }
    // Returns copies, so the lists stay usable after a merge has rebuilt the track's events.
    std::vector<TrackDataRec> NotesOf(int track) {
        std::vector<TrackDataRec> notes;
        for (const TrackDataRec& e : T(track).Data)
            if (e.Ctrl == kNoteOn) notes.push_back(e);
        return notes;
    }
    ScriptedUi ui;
};

TEST_F(SongMergeTest, ReadingBesideTheSongKeepsLayerAndAudioTracks) {
    OpenFirst();
    // A layer track and an audio track behind the MIDI tracks.
    Song().NumTracks = 4;
    T(3).TrName = "Layer";
    T(3).ParentTrack = 1;
    T(3).MidiChnl = 32;
    T(4).TrName = "Audio";
    const TrackEvents before = T(1).Data;
    // The second file has three tracks and the song two MIDI tracks. Reading into the global table
    // would overwrite the layer in track 3.
    std::optional<SecondSong> second = ReadSecondSong(
        WriteSmf("second.mid", {Notes(0, {{0, 70}}), Notes(1, {{0, 71}}), Notes(2, {{0, 72}})}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Tracks.size(), 3u);
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(T(3).TrName, "Layer");
    EXPECT_EQ(T(3).ParentTrack, 1);
    EXPECT_EQ(T(4).TrName, "Audio");
    EXPECT_EQ(T(1).Data, before);
    // Merging must not reach the layer and audio tracks behind the MIDI tracks either.
    MergeSecondSong(*second, 2, {.Offset = 0, .Transpose = 0});
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(T(3).TrName, "Layer");
}

TEST_F(SongMergeTest, UnreadableFileLeavesTheSongAsItWas) {
    OpenFirst();
    const TrackEvents before = T(1).Data;
    const std::string path = TempPath("broken.mid");
    std::ofstream(path) << "MThd but not really";
    // Both a damaged and a missing file give an empty result, so callers must test it before use.
    EXPECT_FALSE(ReadSecondSong(path));
    EXPECT_FALSE(ReadSecondSong(TempPath("missing.mid")));
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(T(1).Data, before);
}

TEST_F(SongMergeTest, DefaultPositionAppendsAtTheSongsEnd) {
    OpenFirst();
    const int32_t end = Io().FullStopWhen;
    // 768 + 96 = 864 ticks.
    ASSERT_EQ(end, 2 * kBar + 96); // the end of the last note
    std::optional<SecondSong> second =
        ReadSecondSong(WriteSmf("second.mid", {Notes(0, {{0, 70}, {0, 71}})}));
    ASSERT_TRUE(second);
    const std::optional<int32_t> first = FirstNoteTick(*second, 1);
    ASSERT_EQ(first, 0);
    const ConcatDialogSetup setup = PrepareConcatDialog(*second, *first);
    // 864 is two full bars of 384 plus 96, so the position is bar 3, beat 2, tick 0.
    EXPECT_EQ(setup.Bar, 3);
    EXPECT_EQ(setup.Beat, 2);
    EXPECT_EQ(setup.Tick, 0);
    // The first note is already at tick 0, so there is nothing to align.
    EXPECT_FALSE(setup.AlignEnabled);
    EXPECT_EQ(setup.FirstNoteText, "First note found at 001:01:000");
    ConcatChoice choice;
    choice.Bar = setup.Bar, choice.Beat = setup.Beat, choice.Tick = setup.Tick;
    MergeSecondSong(*second, 1, PlacementOf(choice, *first));
    const auto notes = NotesOf(1);
    ASSERT_EQ(notes.size(), 4u);
    // The song's own two notes come first, so the added ones start at index 2.
    EXPECT_EQ(notes[2].When, end);
    EXPECT_EQ(notes[2].Note, 70);
    EXPECT_EQ(notes[3].When, end + 96);
    // Two more notes of 96 ticks move the end from 864 to 1056, which requires a new analysis
    // after the merge.
    EXPECT_EQ(Io().FullStopWhen, end + 2 * 96); // re-analysed
    EXPECT_TRUE(std::is_sorted(T(1).Data.begin(), T(1).Data.end(),
                               [](const auto& a, const auto& b) { return a.When < b.When; }));
}

TEST_F(SongMergeTest, AlignPutsTheFirstNoteOnThePositionWithEarlierEventsBefore) {
    OpenFirst();
    SmfTrack t;
    // These events lie two bars before the first note and have to keep that distance when the note
    // is aligned.
    t.Tempo(0, 400000).Program(0, 0, 5).Text(0, 1, "second song");
    t.NoteOn(2 * kBar, 0, 64, 100).NoteOff(96, 0, 64).EndOfTrack();
    std::optional<SecondSong> second = ReadSecondSong(WriteSmf("aligned.mid", {t}));
    ASSERT_TRUE(second);
    const std::optional<int32_t> first = FirstNoteTick(*second, 1);
    ASSERT_EQ(first, 2 * kBar);
    const ConcatDialogSetup setup = PrepareConcatDialog(*second, *first);
    EXPECT_TRUE(setup.AlignEnabled);
    EXPECT_EQ(setup.FirstNoteText, "First note found at 003:01:000");
    ConcatChoice choice;
    choice.Bar = 4, choice.Beat = 2, choice.Align = true;
    // Bar 4, beat 2 is 3 * 384 + 96 = 1248. The first note is at 768, so everything moves by 480.
    const int32_t position = 3 * kBar + 96;
    MergeSecondSong(*second, 1, PlacementOf(choice, *first));
    const auto notes = NotesOf(1);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2].When, position);
    EXPECT_EQ(notes[2].Note, 64);
    int texts = 0;
    for (const TrackDataRec& e : T(1).Data) {
        if (e.Ctrl == kProgramChange && e.Note == 5) {
            // The program change was at tick 0 and is now at 1248 - 768 = 480.
            EXPECT_EQ(e.When, position - 2 * kBar);
        }
        if (e.Ctrl == kMeta && e.Note == 1) {
            ++texts;
            EXPECT_EQ(Io().GetMessage(e.Pointr), "second song"); // moved into the song's pool
        }
    }
    // Makes sure that the check in the loop ran, and that the text was not added twice.
    EXPECT_EQ(texts, 1);
}

TEST_F(SongMergeTest, AlignBeforeTheFirstNoteKeepsTicksAtZeroOrMore) {
    OpenFirst();
    SmfTrack t;
    t.Program(0, 0, 5).NoteOn(2 * kBar, 0, 64, 100).NoteOff(96, 0, 64).EndOfTrack();
    std::optional<SecondSong> second = ReadSecondSong(WriteSmf("early.mid", {t}));
    ASSERT_TRUE(second);
    ConcatChoice choice; // bar 1, beat 1: the program change would land two bars before 0
    choice.Align = true;
    // Aligning the note at 768 with tick 0 moves everything by -768. The program change at tick 0
    // would become negative and has to be held at 0.
    MergeSecondSong(*second, 1, PlacementOf(choice, 2 * kBar));
    for (const TrackDataRec& e : T(1).Data)
        EXPECT_GE(e.When, 0);
}

TEST_F(SongMergeTest, TransposeSkipsTheDrumChannelAndNotesOutOfRange) {
    OpenFirst();
    std::optional<SecondSong> second = ReadSecondSong(
        WriteSmf("transpose.mid", {Notes(0, {{0, 60}, {0, 120}}), Notes(9, {{0, 36}})}));
    ASSERT_TRUE(second);
    // 60 becomes 72. 120 + 12 would be 132, above the highest key 127, so that note stays as it
    // is. Key 36 on channel 9 selects a drum and is not moved.
    MergeSecondSong(*second, 2, {.Offset = 4 * kBar, .Transpose = 12});
    const auto melodic = NotesOf(1);
    ASSERT_EQ(melodic.size(), 4u);
    EXPECT_EQ(melodic[2].Note, 72);
    EXPECT_EQ(melodic[3].Note, 120);
    const auto drums = NotesOf(2);
    ASSERT_EQ(drums.size(), 2u);
    EXPECT_EQ(drums[1].Note, 36);
    EXPECT_EQ(drums[1].When, 4 * kBar);
}

TEST_F(SongMergeTest, FewerTracksKeepTheExtraTracks) {
    OpenFirst(3);
    // The analysis after the merge may mark events anew; the events themselves stay.
    const auto second2 = NotesOf(2), third = NotesOf(3);
    std::optional<SecondSong> second = ReadSecondSong(WriteSmf("one.mid", {Notes(0, {{0, 70}})}));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->Tracks.size(), 1u);
    // Only track 1 has a partner in the second file. It gets one note beside its own two, and
    // tracks 2 and 3 keep their notes.
    MergeSecondSong(*second, 1, {.Offset = 0, .Transpose = 0});
    EXPECT_EQ(NotesOf(1).size(), 3u);
    EXPECT_EQ(NotesOf(2), second2);
    EXPECT_EQ(NotesOf(3), third);
    EXPECT_EQ(T(2).Data.size(), 2u);
    EXPECT_EQ(Song().NumMidiTracks, 3);
}

TEST_F(SongMergeTest, FileWithoutNotesHasNoFirstNote) {
    OpenFirst();
    SmfTrack t;
    t.Tempo(0, 400000).EndOfTrack();
    std::optional<SecondSong> second = ReadSecondSong(WriteSmf("silent.mid", {t}));
    ASSERT_TRUE(second);
    // The result is empty, not 0, because 0 is a valid position of a first note.
    EXPECT_FALSE(FirstNoteTick(*second, 1));
}

TEST_F(SongMergeTest, KeysAreNamedForTheDialog) {
    OpenFirst();
    Io().KeySignature = {0, 0};
    std::optional<SecondSong> second = ReadSecondSong(WriteSmf("key.mid", {Notes(0, {{0, 57}})}));
    ASSERT_TRUE(second);
    // The second song has a TMidiIO of its own, so the keys can be set separately. Neither file
    // holds a key signature, hence the values by hand: key 0 with mode 0 is named C Maj, key 9
    // with mode 3 A Min.
    second->Io->KeySignature = {9, 3};
    const ConcatDialogSetup setup = PrepareConcatDialog(*second, 0);
    EXPECT_EQ(setup.FirstKeyText, "First: C Maj");
    EXPECT_EQ(setup.SecondKeyText, "Second: A Min");
    EXPECT_EQ(setup.SecondMode, "Min");
}

TEST_F(SongMergeTest, LyricsFollowTheMergedTrack) {
    SmfTrack t;
    // The six syllables fall inside one long note, at ticks 528 to 768 in steps of 48.
    t.NoteOn(480, 0, 60, 100);
    for (int i = 0; i < 6; ++i)
        t.Text(48, 5, "la" + std::to_string(i));
    t.NoteOff(48, 0, 60).EndOfTrack();
    ASSERT_TRUE(Io().ReadFile(WriteSmf("lyrics.mid", {t}), true));
    Io().AnalyzeTracks(0, true);
    ASSERT_EQ(Io().LyricsText.size(), 6u);
    std::optional<SecondSong> second =
        ReadSecondSong(WriteSmf("second.mid", {Notes(0, {{0, 70}, {0, 71}, {0, 72}})}));
    ASSERT_TRUE(second);
    MergeSecondSong(*second, 1, {.Offset = 0, .Transpose = 0});
    // The merge rebuilt track 1's array: the karaoke entries name the events in the new one.
    const TrackEvents& data = T(1).Data;
    for (size_t i = 0; i < Io().LyricsText.size(); ++i) {
        const TPoolText& entry = Io().LyricsText[i];
        SCOPED_TRACE(entry.Text);
        // std::less orders pointers even when they belong to different arrays, where the built-in
        // operator promises nothing. The range is asserted first, because the lines below read
        // through the pointer.
        ASSERT_TRUE(std::less_equal<>()(data.data(), entry.Object) &&
                    std::less<>()(entry.Object, data.data() + data.size()));
        // Being inside the array is not enough: type 5 marks a lyric event, and the text shows
        // that each entry still names its own syllable.
        EXPECT_EQ(entry.Object->Note, 5);
        EXPECT_EQ(Io().GetMessage(entry.Object->Pointr), "la" + std::to_string(i));
    }
}

} // namespace
} // namespace tv::test
