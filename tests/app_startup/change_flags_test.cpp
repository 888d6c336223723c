/*
 * Checks how grid rows map to tracks and when an edit marks the arrangement or the MIDI file as
 * changed. The track tests run on a fixture that fills the global song, since the lookups read
 * Song() rather than a parameter. The flag tests pass in a SongDocument, but MidiHasChanged also
 * depends on the global Song().MidiIO and Options(). Whatever a test changes in those globals has
 * to be put back, or it would leak into the next one.
 */
#include "app/startup/change_flags.h"
#include "app/startup/track_selection.h"

#include "core/core_options.h"
#include "core/song.h"
#include "core/song_document.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Three MIDI tracks in rows 1..3 and a layer track in row 4.
struct Tracks : ::testing::Test {
    Tracks() {
        // All 255 entries are reset, not just the four in use, because the song is global and may
        // carry values from another test.
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumMidiTracks = 3;
        Song().NumTracks = 4;
        for (int t = 1; t <= 4; ++t) {
            Song().TrackInfo[t].GridRow = static_cast<int16_t>(t);
            Song().TrackInfo[t].Selected = false;
        }
    }
    ~Tracks() override {
        Song().NumMidiTracks = 0;
        Song().NumTracks = 0;
        Options().SaveMidiInArrFile = false;
    }
};

TEST_F(Tracks, FocusAndSelection) {
    GridFocus grid{4, 0};
    // A hit is also remembered in `grid.Tag`, which serves as the answer when row 0 is focused
    // further down.
    EXPECT_EQ(GetFocusedTrack(grid), 4); // the layer track
    EXPECT_EQ(grid.Tag, 4);
    EXPECT_EQ(GetSelectedTrack(grid), -1); // layer tracks are not found here
    grid.Row = 2;
    EXPECT_EQ(GetSelectedTrack(grid), 2);
    grid.Row = 0;
    EXPECT_EQ(GetFocusedTrack(grid), 4); // the last focused track
    // A row with no track gives 0 here, whereas GetSelectedTrack and GetTrackForRow report a miss
    // as -1.
    grid.Row = 9;
    EXPECT_EQ(GetFocusedTrack(grid), 0);
    EXPECT_EQ(GetTrackForRow(3), 3);
    EXPECT_EQ(GetTrackForRow(0), -1);
    EXPECT_EQ(GetTrackForRow(7), -1);
    EXPECT_EQ(GetRowForTrack(2), 2);

    grid.Row = 2;
    EXPECT_EQ(IsTrackSelected(1, grid), -1);
    EXPECT_EQ(IsTrackSelected(2, grid), 2); // the focused row counts and is marked
    EXPECT_TRUE(Song().TrackInfo[2].Selected);
    SelectAllTracks();
    EXPECT_EQ(IsTrackSelected(4, grid), 4);

    // The count alone decides: TrackInfo still holds the rows, but with no tracks nothing is
    // found.
    Song().NumTracks = 0;
    EXPECT_EQ(GetFocusedTrack(grid), 0);
    EXPECT_EQ(GetTrackForRow(3), -1);
}

TEST(ChangeFlags, ArrHasChangedGuards) {
    SongDocument doc;
    doc.MidiFileName = "/s/a.mid";
    doc.FileLoading = true;
    EXPECT_FALSE(ArrHasChanged(doc, true, false));
    EXPECT_FALSE(doc.ArrChanged);
    doc.FileLoading = false;
    // A guarded call returns false and leaves the flag untouched. An unguarded one returns true
    // only if the flag really changed.
    EXPECT_FALSE(ArrHasChanged(doc, true, true)); // practice window shown
    EXPECT_FALSE(doc.ArrChanged);
    EXPECT_TRUE(ArrHasChanged(doc, true, false));
    EXPECT_TRUE(doc.ArrChanged);
    EXPECT_FALSE(ArrHasChanged(doc, true, false)); // unchanged
}

TEST(ChangeFlags, MidiHasChanged) {
    SongDocument doc;
    EXPECT_FALSE(MidiHasChanged(doc, true, {}).Acted); // no file
    doc.MidiFileName = "/s/a.mid";
    Song().MidiIO = std::make_unique<TMidiIO>();
    // Such a song still gets its MIDI flag set, but saving as MIDI is not offered.
    Song().MidiIO->FromArrangement = true; // the song came from an arrangement
    MidiChangeOutcome out = MidiHasChanged(doc, true, {});
    EXPECT_TRUE(out.Acted);
    EXPECT_FALSE(out.EnableSaveMidi);
    EXPECT_TRUE(doc.MidiChanged);
    EXPECT_FALSE(doc.ArrChanged);

    Song().MidiIO.reset();
    MidiChangeGuards preview;
    preview.BrowserPreviewPlaying = true;
    // The request to clear the flag is ignored while a preview plays, so MidiChanged stays true.
    EXPECT_FALSE(MidiHasChanged(doc, false, preview).Acted);
    EXPECT_TRUE(doc.MidiChanged);

    // With this option the MIDI data is part of the arrangement, so a MIDI change marks the
    // arrangement as changed too.
    Options().SaveMidiInArrFile = true;
    out = MidiHasChanged(doc, true, {});
    EXPECT_TRUE(out.EnableSaveMidi);
    EXPECT_TRUE(out.ArrFlagChanged);
    EXPECT_TRUE(doc.ArrChanged);
    // This test has no fixture to restore the shared option for it.
    Options().SaveMidiInArrFile = false;
}

} // namespace
} // namespace tv
