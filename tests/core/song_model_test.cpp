/*
 * Checks the song model's starting state without running an analysis: text pools answer a bad
 * index with a fixed text instead of failing, a new TMidiIO has set defaults, and DefaultTrack
 * wipes a used record. The first two tests use a TMidiIO of their own, while the third writes to
 * track 7 of the shared Song().
 */
#include "core/song.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(SongModel, TextPoolsAnswerOutOfRangeIndexes) {
    TMidiIO io;
    EXPECT_EQ(io.GetMessage(-1), "??");
    EXPECT_EQ(io.GetMessage(0), "??");
    int ix = io.NewMessage("hello");
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(io.GetMessage(0), "hello");
    EXPECT_EQ(io.GetMessage(1), "??");
    io.SetMessage(5, "ignored");
    io.SetMessage(0, "changed");
    EXPECT_EQ(io.GetMessage(0), "changed");
    EXPECT_EQ(io.GetLyrics(0), "");
    EXPECT_EQ(io.GetLyrics(-1), "");
}

TEST(SongModel, NewSongObjectDefaults) {
    TMidiIO io;
    EXPECT_EQ(io.PPQN, 96);
    EXPECT_EQ(io.PPQNorig, 96);
    EXPECT_EQ(io.midiType, 1);
    EXPECT_EQ(io.BarSize, 4);
    EXPECT_EQ(io.BeatSize, 4);
    EXPECT_TRUE(io.TimeSignature.empty());
    EXPECT_TRUE(io.Filename.empty());
}

TEST(SongModel, DefaultTrackResetsARecord) {
    // Dirties the record first, so the empty Data and the volume of 100 below can only come from
    // DefaultTrack.
    Song().TrackInfo[7].Data.push_back({});
    Song().TrackInfo[7].NewVol = 3;
    DefaultTrack(7);
    const TrackInfoRec& t = Song().TrackInfo[7];
    EXPECT_EQ(t.TrName, "Track 7");
    EXPECT_EQ(t.MidiChnl, -1);
    EXPECT_EQ(t.DefMidiChnl, -1);
    EXPECT_EQ(t.OrigTrack, 7);
    EXPECT_EQ(t.NewVol, 100);
    EXPECT_EQ(t.DefVol, 127);
    EXPECT_EQ(t.LPFIlterAmount, 255);
    EXPECT_EQ(t.PanSpreadAmountLeft, 100);
    EXPECT_EQ(t.PanSpreadAmountRight, 100);
    EXPECT_TRUE(t.Play);
    EXPECT_TRUE(t.Active);
    EXPECT_FALSE(t.Muted);
    EXPECT_TRUE(t.Data.empty());
}

} // namespace
} // namespace tv
