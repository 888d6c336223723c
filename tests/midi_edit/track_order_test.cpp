// The order of the MIDI tracks: by channel, from the arrangement's stored order and through the
// "Organize tracks" dialog's moves, restore and cancel.
#include "editors/midi/track_order.h"
#include "platform/ini_file.h"
#include "tests/midi_edit/edit_fixture.h"

#include <filesystem>
#include <string>

namespace tv::test {
namespace {

// Checks reordering of MIDI tracks: by channel, from the text stored in an arrangement file, and
// through a session of moves that can be restored or cancelled. The fixture gives the tracks
// one-letter names, so the whole order can be compared as one string such as "BCALL". MIDI tracks
// come first and layer tracks follow them, each pointing to its parent by place number, which has
// to be renumbered when the parent moves. A test calls Named first, since it sets both track
// counts, and then Layer for each layer.
class TrackOrderDialogModel : public MidiEditTest {
protected:
    // Tracks named A, B, C ... on the channels, each at its file place.
    void Named(const std::vector<int8_t>& channels) {
        // All 255 slots are gone through, not just the named ones, because the case loops call
        // this repeatedly on one song and Layer may have filled a slot further on.
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        int t = 0;
        for (int8_t ch : channels) {
            ++t;
            T(t).MidiChnl = ch;
            T(t).TrName = std::string(1, char('A' + t - 1));
            T(t).OrigTrack = uint16_t(t);
        }
        // Both counts are equal here, so there is no layer track until Layer raises NumTracks
        // alone.
        Song().NumMidiTracks = Song().NumTracks = t;
    }
    // A layer track after the MIDI tracks, on a layer channel, with its parent.
    void Layer(int parent) {
        // Only NumTracks grows. The new slot lies past NumMidiTracks, which is what makes it a
        // layer track.
        const int t = ++Song().NumTracks;
        T(t).TrName = "L";
        T(t).MidiChnl = 32;
        T(t).ParentTrack = uint16_t(parent);
    }
    std::string Names() {
        std::string names;
        for (int t = 1; t <= Song().NumTracks; ++t)
            names += T(t).TrName;
        return names;
    }
    // Writes the order next to a second key, which shows that deleting the order leaves the rest
    // of the section alone. The file name is the same for each call, so the order key is written
    // anew even if the case before had it deleted. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    std::string Arrangement(const std::string& order) {
        const std::string name = (std::filesystem::temp_directory_path() / "song.arr").string();
        MemIniFile arr(name);
        arr.WriteString("Arrangement", "Tracks order", order);
        arr.WriteString("Arrangement", "Other", "kept");
        EXPECT_TRUE(arr.UpdateFile());
        return name;
    }
};

TEST_F(TrackOrderDialogModel, ChannelOrderPutsNoChannelFirstKeepsTiesAndLosesNoTrack) {
    struct Case {
        std::vector<int8_t> channels;
        std::string expected; // "" = already ordered
    };
    // In the first case C has channel -1 and leads, B and D share channel 0 and keep their order,
    // and A on 9 ends: CBDA.
    const Case cases[] = {
        {{9, 0, -1, 0}, "CBDA"},
        {{40, 9, 0}, "CBA"},       // a channel outside -1..15 follows channel 15
        {{3, 40, 15, 16}, "ACBD"}, // the others keep their old order
        {{-1, 0, 0, 9}, ""},
        {{5}, ""},
    };
    for (const Case& c : cases) {
        Named(c.channels);
        const std::optional<TrackOrder> order = ChannelOrder();
        ASSERT_EQ(order.has_value(), !c.expected.empty()) << c.expected;
        if (order) {
            ASSERT_TRUE(ApplyTrackOrder(model, *order));
            EXPECT_EQ(Names(), c.expected);
        }
    }
}

TEST_F(TrackOrderDialogModel, LayerTracksFollowTheirParentsAndRendersRefuse) {
    Named({9, 0, 5});
    Layer(1);
    Layer(3);
    state.render = true;
    EXPECT_FALSE(ApplyTrackOrder(model, *ChannelOrder()));
    EXPECT_EQ(Names(), "ABCLL");
    state.render = false;
    // Channels 0, 5 and 9 belong to B, C and A. The layers keep places 4 and 5 and only their
    // parent numbers change.
    ASSERT_TRUE(ApplyTrackOrder(model, *ChannelOrder())); // B C A
    EXPECT_EQ(Names(), "BCALL");
    EXPECT_EQ(T(4).ParentTrack, 3); // A went from 1 to 3
    EXPECT_EQ(T(5).ParentTrack, 2); // C went from 3 to 2
}

TEST_F(TrackOrderDialogModel, StoredOrderIsUsedOnlyWhenEveryTrackLandsOnce) {
    struct Case {
        const char* text;
        int tracks;
        std::optional<TrackOrder> expected;
    };
    // Missing entries are filled with their own place before the check for duplicates: "2,1"
    // becomes 2,1,3 and passes, while "3,1" becomes 3,1,3 and fails.
    const Case cases[] = {
        {"1,2,3", 3, TrackOrder{1, 2, 3}},
        {"2,1,3", 3, TrackOrder{2, 1, 3}},
        {"2,1", 3, TrackOrder{2, 1, 3}},         // short: the rest keep their places
        {"1,2,3,65535", 3, TrackOrder{1, 2, 3}}, // a layer track's entry is not read
        {"3,1,2,x", 3, TrackOrder{3, 1, 2}},
        {"1,1,3", 3, std::nullopt}, // a duplicated track would lose another
        {"3,1", 3, std::nullopt},   // track 3 twice, track 2 lost
        {"1,x,3", 3, std::nullopt},
        {"0,1,2", 3, std::nullopt},
        {"1,4,2", 3, std::nullopt},
        {"2,,1", 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStoredOrder(c.text, c.tracks), c.expected) << c.text;
}

TEST_F(TrackOrderDialogModel, SortTracksAppliesTheArrangementsOrderOrDeletesTheFileOrder) {
    struct Case {
        const char* stored;
        bool checkOnly;
        bool differs;
        std::string names;
        bool keyKept;
    };
    // An order that changes nothing has its key deleted. With checkOnly the difference is reported
    // but the names stay ABCL. A text that cannot be used, or an empty one, moves nothing and
    // keeps its key.
    const Case cases[] = {
        {"1,2,3", false, false, "ABCL", false}, {"1,2,3,65535", false, false, "ABCL", false},
        {"2,1,3", false, true, "BACL", true},   {"2,1,3", true, true, "ABCL", true},
        {"3,1", false, false, "ABCL", true},    {"", false, false, "ABCL", true},
    };
    for (const Case& c : cases) {
        Named({0, 1, 2});
        Layer(1);
        const std::string arr = Arrangement(c.stored);
        const SortTracksResult result = SortTracks(model, arr, c.checkOnly, false);
        EXPECT_EQ(result.Differs, c.differs) << c.stored;
        EXPECT_EQ(Names(), c.names) << c.stored;
        const MemIniFile after(arr);
        EXPECT_EQ(after.ValueExists("Arrangement", "Tracks order"), c.keyKept) << c.stored;
        EXPECT_EQ(after.ReadString("Arrangement", "Other"), "kept");
    }
    EXPECT_EQ(T(4).ParentTrack, 1);
}

TEST_F(TrackOrderDialogModel, AutoOrderOrdersByChannelOnlyWithoutAnArrangement) {
    Named({9, 0});
    EXPECT_FALSE(SortTracks(model, "", false, false).Differs);
    EXPECT_EQ(Names(), "AB");
    // A path to a file that does not exist still counts as an arrangement, so ordering by channel
    // is not tried.
    EXPECT_FALSE(SortTracks(model, "/nonexistent/song.arr", false, true).Reordered);
    EXPECT_TRUE(SortTracks(model, "", false, true).Reordered);
    EXPECT_EQ(Names(), "BA");
    Named({9, 0});
    EXPECT_FALSE(SortTracks(model, Arrangement(""), false, true).Differs);
    EXPECT_EQ(Names(), "AB");
}

TEST_F(TrackOrderDialogModel, RestoreThenOkLeavesTheArrangementUnchanged) {
    Named({0, 1, 2});
    TrackOrderSession session(model, 1);
    EXPECT_FALSE(session.CanRestore());
    EXPECT_EQ(session.MoveDown(1), 2);
    EXPECT_EQ(Names(), "BAC");
    EXPECT_TRUE(session.OkChanges());
    EXPECT_TRUE(session.Restore());
    EXPECT_EQ(Names(), "ABC");
    // The answer depends on where the order ended up, not on whether there were moves.
    EXPECT_FALSE(session.OkChanges());
}

TEST_F(TrackOrderDialogModel, CancelRestoresTheOrderOfTheShowingNotOfTheFile) {
    Named({0, 1, 2, 3});
    Layer(2);
    ASSERT_TRUE(ApplyTrackOrder(model, {2, 1, 3, 4})); // shown as B A C D
    TrackOrderSession session(model, 3);
    EXPECT_TRUE(session.CanRestore());
    EXPECT_EQ(session.MoveUp(3), 2);
    EXPECT_EQ(session.MoveDown(4), 0); // the last MIDI track stays
    EXPECT_EQ(session.MoveUp(5), 0);   // a layer track is no MIDI track
    // The order is B C A D by now. Sorting puts B at place 2, so its layer's parent becomes 2.
    EXPECT_TRUE(session.OrderByChannel());
    EXPECT_EQ(Names(), "ABCDL");
    EXPECT_EQ(T(5).ParentTrack, 2);
    // Cancel returns the track the session was opened with, and C is at place 3 again.
    EXPECT_EQ(session.Cancel(), 3);
    EXPECT_EQ(Names(), "BACDL");
    EXPECT_EQ(T(5).ParentTrack, 1);
}

TEST_F(TrackOrderDialogModel, MovesNeedTwoTracksAFileAndAFocusedTrack) {
    Named({0});
    TrackOrderSession one(model, 1);
    EXPECT_FALSE(one.CanOrder());
    EXPECT_EQ(one.MoveDown(1), 0);
    Named({0, 1});
    // Focus 0 means that no track is focused, and a move then returns 0 as it does at the ends.
    TrackOrderSession two(model, 0);
    EXPECT_EQ(two.MoveUp(0), 0);
    EXPECT_EQ(two.MoveDown(0), 0);
    EXPECT_EQ(Names(), "AB");
}

} // namespace
} // namespace tv::test
