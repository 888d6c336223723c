/*
 * Builds a song with one track for each given channel, runs RenumberAllChannels and compares the
 * new channels, checking on the way that default channels and note events follow while meta events
 * keep -1.
 */
#include "core/channel_renumber.h"
#include "core/song.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

std::vector<int> Renumbered(const std::vector<int>& channels) {
    SongGlobals song;
    song.NumMidiTracks = static_cast<int>(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        // Tracks count from 1, the channel list from 0.
        TrackInfoRec& t = song.TrackInfo[i + 1];
        t.MidiChnl = t.DefMidiChnl = static_cast<int8_t>(channels[i]);
        t.Data.resize(2);
        t.Data[0].Chnl = static_cast<int8_t>(channels[i]);
        t.Data[1].Chnl = -1; // a meta event
    }
    RenumberAllChannels(song);
    std::vector<int> result;
    for (size_t i = 0; i < channels.size(); ++i) {
        const TrackInfoRec& t = song.TrackInfo[i + 1];
        EXPECT_EQ(t.DefMidiChnl, t.MidiChnl);
        EXPECT_EQ(t.Data[0].Chnl, t.MidiChnl);
        EXPECT_EQ(t.Data[1].Chnl, -1);
        result.push_back(t.MidiChnl);
    }
    return result;
}

TEST(RenumberAllChannels, CountsOnAfterDrumsAndStopsAtTheLastChannel) {
    // The first track gets 0 and the drum track keeps 9. Counting then goes on from 10, not from
    // 1. In the next case -1 stays and takes no number.
    EXPECT_EQ(Renumbered({5, 9, 2, 3}), (std::vector<int>{0, 9, 10, 11}));
    EXPECT_EQ(Renumbered({-1, 4, 4}), (std::vector<int>{-1, 0, 1}));
    std::vector<int> many(40, 1);
    many[9] = 9;
    // Tracks 0..8 take 0..8, the drums keep 9, the rest count on to 31 and then keep theirs.
    std::vector<int> want;
    for (int i = 0; i < 40; ++i)
        want.push_back(i < 9 ? i : i == 9 ? 9 : i <= 31 ? i : 1);
    EXPECT_EQ(Renumbered(many), want);
}

} // namespace
} // namespace tv
