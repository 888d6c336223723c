// The header menus' rules: the channel menu's items, the bank choice's tracks and the
// controllers a running engine reports back.
#include "core/core_options.h"
#include "core/song.h"
#include "player/track_header_rules.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Fills the global song with four tracks whose channels are chosen to overlap: tracks 1 and 3
// share channel 0, track 2 is on the percussion channel 9 and track 4 is alone on 3.
class TrackHeaderRulesTest : public testing::Test {
protected:
    void SetUp() override {
        // All 255 tracks are reset here because TearDown only clears the counts, so notes,
        // selections and bank flags from the previous test would otherwise remain.
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Options() = CoreOptions{};
        SongGlobals& song = Song();
        const int8_t channels[] = {0, 9, 0, 3};
        for (int t = 1; t <= 4; ++t)
            T(t).MidiChnl = T(t).DefMidiChnl = channels[t - 1];
        song.NumMidiTracks = song.NumTracks = 4;
    }
    void TearDown() override { Song().NumMidiTracks = Song().NumTracks = 0; }
    TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
};

TEST_F(TrackHeaderRulesTest, ChannelMenuDisablesOtherTracksChannels) {
    // Notes on track 1 are what separates it from track 4 below: the track with notes may not
    // choose "none", the one without may.
    T(1).NumNotes = 3;
    const ChannelMenuState st = ChannelMenuFor(1);
    EXPECT_TRUE(st.Enabled[0]);
    EXPECT_FALSE(st.Enabled[9]);
    EXPECT_FALSE(st.Enabled[3]);
    EXPECT_TRUE(st.Enabled[20]);
    EXPECT_FALSE(st.NoneEnabled);
    EXPECT_EQ(st.Marked, 0);
    EXPECT_TRUE(ChannelMenuFor(4).NoneEnabled);
    // Channels are passed counting from 0. With true the text shows them counting from 1, so 9
    // reads as 10; with false it shows them as passed. Two melodic channels need no question and
    // give an empty string.
    EXPECT_EQ(PercussionChangeQuestion(2, 9, true),
              "Warning: The new channel 10 is a percussion channel and the original channel 3 "
              "is a melodic channel. Are you sure?");
    EXPECT_EQ(PercussionChangeQuestion(9, 2, false),
              "Warning: The original channel 9 is a percussion channel and the new channel 2 is "
              "a melodic channel. Are you sure?");
    EXPECT_EQ(PercussionChangeQuestion(2, 5, false), "");
}

TEST_F(TrackHeaderRulesTest, BankChoiceNeverTouchesPercussionTracks) {
    T(2).Selected = true;
    EXPECT_TRUE(TracksForBankChoice(true).empty());
    T(2).Selected = false;
    T(4).Selected = true;
    // Track 3 is not selected but joins the result because it shares channel 0 with track 1. Once
    // it ignores banks it drops out, and the selected track 4 stays.
    T(1).Selected = true;
    // First selected track 1 on channel 0: tracks on channel 0 and the selected ones.
    EXPECT_EQ(TracksForBankChoice(true), (std::vector<int>{1, 3, 4}));
    T(3).IgnoreBanks = true;
    EXPECT_EQ(TracksForBankChoice(true), (std::vector<int>{1, 4}));
    EXPECT_EQ(BankMenuFor(false).DisableEnabled, true);
    T(4).IgnoreBanks = true;
    EXPECT_EQ(BankMenuFor(false).EnableEnabled, true);
    EXPECT_FALSE(BankMenuFor(true).EnableEnabled || BankMenuFor(true).DisableEnabled);
}

TEST_F(TrackHeaderRulesTest, ReportedControllersSetBankVolumeAndPan) {
    EXPECT_EQ(ApplyReportedController(1, 10, 0, 0).Cell, ReportedCell::Pan);
    // Pan is stored around a centre of 0 as value - 64, so 0 becomes -64 and 127 becomes 63.
    // Controller 8 sets the same field as controller 10.
    EXPECT_EQ(T(1).DefPan, -64);
    ApplyReportedController(1, 8, 127, 0);
    EXPECT_EQ(T(1).DefPan, 63);
    ApplyReportedController(1, 7, 55, 0);
    EXPECT_EQ(T(1).DefVol, 55);
    EXPECT_EQ(ApplyReportedController(1, 1, 55, 0).Cell, ReportedCell::None);
    // Bank select reaches the tracks on the channel that play a bank, by the engine's kinds.
    static int bank; // any non-null bank object
    for (int t : {1, 3}) {
        T(t).Progs.resize(1);
        // The pointer really leads to an int, so the rule may test it for null but must not read
        // through it.
        T(t).Progs[0].Sf2 = reinterpret_cast<TSf2Riff*>(&bank);
    }
    T(3).MidiOutPort = 2;
    // Controller 32 counts as a bank select only if the last argument says so: with 0 nothing
    // changes, with 32 track 1 gets bank 5. Track 3 shares the channel but has a MIDI-out port, so
    // its bank stays 0.
    EXPECT_TRUE(ApplyReportedController(1, 32, 5, 0).Tracks.empty());
    const ReportedChange c = ApplyReportedController(1, 32, 5, 32);
    EXPECT_EQ(c.Cell, ReportedCell::Bank);
    EXPECT_EQ(c.Tracks, std::vector<int>{1});
    EXPECT_EQ(T(1).DefBank, 5);
    EXPECT_EQ(T(3).DefBank, 0);
    EXPECT_TRUE(ApplyReportedController(0, 7, 1, 0).Tracks.empty());
}

} // namespace
} // namespace tv
