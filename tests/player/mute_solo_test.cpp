// The play switches of the track table: mute, inactivate, solo and its undo, layer solo, play
// all, mute/play layers and the solo buttons' state.
#include "core/song.h"
#include "player/mute_solo.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// MIDI tracks 1..4 (track 4 without channel), layers 5 and 6 of track 1.
class MuteSolo : public testing::Test {
protected:
    void SetUp() override {
        for (int t = 1; t <= 6; ++t) {
            DefaultTrack(t);
            T(t).OrigTrack = uint16_t(t);
            T(t).MidiChnl = int8_t(t - 1);
            T(t).NumNotes = 5;
        }
        T(4).MidiChnl = -1;
        T(4).Play = false;
        T(5).ParentTrack = T(6).ParentTrack = 1;
        Song().NumMidiTracks = 4;
        Song().NumTracks = 6;
    }
    void TearDown() override {
        for (int t = 1; t <= 6; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    static TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
    static std::vector<int> Playing() {
        std::vector<int> out;
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (T(t).Play) out.push_back(t);
        return out;
    }
    static SoloOutcome Solo(int focused) {
        return SoloTracks(focused, [](int t) { return T(t).Selected; });
    }
};

TEST_F(MuteSolo, MuteAndInactivateSwitchAndReportTracksToSilence) {
    T(2).Selected = T(4).Selected = true;
    EXPECT_EQ(MuteSelectedTracks(false), (std::vector<int>{2}));
    EXPECT_TRUE(T(2).Muted && !T(2).Play);
    EXPECT_TRUE(MuteSelectedTracks(false).empty());
    EXPECT_TRUE(T(2).Play && !T(2).Muted);
    EXPECT_FALSE(T(4).Play); // no channel: never plays again
    // Muted, then inactivated, then reactivated: still silent.
    T(4).Selected = false;
    SwitchPlay(2);
    EXPECT_EQ(MuteSelectedTracks(true), (std::vector<int>{2}));
    EXPECT_FALSE(T(2).Active);
    MuteSelectedTracks(true);
    EXPECT_TRUE(T(2).Active);
    EXPECT_FALSE(T(2).Play);
}

TEST_F(MuteSolo, SoloPlaysTheSelectionAndUndoRestores) {
    T(1).Selected = T(3).Selected = T(4).Selected = true;
    T(2).Muted = true; // muted by the user before, still playing here for the check below
    const SoloOutcome solo = Solo(1);
    EXPECT_TRUE(solo.Acted && !solo.Undone);
    EXPECT_EQ(Playing(), (std::vector<int>{1, 3})); // track 4 has no channel
    EXPECT_EQ(solo.Silenced, (std::vector<int>{2, 5, 6}));
    // Solo on the only playing track restores; inactive tracks become active.
    for (int t : {1, 3, 4})
        T(t).Selected = false;
    T(1).Selected = true;
    Solo(1);
    EXPECT_EQ(Playing(), (std::vector<int>{1}));
    T(6).Active = false;
    const SoloOutcome undo = Solo(1);
    EXPECT_TRUE(undo.Undone);
    EXPECT_EQ(Playing(), (std::vector<int>{1, 3, 5, 6}));
    EXPECT_TRUE(T(6).Active);
    // Nothing for a focused track without notes.
    T(3).NumNotes = 0;
    EXPECT_FALSE(Solo(3).Acted);
}

TEST_F(MuteSolo, LayerSoloAndLayerSwitching) {
    LayerSolo(5, true);
    EXPECT_EQ(Playing(), (std::vector<int>{2, 3, 5}));
    LayerSolo(5, false);
    EXPECT_EQ(Playing(), (std::vector<int>{1, 2, 3, 5, 6}));
    T(1).Muted = true;
    LayerSolo(6, false);
    EXPECT_FALSE(T(1).Play);
    // One of the layers plays: all fall silent; again: all play.
    T(5).Play = false;
    EXPECT_TRUE(MutePlayLayers(1));
    EXPECT_FALSE(T(5).Play || T(6).Play);
    EXPECT_TRUE(MutePlayLayers(1));
    EXPECT_TRUE(T(5).Play && T(6).Play);
    EXPECT_FALSE(MutePlayLayers(2)); // no layers
}

TEST_F(MuteSolo, PlayAllToggleAndSoloButtons) {
    for (int t = 1; t <= 6; ++t) {
        T(t).Play = false;
        T(t).Muted = true;
        T(t).Active = t != 3;
    }
    PlayAllTracks();
    EXPECT_EQ(Playing(), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_TRUE(T(3).Active);
    EXPECT_TRUE(DecideSoloButtons().AllOff);
    for (int t : {1, 2, 5, 6})
        ToggleTrackPlay(t);
    EXPECT_EQ(Playing(), (std::vector<int>{3}));
    EXPECT_TRUE(T(2).Muted);
    EXPECT_EQ(DecideSoloButtons().OnTrack, 3);
    EXPECT_FALSE(DecideSoloButtons().AllOff);
    EXPECT_FALSE(ToggleTrackPlay(2));
    EXPECT_TRUE(T(2).Play && !T(2).Muted);
}

} // namespace
} // namespace tv
