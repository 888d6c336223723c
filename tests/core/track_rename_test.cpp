// Renaming tracks: the revert choices, the one track-name event of a renamed MIDI track, and
// layer tracks; events inserted in time order.
#include "core/time_ordered_insert.h"
#include "core/track_rename.h"

#include "song_fixture.h"

#include <algorithm>

namespace tv::test {
namespace {

// Each test starts with three tracks on channels 0 to 2 and a layer as track 4. TrName equals
// TrName0 everywhere, so no track counts as renamed until a test changes TrName alone.
class TrackRenameTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        Tracks({0, 1, 2});
        for (int t = 1; t <= 3; ++t)
            T(t).TrName = T(t).TrName0 = "Orig " + std::to_string(t);
        // Two events at tick 0 and one at tick 96 give a new tick 0 event a single right place,
        // index 2.
        T(1).Data = {PcEv(0, 0, 5), NoteEv(0, 0, 60, 100, 96), NoteEv(96, 0, 62, 100, 96)};
        // Track 4 is a layer of track 1.
        Song().NumTracks = 4;
        T(4).TrName = T(4).TrName0 = "Layer";
        T(4).ParentTrack = 1;
        // Channel 32 lies outside the 0 to 15 that a MIDI message can address.
        T(4).MidiChnl = 32;
    }
    // Meta type 3 is the track name in a standard MIDI file, and Note holds the type here. Only
    // the number of such events is counted, not their text.
    int NameEvents(int track) {
        return int(
            std::count_if(T(track).Data.begin(), T(track).Data.end(),
                          [](const TrackDataRec& e) { return e.Ctrl == kMeta && e.Note == 3; }));
    }
};

TEST_F(TrackRenameTest, NewNameInsertsOneNameEventAtTickZeroOnlyOnce) {
    TrackRenameResult r = ApplyTrackRename(1, {.Text = "Piano"});
    EXPECT_TRUE(r.Renamed);
    EXPECT_TRUE(r.MidiTrackRenamed);
    EXPECT_TRUE(r.NameEventInserted);
    EXPECT_FALSE(r.LayerRenamed);
    EXPECT_EQ(T(1).TrName, "Piano");
    // An assertion rather than an expectation, because the lines below index Data[2] and Data[3],
    // which need the inserted fourth event.
    ASSERT_EQ(NameEvents(1), 1);
    // Behind the events already at tick 0, before the later ones.
    EXPECT_EQ(T(1).Data[2].Ctrl, kMeta);
    EXPECT_EQ(T(1).Data[2].When, 0);
    EXPECT_EQ(T(1).Data[2].Chnl, 0);
    EXPECT_EQ(T(1).Data[3].When, 96);

    // The track already has a name event, so the second rename changes TrName and the count stays
    // at 1.
    r = ApplyTrackRename(1, {.Text = "Grand piano"});
    EXPECT_TRUE(r.Renamed);
    EXPECT_FALSE(r.NameEventInserted);
    EXPECT_EQ(NameEvents(1), 1);
}

TEST_F(TrackRenameTest, SameTextChangesNothing) {
    // A full copy, so that a change to any compared field would show, not just a different number
    // of events.
    const TrackEvents before = T(1).Data;
    const TrackRenameResult r = ApplyTrackRename(1, {.Text = "Orig 1"});
    EXPECT_FALSE(r.Renamed);
    EXPECT_FALSE(r.NameEventInserted);
    EXPECT_EQ(T(1).Data, before);
}

TEST_F(TrackRenameTest, RevertChoicesFollowTheNames) {
    EXPECT_FALSE(CanRevertTrackName(1));
    EXPECT_FALSE(CanRevertAllTrackNames(1));
    T(2).TrName = "Bass";
    EXPECT_FALSE(CanRevertTrackName(1));
    EXPECT_TRUE(CanRevertAllTrackNames(1)); // another MIDI track was renamed
    EXPECT_TRUE(CanRevertTrackName(2));
    EXPECT_FALSE(CanRevertAllTrackNames(2)); // only itself
    T(4).TrName = "Pad";
    // Its name does differ from TrName0, so the refusal comes from its being a layer. The next
    // line also holds although track 2 is still renamed.
    EXPECT_FALSE(CanRevertTrackName(4)); // layer tracks are never reverted
    EXPECT_FALSE(CanRevertAllTrackNames(4));
    // Track numbers run from 1 to 4 here, so 0 and 5 are the nearest ones outside the range.
    EXPECT_FALSE(CanRevertTrackName(0));
    EXPECT_FALSE(CanRevertTrackName(5));
}

TEST_F(TrackRenameTest, RevertForAllTracksRestoresNamesWithoutEvents) {
    T(1).TrName = "One";
    T(2).TrName = "Two";
    T(3).TrName = "Three";
    // Called for track 1, but tracks 2 and 3 get their TrName0 back too. The revert wins over
    // Text.
    const TrackRenameResult r = ApplyTrackRename(1, {.Text = "ignored", .RevertAll = true});
    EXPECT_TRUE(r.Reverted);
    EXPECT_TRUE(r.Renamed);
    EXPECT_FALSE(r.NameEventInserted);
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(T(t).TrName, T(t).TrName0);
        EXPECT_EQ(NameEvents(t), 0);
    }
    T(2).TrName = "Two";
    const TrackRenameResult one = ApplyTrackRename(2, {.Text = "x", .RevertOne = true});
    EXPECT_TRUE(one.Reverted);
    EXPECT_EQ(T(2).TrName, "Orig 2");
    EXPECT_EQ(NameEvents(2), 0);
}

TEST_F(TrackRenameTest, LayerTrackRenameMarksTheArrangementOnly) {
    // RevertOne is set although this is a layer: the request is passed over and Text is used as
    // the new name.
    const TrackRenameResult r = ApplyTrackRename(4, {.Text = "Strings", .RevertOne = true});
    EXPECT_TRUE(r.Renamed);
    EXPECT_TRUE(r.LayerRenamed);
    EXPECT_FALSE(r.MidiTrackRenamed);
    EXPECT_FALSE(r.Reverted);
    EXPECT_EQ(T(4).TrName, "Strings");
    EXPECT_TRUE(T(4).Data.empty());
}

TEST(TimeOrderedInsertTest, EqualTicksKeepArrivalOrder) {
    // The last argument becomes Vel, which serves as a label to tell events of equal tick apart.
    TrackEvents data = {Ev(0, kController, 0, 7, 1), Ev(10, kController, 0, 7, 2),
                        Ev(10, kController, 0, 7, 3), Ev(20, kController, 0, 7, 4)};
    // The new event goes behind both events at tick 10, so its index is 3. The one at -5 then goes
    // to the front, which makes six events before the last insertion.
    EXPECT_EQ(InsertInTimeOrder(data, Ev(10, kController, 0, 7, 9)), 3u);
    EXPECT_EQ(InsertInTimeOrder(data, Ev(-5, kController, 0, 7, 8)), 0u);
    EXPECT_EQ(InsertInTimeOrder(data, Ev(30, kController, 0, 7, 7)), 6u); // behind all six
    TrackEvents one = {Ev(0, kController, 0, 7, 1), Ev(10, kController, 0, 7, 2)};
    // Existing events stay ahead of added ones at the same tick: 5 follows 1 at tick 0, 6 falls
    // between at tick 5, and 7 follows 2 at tick 10.
    MergeInTimeOrder(one, {Ev(0, kController, 0, 7, 5), Ev(5, kController, 0, 7, 6),
                           Ev(10, kController, 0, 7, 7)});
    std::vector<int> values;
    for (const TrackDataRec& e : one)
        values.push_back(e.Vel);
    EXPECT_EQ(values, (std::vector<int>{1, 5, 6, 2, 7}));
}

} // namespace
} // namespace tv::test
