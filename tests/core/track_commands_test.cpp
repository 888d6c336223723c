// The track table commands without windows: key ranges, free channels, where a new track goes,
// its filtered copy, deletion with layers and the tempo question, channel moves and the
// program-change event.
#include "core/channel_change.h"
#include "core/document_host.h"
#include "core/key_ranges.h"
#include "core/layer_tracks.h"
#include "core/track_delete.h"
#include "core/track_insert.h"
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Reversed ends are swapped, a missing or unreadable upper end becomes 127, a missing lower end 0,
// and larger numbers are held at 127, even ones too long for an integer. Spaces are dropped inside
// numbers too, so " 1 2 - 3 " reads as 12-3 and gives 3 to 12.
TEST(ParseKeyRanges, ReadsTheCopyNotesText) {
    using R = std::vector<KeyRange>;
    const struct {
        const char* text;
        R want;
    } cases[] = {
        {"36-40, 60", {{36, 40}, {60, 60}}},
        {"40-36", {{36, 40}}},
        {"60-", {{60, 127}}},
        {"60-x", {{60, 127}}},
        {"-40", {{0, 40}}},
        {"200", {{127, 127}}},
        {"99999999999999999999999", {{127, 127}}},
        {"x, ,,", {}},
        {" 1 2 - 3 ", {{3, 12}}},
        {"0-127", {{0, 127}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeyRanges(c.text), c.want) << c.text;
    // The text is needed beside the ranges: an empty text means every key, while "x" also yields
    // no ranges but copies no notes. Only a single full range counts as all, so "0-127,5" does
    // not.
    EXPECT_TRUE(CopiesAllKeys("", {}));
    EXPECT_TRUE(CopiesAllKeys("0-200", ParseKeyRanges("0-200")));
    EXPECT_FALSE(CopiesAllKeys("x", ParseKeyRanges("x")));
    EXPECT_FALSE(CopiesAllKeys("0-127,5", ParseKeyRanges("0-127,5")));
}

// The commands run without an analysis, so tests fill in by hand fields such as NumNotes and Progs
// that AnalyzeTracks would otherwise set.
class TrackCommandsTest : public SongTest {
protected:
    ScriptedUi ui;
    // A MIDI track with notes at keys on its channel (none: no notes).
    void Notes(int t, std::initializer_list<uint8_t> keys) {
        // Uses the track's channel, so Tracks has to run first. Events are appended but NumNotes
        // is set to this call's count, so call it once per track.
        for (uint8_t k : keys)
            T(t).Data.push_back(NoteEv(0, T(t).DefMidiChnl, k, 100, 10));
        T(t).NumNotes = int(keys.size());
    }
};

// Slot 0 covers channels 0 to 15, slot 1 starts at 16 and slot 2 at 32. Channel 9 is given only
// for percussion: with 0 to 8 taken a normal track gets 10, and when only 9 is left it gets -1.
TEST_F(TrackCommandsTest, NextFreeChannelBySlot) {
    const struct {
        std::vector<int8_t> midi;
        int slot;
        bool percussion;
        int want;
    } cases[] = {
        {{0, 1, 2}, 0, false, 3},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, false, 10},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, true, 9},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}, 0, false, -1},
        {{16, 17}, 1, false, 18},
        {{40}, 1, false, 16}, // a MIDI track's channel above 31 takes no slot-1 channel
    };
    for (const auto& c : cases) {
        SetUp();
        int t = 0;
        for (int8_t ch : c.midi)
            ++t, T(t).MidiChnl = T(t).DefMidiChnl = ch;
        Song().NumMidiTracks = Song().NumTracks = t;
        EXPECT_EQ(GetNextFreeMidiChnl(c.slot, c.percussion), c.want) << c.slot << " " << t;
    }
    // Slot 2 counts only the tracks after the MIDI tracks.
    SetUp();
    Tracks({32, 1});
    T(3).MidiChnl = 32;
    T(4).MidiChnl = 33;
    Song().NumTracks = 4;
    EXPECT_EQ(GetNextFreeMidiChnl(2), 34);
}

// Track 2 is the last with notes, so the new track becomes 3 and the old track 3 becomes 4. The
// layers move from 4 and 5 to 5 and 6, and only a ParentTrack at or behind the insertion point is
// raised, here from 3 to 4.
TEST_F(TrackCommandsTest, NewTrackGoesAfterTheLastTrackWithNotesAndLayersFollowTheirParent) {
    Tracks({0, 1, 2});
    Notes(1, {60});
    Notes(2, {61});
    // A layer of track 3 (without notes) and one of track 2.
    T(4).ParentTrack = 3, T(4).MidiChnl = 32;
    T(5).ParentTrack = 2, T(5).MidiChnl = 33;
    Song().NumTracks = 5;
    T(3).TrName = "three";
    EXPECT_EQ(InsertMidiTrackEntry(), 3);
    EXPECT_EQ(Song().NumMidiTracks, 4);
    EXPECT_EQ(Song().NumTracks, 6);
    EXPECT_EQ(T(3).TrName, "Track 3");
    EXPECT_EQ(T(4).TrName, "three");
    EXPECT_EQ(T(4).OrigTrack, 4);
    EXPECT_EQ(T(5).ParentTrack, 4); // moved with its parent
    EXPECT_EQ(T(6).ParentTrack, 2); // its parent stayed
    // Without notes anywhere the track goes after the last MIDI track.
    SetUp();
    Tracks({0, 1});
    EXPECT_EQ(InsertMidiTrackEntry(), 3);
}

TEST_F(TrackCommandsTest, CopyKeepsControllersAndOnlyTheNotesInTheRanges) {
    Tracks({2});
    Notes(1, {35, 36, 40, 41, 60, 61});
    T(1).Data.push_back(Ev(5, kController, 2, 7, 90));
    T(1).Data.push_back(Ev(6, kProgramChange, 2, 5, 0));
    const int n = InsertMidiTrackEntry();
    ASSERT_EQ(n, 2);
    CopyTrackRecord(1, n);
    // The channel is chosen before the events are copied, because the copies take the new track's
    // channel. Track 1 uses channel 2, so 0 is free.
    EXPECT_EQ(GiveNewTrackChannel(n, false), 0);
    // Both ends of a range belong to it: 36 and 40 are copied, 35 and 41 are not. The controller
    // and the program change pass whatever the ranges are.
    CopyTrackEvents(1, n, false, ParseKeyRanges("36-40, 60"));
    std::vector<int> keys;
    int others = 0;
    for (const TrackDataRec& ev : T(n).Data) {
        EXPECT_EQ(ev.Chnl, 0);
        if (ev.Ctrl == kNoteOn)
            keys.push_back(ev.Note);
        else
            ++others;
    }
    EXPECT_EQ(keys, (std::vector<int>{36, 40, 60}));
    EXPECT_EQ(others, 2);
    EXPECT_EQ(T(n).NumNotes, 3);
    EXPECT_EQ(T(n).TrName, "2: copy of 1");
}

// With all sixteen channels taken the user gets a message, but the new track is still made and
// shares channel 0.
TEST_F(TrackCommandsTest, FullFirstSlotGivesTheMessageAndChannelZero) {
    Tracks({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    const int n = InsertMidiTrackEntry();
    EXPECT_EQ(GiveNewTrackChannel(n, true), 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoFreeChannelText});
    // An empty track gets a program change and two controllers, for volume 100 and for pan 64, the
    // centre. Note holds the controller number and Vel its value.
    AddEmptyTrackEvents(n, 5);
    ASSERT_EQ(T(n).Data.size(), 3u);
    EXPECT_EQ(T(n).Data[0].Ctrl, kProgramChange);
    EXPECT_EQ(T(n).Data[0].Note, 5);
    EXPECT_EQ(T(n).Data[1].Vel, 100);
    EXPECT_EQ(T(n).Data[2].Note, 10);
    EXPECT_EQ(T(n).Data[2].Vel, 64);
}

// A drum layer gets 9 + 16 = 25 instead of a channel from 32 up.
TEST_F(TrackCommandsTest, LayerOfADrumTrackTakes25AndNoneWhenLayerChannelsAreFull) {
    Tracks({9, 1});
    EXPECT_EQ(AddLayerTrack(1, HeadlessDocumentHost()), 3);
    EXPECT_EQ(T(3).MidiChnl, 25);
    EXPECT_EQ(T(3).ParentTrack, 1);
    EXPECT_EQ(T(3).TrName, "Layer for track 1");
    // A layer of a layer belongs to the parent.
    EXPECT_EQ(AddLayerTrack(3, HeadlessDocumentHost()), 4);
    EXPECT_EQ(T(4).ParentTrack, 1);
    SetUp();
    Tracks({0});
    // Takes all 32 layer channels, so the next layer must be refused with 0 and without adding a
    // track.
    for (int c = 32; c <= 63; ++c) {
        const int t = ++Song().NumTracks;
        T(t).MidiChnl = int8_t(c);
        T(t).ParentTrack = 1;
    }
    const int before = Song().NumTracks;
    EXPECT_EQ(AddLayerTrack(1, HeadlessDocumentHost()), 0);
    EXPECT_EQ(Song().NumTracks, before);
}

// Only track 3 holds a tempo event, so the question is asked for it alone. It has to come before
// anything is freed, or cancelling could not leave the song whole.
TEST_F(TrackCommandsTest, DeletingAParentTakesItsLayersAndCancelKeepsEverything) {
    Tracks({0, 1, 2});
    T(4).ParentTrack = 1, T(4).MidiChnl = 32;
    T(5).ParentTrack = 3, T(5).MidiChnl = 33;
    Song().NumTracks = 5;
    T(1).Selected = true;
    T(3).Data.push_back(Ev(0, kMeta, -1, 0x51, 0));
    T(3).Selected = true;
    std::vector<int> asked, freed;
    auto ask = [&](int t) {
        asked.push_back(t);
        return KeepTempoTrack::CancelAll;
    };
    auto free = [&](int t) { freed.push_back(t); };
    EXPECT_TRUE(DeleteSelectedTracks(ask, free).Cancelled);
    EXPECT_EQ(asked, std::vector<int>{3});
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(Song().NumTracks, 5);
    // Keep the tempo track: track 1 and its layer go, the tempo track's layer goes too.
    const TrackDeletion d = DeleteSelectedTracks([](int) { return KeepTempoTrack::Keep; }, free);
    EXPECT_TRUE(d.Deleted && d.MidiChanged);
    // These are the numbers before the deletion. Tracks 2 and 3 remain and close up to 1 and 2,
    // and the record behind them is reset.
    EXPECT_EQ(freed, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(Song().NumTracks, 2);
    EXPECT_EQ(Song().NumMidiTracks, 2);
    EXPECT_EQ(T(1).MidiChnl, 1);
    EXPECT_EQ(T(2).MidiChnl, 2);
    EXPECT_EQ(T(2).OrigTrack, 2);
    EXPECT_EQ(T(3).MidiChnl, -1);
}

// Removing a layer moves no MIDI track, so the later layer slides from 4 to 3 while its
// ParentTrack stays 2.
TEST_F(TrackCommandsTest, DeletingOnlyALayerKeepsTheParentAndRenumbersLaterLayers) {
    Tracks({0, 1});
    T(3).ParentTrack = 1, T(3).MidiChnl = 32;
    T(4).ParentTrack = 2, T(4).MidiChnl = 33;
    Song().NumTracks = 4;
    T(3).Selected = true;
    const TrackDeletion d =
        DeleteSelectedTracks([](int) { return KeepTempoTrack::Delete; }, [](int) {});
    EXPECT_FALSE(d.MidiChanged);
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(T(3).MidiChnl, 33);
    EXPECT_EQ(T(3).ParentTrack, 2);
}

// A first-slot channel is written into the events, except meta events, which keep -1. Channel 20
// is in the second slot, so only MidiChnl changes, and the events and DefMidiChnl stay at 5. The
// result tells whether the events were changed.
TEST_F(TrackCommandsTest, FirstSlotChannelMovesEventsSecondSlotOnlyTheTrack) {
    Tracks({2, 3});
    Notes(1, {60, 61});
    T(1).Data.push_back(Ev(0, kMeta, -1, 3, 0));
    EXPECT_EQ(OtherTracksOnChannel(2, 2), 1);
    EXPECT_EQ(CombineChannelsQuestion(1), "There already exists one other track for this "
                                          "channel. Are you sure you want to combine these "
                                          "tracks?");
    EXPECT_TRUE(MoveTrackChannel(1, 5));
    EXPECT_EQ(T(1).DefMidiChnl, 5);
    EXPECT_EQ(T(1).Data[0].Chnl, 5);
    EXPECT_EQ(T(1).Data[2].Chnl, -1);
    EXPECT_FALSE(MoveTrackChannel(1, 20));
    EXPECT_EQ(T(1).MidiChnl, 20);
    EXPECT_EQ(T(1).DefMidiChnl, 5);
    EXPECT_EQ(T(1).Data[1].Chnl, 5);
}

// The first call finds no program change and inserts one, returning true. The second finds that
// event and changes it from 33 to 40, returning false, so repeated choices do not pile up events.
TEST_F(TrackCommandsTest, ProgramChangesTheEventOfTheCurrentProgramOrInsertsOneAtTickZero) {
    Tracks({4});
    T(1).Progs.resize(1);
    T(1).numProgs = 1;
    Notes(1, {60});
    T(1).Data[0].When = 0;
    EXPECT_TRUE(SetTrackProgram(1, 33));
    ASSERT_EQ(T(1).Data.size(), 2u);
    EXPECT_EQ(T(1).Data[1].Ctrl, kProgramChange); // after the note of the same tick
    EXPECT_EQ(T(1).Data[1].Note, 33);
    EXPECT_EQ(T(1).Data[1].Chnl, 4);
    EXPECT_FALSE(SetTrackProgram(1, 40));
    EXPECT_EQ(T(1).Data.size(), 2u);
    EXPECT_EQ(T(1).Data[1].Note, 40);
    EXPECT_EQ(T(1).DefPreset, 40);
    EXPECT_EQ(T(1).Progs[0].ArrPreset, 40);
}

} // namespace
} // namespace tv::test
