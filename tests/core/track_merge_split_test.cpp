// Merging tracks of one channel (tick order, ties by track, exact duplicates once) and
// splitting a track by lines of key ranges, without windows.
#include "core/track_combine.h"
#include "core/track_split.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv::test {
namespace {

// count events on the drum channel, every third one sharing its tick with the other tracks.
TrackEvents DrumEvents(uint16_t track, int count) {
    TrackEvents data;
    for (int i = 0; i < count; ++i) {
        TrackDataRec e =
            NoteEv(i % 3 == 0 ? i * 10 : i * 10 + track, 9, uint8_t(35 + track), 100, 5);
        e.Trck = track;
        data.push_back(e);
    }
    return data;
}

TEST(CombineTracks, TakesEveryEventInTickOrderWithTiesByTrack) {
    const TrackEvents a = DrumEvents(1, 10), b = DrumEvents(2, 20), c = DrumEvents(3, 30);
    const TrackEvents merged = CombineTracks({&a, &b, &c});
    ASSERT_EQ(merged.size(), 60u);
    for (size_t i = 1; i < merged.size(); ++i) {
        const TrackDataRec &p = merged[i - 1], &e = merged[i];
        EXPECT_TRUE(p.When < e.When || (p.When == e.When && p.Trck < e.Trck))
            << "at " << i << ": " << p.When << "/" << p.Trck << " then " << e.When << "/" << e.Trck;
    }
    // The tick 0 events of all three tracks come first, in track order.
    EXPECT_EQ(merged[0].Trck, 1);
    EXPECT_EQ(merged[1].Trck, 2);
    EXPECT_EQ(merged[2].Trck, 3);
}

TEST(CombineTracks, KeepsEachEventOnceWhenEqualInEveryField) {
    const TrackEvents a = DrumEvents(1, 12);
    const TrackEvents copy = a;
    EXPECT_EQ(CombineTracks({&a, &copy}), a);

    // One field apart is a different event; an equal one later in the same list goes too.
    TrackEvents louder = a;
    for (TrackDataRec& e : louder)
        e.Vel = 90;
    EXPECT_EQ(CombineTracks({&a, &louder}).size(), 24u);
    TrackEvents twice = {a[0], a[0], a[1]};
    EXPECT_EQ(CombineTracks({&twice}), (TrackEvents{a[0], a[1]}));
    const TrackEvents empty;
    EXPECT_TRUE(CombineTracks({&empty, &empty}).empty());
}

class MergeSplitTest : public SongTest {};

TEST_F(MergeSplitTest, MergedTrackTakesTheEventsAndTheChannel) {
    Tracks({9, 0, 9, 9});
    T(1).Data = DrumEvents(1, 10);
    T(3).Data = DrumEvents(3, 20);
    T(1).Data[0].E = reinterpret_cast<engine::ExtraEventRec*>(&T(1)); // stale render data
    EXPECT_EQ(TracksOnChannel(9), (std::vector<int>{1, 3, 4}));
    T(3).TrName = "Snare";
    EXPECT_EQ(MergeItemText(3), "3: Snare");
    EXPECT_EQ(MergeTracksInto(4, {1, 3}, 9), 30u);
    EXPECT_EQ(T(4).MidiChnl, 9);
    EXPECT_EQ(T(4).DefMidiChnl, 9);
    for (const TrackDataRec& e : T(4).Data) {
        EXPECT_EQ(e.Trck, 4);
        EXPECT_EQ(e.E, nullptr);
    }
    EXPECT_EQ(T(1).Data.size(), 10u); // the sources stay
    EXPECT_EQ(NumbersAfterInsert({1, 3, 5}, 3), (std::vector<int>{1, 4, 6}));
}

TEST(MemoLines, SplitsAtLineBreaksLikeAMemo) {
    const struct {
        const char* text;
        std::vector<std::string> want;
    } cases[] = {
        {"0-59\n60-127", {"0-59", "60-127"}},
        {"0-59\r\n60-127\r\n", {"0-59", "60-127"}},
        {"36\n\n40", {"36", "", "40"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoLines(c.text), c.want) << c.text;
}

TEST_F(MergeSplitTest, SplitLinesMakeTracksOfLowAndHighNotesOnTheSourceChannel) {
    Tracks({4, 2});
    T(1).TrName = "Piano";
    T(1).Data = {PcEv(0, 4, 1), CcEv(0, 4, 7, 90)};
    for (uint8_t key : {30, 59, 60, 90})
        T(1).Data.push_back(NoteEv(10, 4, key, 100, 10));
    T(1).NumNotes = 4;
    auto keys = [this](int t) {
        std::vector<int> k;
        for (const TrackDataRec& e : T(t).Data)
            if (e.Ctrl == kNoteOn) k.push_back(e.Note);
        return k;
    };
    const SplitTrackResult low = InsertSplitTrack(1, "0-59");
    EXPECT_EQ(low.NewTrack, 2);
    EXPECT_EQ(low.Source, 1);
    const SplitTrackResult high = InsertSplitTrack(1, "60-127");
    EXPECT_EQ(high.NewTrack, 3); // after the last track with notes, the low copy
    EXPECT_EQ(keys(2), (std::vector<int>{30, 59}));
    EXPECT_EQ(keys(3), (std::vector<int>{60, 90}));
    for (int t : {2, 3}) {
        EXPECT_EQ(T(t).MidiChnl, 4);
        EXPECT_EQ(T(t).Data.size(), 4u) << t; // program and volume come along
        EXPECT_EQ(T(t).NumNotes, 2);
    }
    EXPECT_EQ(T(4).MidiChnl, 2); // the track without notes moved to the end
    EXPECT_EQ(keys(1).size(), 4u);

    // A source after the new entry's place moves up, and the copy follows it.
    T(4).Data = {CcEv(0, 2, 10, 30)};
    const SplitTrackResult moved = InsertSplitTrack(4, "");
    EXPECT_EQ(moved.NewTrack, 4);
    EXPECT_EQ(moved.Source, 5);
    EXPECT_EQ(T(4).TrName, "4: copy of 5");
    EXPECT_EQ(T(4).Data.size(), 1u);
}

} // namespace
} // namespace tv::test
