// The Track Edit panel's rules: its value texts, which tracks a bar reaches, pitch-shift
// quality and the effect bus of a channel.
#include "core/song.h"
#include "player/track_edit_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace tv {
namespace {

// Five tracks on channels 0, 1, 9 (drums), 0 and -1 (none); track 4 has no notes.
class TrackEditRules : public testing::Test {
protected:
    // Sets up five small tracks in the global song and checks which of them a Track Edit action
    // reaches, and what it leaves in the others. Select marks the tracks, the rule under test
    // picks its targets from selection, channel, notes and instrument, and the test then reads the
    // tracks or the bus table back. TearDown resets the tracks and the counts, since the song
    // outlives each test.
    void SetUp() override {
        const int channels[] = {0, 1, 9, 0, -1};
        for (int t = 1; t <= 5; ++t) {
            DefaultTrack(t);
            T(t).MidiChnl = int8_t(channels[t - 1]);
            T(t).NumNotes = 8;
        }
        T(4).NumNotes = 0;
        Song().NumTracks = Song().NumMidiTracks = 5;
    }
    void TearDown() override {
        for (int t = 1; t <= 5; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    static TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
    // Sets the flag on all five tracks, so a new selection replaces the old one.
    void Select(std::set<int> tracks) {
        for (int t = 1; t <= 5; ++t)
            T(t).Selected = tracks.contains(t);
    }
    // Stand-ins for plug-in objects: only their identity counts.
    TVSTPlugin* Plugin(int n) { return reinterpret_cast<TVSTPlugin*>(&plugins_[n]); }

private:
    // Two bytes give two different addresses, enough to tell the instruments apart; the pointers
    // must not be followed.
    char plugins_[2] = {};
};

TEST(TrackEditTexts, LabelsOfEachBar) {
    struct Case {
        MixerKind kind;
        int value;
        const char* text;
    };
    // The same text has another scale per bar: volume 100 and velocity 51 both read 1.00. The
    // filter shows a share of 255, so 128 is 50.2 and appears as 50%.
    const Case cases[] = {
        {MixerKind::Volume, 1600, "16.00"}, {MixerKind::Volume, 100, "1.00"},
        {MixerKind::VelDyn, 51, "1.00"},    {MixerKind::VelDyn, 0, "0.00"},
        {MixerKind::LPFilter, 128, "50%"},  {MixerKind::LPFilter, 255, "100%"},
        {MixerKind::Pan, -64, "-64"},       {MixerKind::Transpose, 12, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackEditText(c.kind, c.value), c.text) << int(c.kind) << " " << c.value;
}

TEST_F(TrackEditRules, BarsReachSelectedOrAllTracksWithStrips) {
    // Track 5 has no strip, so it drops out even when it is selected, as in the pan case.
    auto strip = [](int t) { return t != 5; };
    // Track 2 answers here although the volume case selects track 1, which proves that volume asks
    // this rule and not the Selected flags.
    auto volumeSelected = [](int t) { return t == 2; }; // the grid's rule: its focused row
    struct Case {
        const char* what;
        MixerKind kind;
        bool all;
        std::set<int> selected;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"transpose without selection", MixerKind::Transpose, false, {}, {}},
        {"transpose of all skips drums", MixerKind::Transpose, true, {}, {1, 2, 4}},
        {"volume by the grid's rule", MixerKind::Volume, false, {1}, {2}},
        {"pan of the selection", MixerKind::Pan, false, {1, 3, 5}, {1, 3}},
        {"low-pass of all", MixerKind::LPFilter, true, {}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected);
        const std::vector<int> targets = TrackEditTargets(c.kind, c.all, strip, volumeSelected);
        // 7 is a value no track starts with, so finding it in a track shows that the change
        // reached it.
        const MixerChange change = ApplyTrackEditValue(c.kind, 7, targets);
        EXPECT_EQ(change.Changed, c.changed);
        for (int t = 1; t <= 5; ++t) {
            const bool changed = std::count(c.changed.begin(), c.changed.end(), t) > 0;
            EXPECT_EQ(TrackValue(T(t), c.kind) == 7, changed) << t;
        }
        // Pan changes are also reported in a list of their own, which stays empty for the other
        // bars.
        EXPECT_EQ(change.PanChanged, c.kind == MixerKind::Pan ? c.changed : std::vector<int>{});
        // Puts the tracks back to their defaults; otherwise the 7 of this case would still be
        // there for the next one.
        SetUp();
    }
}

TEST_F(TrackEditRules, PitchQualityReachesTracksWithNotesAndNoInstrument) {
    T(2).VSTInstrument = Plugin(0);
    Select({1, 2, 4});
    EXPECT_EQ(SetPitchQuality(1, false), std::vector<int>{1});
    // For all tracks the selection is ignored and 3 and 5 join in. Track 2 stays out for its
    // instrument and track 4 for its missing notes.
    EXPECT_EQ(SetPitchQuality(1, true), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(T(2).PerfectPitch, 0);
    EXPECT_EQ(T(4).PerfectPitch, 0);
}

TEST_F(TrackEditRules, BusOfAChannelReachesItsTracksAndTheSameInstrument) {
    EXPECT_EQ(BusItems().front(), "None");
    EXPECT_EQ(BusItems().back(), "Bus 16");
    EXPECT_EQ(BusItems().size(), 17u);
    // Tracks 2 and 3 share one instrument on channels 1 and 9, so choosing a bus for track 2 has
    // to set both entries.
    T(3).VSTInstrument = T(2).VSTInstrument = Plugin(1);
    struct Case {
        const char* what;
        std::set<int> selected;
        int bus;
        std::array<int32_t, 64> before;
        std::vector<std::pair<int, int32_t>> after; // channel, entry
        bool changed;
    };
    // Track 4 shares channel 0 with track 1 but has no notes, so selecting it alone leaves entry 0
    // as it was. Choosing the bus a channel already has reports no change.
    const Case cases[] = {
        {"a channel's entry", {1}, 4, {}, {{0, 4}, {1, 0}, {9, 0}}, true},
        {"the same instrument's channels", {2}, 2, {}, {{0, 0}, {1, 2}, {9, 2}}, true},
        {"no notes: nothing", {4}, 3, {}, {{0, 0}}, false},
        {"no channel: nothing", {5}, 3, {}, {{0, 0}, {1, 0}, {9, 0}}, false},
        {"already on the bus", {1}, 0, {}, {{0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected);
        // Works on a copy, as the call writes into the array.
        std::array<int32_t, 64> buses = c.before;
        EXPECT_EQ(AssignChannelBus(c.bus, buses), c.changed);
        for (auto [chnl, entry] : c.after)
            EXPECT_EQ(buses[size_t(chnl)], entry) << chnl;
    }
}

TEST_F(TrackEditRules, SoundButtonsFollowAudioChannelAndPort) {
    AudioTrackRec audio;
    T(2).MidiOutPort = 1;
    T(3).AudioData = &audio;
    struct Case {
        int track;
        bool sounds, midiOut;
    };
    // Another output port takes away only the sounds button, while audio data or a missing channel
    // takes away both.
    const Case cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {5, false, false}};
    for (const Case& c : cases) {
        const TrackEditButtons b = DecideTrackEditButtons(T(c.track));
        EXPECT_EQ(b.Sounds, c.sounds) << c.track;
        EXPECT_EQ(b.MidiOut, c.midiOut) << c.track;
    }
    // audio lives in this function, so the track must let go of it before it ends.
    T(3).AudioData = nullptr;
}

} // namespace
} // namespace tv
