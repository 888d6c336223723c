// The multi-track copy window's arithmetic and lane edits without windows: zoom changes, the
// play mark following the play position, the tick a new marker takes, lyrics moved, retexted
// and added, and a track's program chosen.
#include "core/midi_io.h"
#include "core/text_pool.h"
#include "editors/midi/copy_play_mark.h"
#include "editors/midi/copy_zoom.h"
#include "editors/midi/lyric_labels.h"
#include "editors/midi/track_program.h"
#include "tests/midi_edit/edit_fixture.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// A song of 3072 ticks at 96 per quarter: 3456 ticks with the extra bar.
TEST(CopyLanesZoom, ScalesTheMarkTheRangeAndKeepsTheScrollFraction) {
    struct Row {
        // Widths of a quarter note in pixels before and after the zoom.
        int from, to;
        int32_t playPosX, scroll;
        int32_t wantPlayPosX, wantRange, wantScroll;
    };
    // At 16 pixels a quarter the range is 3456 * 16 / 96 = 576 pixels, so a scroll of 144 is a
    // quarter of it. At 24 pixels the range is 864 and the scroll 216, again a quarter, while the
    // mark goes from 100 to 150.
    const Row rows[] = {
        {16, 32, 100, 144, 200, 1152, 288}, // doubling doubles everything
        {16, 24, 100, 144, 150, 864, 216},  {16, 1, 8, 144, 0, 36, 9}, // 0.5 rounds to the even 0
        {16, 1, 24, 288, 2, 36, 18},                                   // 1.5 rounds to the even 2
        {32, 16, 0, 0, 0, 576, 0},
    };
    for (const Row& r : rows) {
        // The old range has to come from the same song length and resolution as the new one,
        // because the scroll position is carried over as a fraction of the range.
        const CopyZoomView old{r.from, r.from / 96.0, r.playPosX,
                               CopyRange(3072, 96, r.from / 96.0), r.scroll};
        const CopyZoomView now = ZoomCopyView(old, r.to, 96, 3072);
        EXPECT_EQ(now.PlayPosX, r.wantPlayPosX) << r.from << "->" << r.to;
        EXPECT_EQ(now.Range, r.wantRange) << r.from << "->" << r.to;
        EXPECT_EQ(now.ScrollPos, r.wantScroll) << r.from << "->" << r.to;
        EXPECT_DOUBLE_EQ(now.TickWidth, r.to / 96.0);
    }
}

// With 0 ticks per quarter there is no pixel width for a tick, so the view keeps its old quarter
// width of 16 as well, not just its positions.
TEST(CopyLanesZoom, WithoutResolutionNothingChanges) {
    const CopyZoomView old{16, 16 / 96.0, 100, 576, 144};
    const CopyZoomView now = ZoomCopyView(old, 32, 0, 3072);
    EXPECT_EQ(now.QuarterWidth, 16);
    EXPECT_EQ(now.PlayPosX, 100);
    EXPECT_EQ(now.ScrollPos, 144);
}

TEST(CopyLanesPlayMark, MarginsOfTheFollowModes) {
    struct Row {
        const char* name;
        int32_t when;
        std::optional<RollFollowing> follow;
        int32_t scroll;
        int32_t wantScroll;
        bool wantScrolled;
    };
    // Tick 960 lies at x = 960 * 16 / 96 = 160. Smooth left scrolls to 160 - 5 = 155, and the
    // other modes subtract half the roll's width: 160 - 50 = 110. A margin larger than x gives 0,
    // not a negative scroll. The mark counts as scrolled only if the scroll position really
    // changes, so 155 to 155 reports false.
    const Row rows[] = {
        {"roll does not follow", 960, std::nullopt, 50, 50, false},
        {"smooth left keeps 5 px", 960, RollFollowing{3, 400}, 0, 155, true},
        {"smooth middle: half the roll", 960, RollFollowing{0, 100}, 0, 110, true},
        {"page-wise: half the roll", 960, RollFollowing{1, 100}, 0, 110, true},
        {"bar-wise: half the roll", 960, RollFollowing{2, 100}, 0, 110, true},
        {"inside the margin: start", 960, RollFollowing{0, 400}, 30, 0, true},
        {"already there", 960, RollFollowing{3, 400}, 155, 155, false},
        {"before the margin in smooth left", 24, RollFollowing{3, 400}, 0, 0, false},
    };
    for (const Row& r : rows) {
        const PlayMarkPlace place = PlaceCopyPlayMark(r.when, 96, 16, r.follow, r.scroll);
        // The mark's x does not depend on the follow mode or on the scroll position; one pixel is
        // 6 ticks here.
        EXPECT_EQ(place.X, r.when / 6) << r.name;
        EXPECT_EQ(place.ScrollPos, r.wantScroll) << r.name;
        EXPECT_EQ(place.Scrolled, r.wantScrolled) << r.name;
    }
}

TEST(CopyLanesPlayMark, TickOfANewMarker) {
    struct Row {
        const char* name;
        std::optional<int32_t> playTick, playPosX;
        int32_t want;
    };
    // The play tick wins over the mark, so 500 is taken although a mark at pixel 160 would give
    // 160 / (16 / 96) = 960. With neither, the marker goes to the song's start.
    const Row rows[] = {
        {"playing", 500, 160, 500},
        {"mark shown", std::nullopt, 160, 960},
        {"neither", std::nullopt, std::nullopt, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CopyMarkTick(r.playTick, r.playPosX, 16 / 96.0), r.want) << r.name;
}

// Track 1 holds four lyrics (one a karaoke control text) between notes; track 2 one more.
class CopyLanesLyrics : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0, 1});
        // Meta events of this type count as lyrics; the type 1 event on track 2 shares text 4 but
        // gets no label.
        Io().LyricsNote = 5;
        for (const char* text : {"Hel", "lo ", "@T title", "world"})
            Io().NewMessage(text);
        Io().NewMessage("two");
        Data(1) = {NoteEv(0, 0, 60, 100, 96), MetaEv(100, 5, 0), MetaEv(200, 5, 1),
                   MetaEv(250, 5, 2),         MetaEv(300, 5, 3), NoteEv(400, 0, 62, 100, 96)};
        Data(2) = {MetaEv(150, 5, 4), MetaEv(160, 1, 4)};
        // A text's pool entry holds the address of its event, so this comes after both event lists
        // have been filled.
        RepointTextPool(Io(), 2);
    }
    // Collects the labels afresh on each call, since an edit of a track outdates the references in
    // labels taken earlier.
    std::vector<LyricLabel> Labels() { return CollectLyricLabels(model, Io()); }
};

TEST_F(CopyLanesLyrics, OneTrimmedLabelPerSungLyric) {
    const auto labels = Labels();
    // Five events have the lyric type; the control text starting with @ is left out.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].Caption, "Hel");
    EXPECT_EQ(labels[1].Caption, "lo");
    EXPECT_EQ(labels[2].Caption, "world");
    // Labels run track by track, not by time: this lyric at tick 150 comes after the one at 300 on
    // track 1.
    EXPECT_EQ(labels[3].Caption, "two");
    EXPECT_EQ(labels[3].Ref.Track, 2);
    EXPECT_EQ(LyricLabelX(labels[2].When, 0.5), 150);
}

TEST_F(CopyLanesLyrics, DraggedLyricsKeepTheirTrackInTimeOrder) {
    struct Row {
        const char* name;
        int label;
        int movedPx;
        int32_t wantTick;
    };
    // At one pixel per tick the moves are plain sums: 100 + 350 = 450 passes the note at 400, and
    // 200 - 10000 is held at 0.
    const Row rows[] = {
        {"left past an earlier lyric", 2, -250, 50}, // 300 - 250
        {"right past a note", 0, 350, 450},
        {"before the song start", 1, -10000, 0},
    };
    for (const Row& r : rows) {
        // Each row needs the untouched song, because the previous row moved an event and changed
        // the indexes.
        SetUp();
        LyricLabel label = Labels()[size_t(r.label)];
        // Read before the move, which may put the event at another index. The text number must
        // travel with the event, or the lyric would show another text.
        const uint32_t pointr = Data(1)[size_t(label.Ref.Index)].Pointr;
        ASSERT_TRUE(MoveLyric(model, label, DraggedLyricTick(label.When, r.movedPx, 1.0)))
            << r.name;
        EXPECT_TRUE(InOrder(1)) << r.name;
        EXPECT_EQ(label.When, r.wantTick) << r.name;
        // MoveLyric updates the label it is given, both tick and reference, so the same label can
        // be dragged again without collecting.
        ASSERT_TRUE(model.Valid(label.Ref)) << r.name;
        const TrackDataRec& ev = Data(1)[size_t(label.Ref.Index)];
        EXPECT_EQ(ev.When, r.wantTick) << r.name;
        EXPECT_EQ(ev.Pointr, pointr) << r.name;
    }
}

TEST_F(CopyLanesLyrics, EditsAreRefusedWhileASongRendersOrALabelIsStale) {
    LyricLabel label = Labels()[0];
    state.render = true;
    EXPECT_FALSE(MoveLyric(model, label, 10));
    EXPECT_FALSE(SetLyricText(model, Io(), label, "Hi"));
    EXPECT_FALSE(AddLyric(model, Io(), 0, "new"));
    // A refused edit must leave the event and the pooled text as they were.
    EXPECT_EQ(Data(1)[1].When, 100);
    EXPECT_EQ(Io().GetMessage(0), "Hel");
    state.render = false;
    ASSERT_TRUE(MoveLyric(model, label, 210)); // the other labels of track 1 went stale
    // This label is fresh, so lowering its generation is the only reason for the refusals below;
    // track and index still name an existing lyric.
    LyricLabel stale = Labels()[1];
    stale.Ref.Generation -= 1;
    EXPECT_FALSE(MoveLyric(model, stale, 0));
    EXPECT_FALSE(SetLyricText(model, Io(), stale, "x"));
}

TEST_F(CopyLanesLyrics, ANewTextGoesToTheSongsTextPool) {
    // The song keeps lyric texts in a second list besides the pool, and a new text has to reach
    // both.
    Io().LyricsText.push_back({"Hel", &Data(1)[1], 0});
    ASSERT_TRUE(SetLyricText(model, Io(), Labels()[0], "Hey "));
    EXPECT_EQ(Io().GetMessage(0), "Hey ");
    EXPECT_EQ(Io().LyricsText[0].Text, "Hey ");
    // The trailing blank stays in the stored text; only the caption is trimmed.
    EXPECT_EQ(Labels()[0].Caption, "Hey");
}

TEST_F(CopyLanesLyrics, AddingALyricToASongWithoutLyricsMakesType5) {
    // 255 stands for a song that has no lyric type yet. The refused empty text comes first, then
    // the first real lyric sets the type.
    Io().LyricsNote = 255;
    EXPECT_FALSE(AddLyric(model, Io(), 120, ""));
    ASSERT_TRUE(AddLyric(model, Io(), 120, "la"));
    EXPECT_EQ(Io().LyricsNote, kNewLyricsType);
    EXPECT_TRUE(InOrder(1));
    // Nothing else lies at tick 120, so a meta event found there is the added lyric.
    const auto at = std::find_if(Data(1).begin(), Data(1).end(), [](const TrackDataRec& ev) {
        return ev.When == 120 && ev.Ctrl == kMeta;
    });
    ASSERT_NE(at, Data(1).end());
    EXPECT_EQ(at->Note, 5);
    EXPECT_EQ(Io().GetMessage(at->Pointr), "la");
    // The pool entry must point at the event where it now lies in the list, after the insertion
    // has shifted its neighbours.
    EXPECT_EQ(Io().TextMessages[at->Pointr].Object, &*at);
}

// Two program changes, at ticks 0 and 96, show that only the first follows the track's program.
// Such an event keeps its program number in Note.
class CopyLanesProgram : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Tracks({0});
        Data(1) = {PcEv(0, 0, 5), NoteEv(0, 0, 60, 100, 96), PcEv(96, 0, 7)};
    }
};

TEST_F(CopyLanesProgram, TheTrackItsFirstEntryAndFirstProgramChangeTakeIt) {
    T(1).Progs.resize(2);
    ASSERT_TRUE(SetTrackProgram(model, 1, 40));
    EXPECT_EQ(T(1).DefPreset, 40);
    // The first entry takes the program in both of its preset fields; the second entry and the
    // later program change to 7 keep theirs.
    EXPECT_EQ(T(1).Progs[0].DefPreset, 40);
    EXPECT_EQ(T(1).Progs[0].ArrPreset, 40);
    EXPECT_EQ(T(1).Progs[1].DefPreset, 0);
    EXPECT_EQ(Data(1)[0].Note, 40);
    EXPECT_EQ(Data(1)[2].Note, 7);
}

TEST_F(CopyLanesProgram, ATrackWithoutEntriesOrChangesChangesOnlyItsProgram) {
    T(1).Progs.clear();
    Data(1) = {NoteEv(0, 0, 60, 100, 96)};
    ASSERT_TRUE(SetTrackProgram(model, 1, 40));
    EXPECT_EQ(T(1).DefPreset, 40);
    // Without a program change none is inserted, and the first event's Note is left alone because
    // here it is a key, not a program.
    EXPECT_EQ(Data(1)[0].Note, 60);
    state.render = true;
    EXPECT_FALSE(SetTrackProgram(model, 1, 41));
    EXPECT_EQ(T(1).DefPreset, 40);
}

} // namespace
} // namespace tv::test
