// The time-ordered store: insert, bulk insert, reposition, shift, the program list, the free
// channel of a channel-less track and the edit gate.
#include "core/core_options.h"
#include "core/text_pool.h"
#include "tests/midi_edit/edit_fixture.h"

#include <random>
#include <tuple>

namespace tv::test {
namespace {

// The tests share one pattern: Tracks sets up one track per listed channel, with -1 for a track
// without channel, and Data(t) is the event array of track t, counted from 1. Events are put there
// directly to get a known start, then the model is called and the array, the returned index and
// the side effects are compared.
class MidiEditModelStore : public MidiEditTest {};

TEST_F(MidiEditModelStore, InsertPlacesBehindEveryEventOfItsTick) {
    struct Case {
        const char* name;
        std::vector<int32_t> ticks;
        int32_t when;
        int index;
    };
    const Case cases[] = {
        {"equal tick", {0, 10, 10, 20}, 10, 3},
        {"later than all", {0, 10}, 30, 2},
        {"equal to the last", {0, 10}, 10, 2},
        {"earliest", {5, 10}, 0, 0},
        {"empty track", {}, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracks({0});
        Data(1).clear();
        for (int32_t w : c.ticks)
            Data(1).push_back(NoteEv(w, 0, 60, 100, 10));
        // Key 61 marks the new event among the existing ones, which all have key 60. In the first
        // case it has to pass both events at tick 10 and so lands at index 3.
        TrackDataRec ev = NoteEv(c.when, 0, 61, 90, 5);
        EXPECT_EQ(model.InsertEvent(1, ev, false), c.index);
        EXPECT_EQ(Data(1)[size_t(c.index)].Note, 61);
        EXPECT_TRUE(InOrder(1));
    }
}

TEST_F(MidiEditModelStore, InsertRefusesWithoutSongOrValidTrack) {
    // With a single track, 0 and 2 are the numbers just outside the valid range on either side.
    Tracks({0});
    EXPECT_EQ(model.InsertEvent(0, NoteEv(0, 0, 60, 1, 1), false), -1);
    EXPECT_EQ(model.InsertEvent(2, NoteEv(0, 0, 60, 1, 1), false), -1);
    Song().MidiIO.reset();
    EXPECT_EQ(model.InsertEvent(1, NoteEv(0, 0, 60, 1, 1), false), -1);
    EXPECT_TRUE(Data(1).empty());
}

TEST_F(MidiEditModelStore, ProgramChangeEntryTakesTheBankInForce) {
    // A bit mask with one bit per channel; this makes channel 9 the only percussion channel.
    Options().DrumChannels = 1u << 9;
    struct Case {
        const char* name;
        int8_t chnl;
        int bank;
    };
    for (const Case c : {Case{"melodic: fine select wins", 0, 5}, Case{"percussion", 9, 128}}) {
        SCOPED_TRACE(c.name);
        Tracks({c.chnl});
        // The program change at tick 10 comes after the selects at 0 and 5, so the fine value 5 is
        // in force; the select at tick 50 is too late to matter. On the percussion channel the
        // selects are ignored and the bank is 128.
        Data(1) = {CcEv(0, c.chnl, 0, 3), CcEv(5, c.chnl, 32, 5), CcEv(50, c.chnl, 0, 9)};
        T(1).Progs.clear();
        ASSERT_EQ(model.InsertEvent(1, PcEv(10, c.chnl, 24), true), 2);
        ASSERT_EQ(T(1).Progs.size(), 1u);
        EXPECT_EQ(T(1).Progs[0].DefBank, c.bank);
        EXPECT_EQ(T(1).Progs[0].ArrBank, c.bank);
        EXPECT_EQ(T(1).Progs[0].DefPreset, 24);
        EXPECT_EQ(T(1).numProgs, 1);
    }
}

TEST_F(MidiEditModelStore, MiddleProgramChangeBecomesCurrentProgram) {
    Tracks({0});
    model.InsertEvent(1, PcEv(0, 0, 1), true);
    model.InsertEvent(1, PcEv(100, 0, 3), true);
    int buttons = 0;
    // Set only now, so the first two inserts are not counted. Adding up track numbers checks the
    // track and the number of calls together: a second call for track 1 would give 2.
    Hooks().Views.CreateTrackButtons = [&](int t) { buttons += t; };
    EXPECT_EQ(model.InsertEvent(1, PcEv(50, 0, 2), false), 1);
    ASSERT_EQ(T(1).Progs.size(), 3u);
    // currProg is an index into Progs, which is kept in time order, so the entry for tick 50 sits
    // at 1 between those for 0 and 100.
    EXPECT_EQ(T(1).currProg, 1);
    EXPECT_EQ(T(1).Progs[1].DefPreset, 2);
    EXPECT_EQ(buttons, 1);
}

TEST_F(MidiEditModelStore, RepositionIsStableAndKeepsTheTrackNumber) {
    struct Case {
        const char* name;
        int from;
        int32_t newWhen;
        int index;
    };
    // Ticks 0 10 10 20 30; the moved event keeps its place among events of its new tick as a
    // stable sort would.
    const Case cases[] = {
        {"back behind its tick", 3, 0, 1},      {"back onto an occupied tick", 4, 10, 3},
        {"on onto an occupied tick", 0, 10, 0}, {"to the end", 1, 99, 4},
        {"before everything", 4, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracks({0});
        Data(1).clear();
        for (int32_t w : {0, 10, 10, 20, 30}) {
            Data(1).push_back(NoteEv(w, 0, 60, 100, 10));
            Data(1).back().Trck = 1;
        }
        // The caller changes the tick in place, which may leave the array out of order, and
        // RepositionEvent then repairs it. Moving the first event on to 10 keeps index 0, because
        // it already stood before both events at 10; a newly inserted event would go behind them.
        Data(1)[size_t(c.from)].When = c.newWhen;
        Data(1)[size_t(c.from)].Note = 99;
        EXPECT_EQ(model.RepositionEvent(1, c.from, false), c.index);
        EXPECT_EQ(Data(1)[size_t(c.index)].Note, 99);
        EXPECT_EQ(Data(1)[size_t(c.index)].Trck, 1);
        EXPECT_TRUE(InOrder(1));
    }
}

TEST_F(MidiEditModelStore, BulkInsertEqualsSequentialInserts) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // 70 events on 51 possible ticks always share some ticks, so the order among equal ticks
        // is really tested.
        std::uniform_int_distribution<int> tick(0, 50), key(0, 127);
        TrackEvents start, added;
        for (int i = 0; i < 40; ++i)
            start.push_back(NoteEv(tick(rng), 0, uint8_t(key(rng)), 1, 1));
        // The existing events must be in time order before anything is inserted. The added ones
        // stay unsorted on purpose, as the bulk insert has to cope with that.
        std::stable_sort(start.begin(), start.end(),
                         [](const auto& a, const auto& b) { return a.When < b.When; });
        for (int i = 0; i < 30; ++i)
            added.push_back(NoteEv(tick(rng), 0, uint8_t(key(rng)), 2, 1));
        Tracks({0, 0});
        Data(1) = Data(2) = start;
        for (const auto& ev : added)
            model.InsertEvent(1, ev, true);
        ASSERT_TRUE(model.InsertEvents(2, added));
        // Velocity is 1 for the events that were there and 2 for the added ones, so a swap between
        // the two groups at an equal tick shows up.
        const auto keys = [&](int t) {
            std::vector<std::tuple<int32_t, int, int>> k;
            for (const auto& ev : Data(t))
                k.emplace_back(ev.When, ev.Note, ev.Vel);
            return k;
        };
        EXPECT_EQ(keys(1), keys(2));
    }
}

TEST_F(MidiEditModelStore, ShiftMovesEventsFromTheTickOn) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1), NoteEv(10, 0, 61, 1, 1), NoteEv(20, 0, 62, 1, 1)};
    ASSERT_TRUE(model.ShiftEvents(1, 10, 5));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 15, 25}));
    // Ticks stop at 0: 15 - 20 would be -5 and becomes 0, while 25 - 20 gives 5.
    ASSERT_TRUE(model.ShiftEvents(1, 15, -20));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 0, 5}));
}

TEST_F(MidiEditModelStore, ChannelEventInChannelLessTrackTakesAFreeChannel) {
    // Channels 0 and 1 are taken, so the third track gets 2, the lowest free one. The channel is
    // written to the track and also to the inserted event, which came in with -1.
    Tracks({0, 1, -1});
    const int index = model.InsertEvent(3, NoteEv(0, -1, 60, 100, 10), false);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(T(3).MidiChnl, 2);
    EXPECT_EQ(T(3).DefMidiChnl, 2);
    EXPECT_EQ(Data(3)[0].Chnl, 2);
    // A meta event leaves the track without channel.
    Tracks({-1});
    T(1).MidiChnl = T(1).DefMidiChnl = -1;
    EXPECT_EQ(model.InsertEvent(1, MetaEv(0, 1), false), 0);
    EXPECT_EQ(T(1).MidiChnl, -1);
}

TEST_F(MidiEditModelStore, NoFreeChannelRefusesTheInsert) {
    // Channel 9 is left out and no track uses it, yet the insert is refused: it is not handed out
    // as a free channel. The track without channel is number 16.
    std::initializer_list<int8_t> full = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, -1};
    Tracks(full);
    EXPECT_EQ(model.InsertEvent(16, NoteEv(0, -1, 60, 100, 10), false), -1);
    EXPECT_TRUE(Data(16).empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "The maximum number of available midi channels has been reached. "
                              "Sorry."});
}

TEST_F(MidiEditModelStore, GateRefusesWhileARenderOrLiveInputReadsTheTracks) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1), NoteEv(10, 0, 61, 1, 1)};
    // A copy, so the comparison below sees any change to the live array.
    const TrackEvents before = Data(1);
    for (bool* flag : {&state.render, &state.liveInput}) {
        *flag = true;
        EXPECT_EQ(model.InsertEvent(1, NoteEv(5, 0, 1, 1, 1), false), -1);
        EXPECT_FALSE(model.InsertEvents(1, {NoteEv(5, 0, 1, 1, 1)}));
        // Puts the event on a new tick by hand, as a caller of RepositionEvent would. The refusal
        // leaves it where it is, so the tick can be set back afterwards.
        Data(1)[1].When = 0;
        EXPECT_EQ(model.RepositionEvent(1, 1, false), -1);
        Data(1)[1].When = 10;
        EXPECT_FALSE(model.ShiftEvents(1, 0, 5));
        EXPECT_EQ(Data(1), before);
        *flag = false;
    }
}

TEST_F(MidiEditModelStore, EditArrivingDuringTheAnalysisIsRefused) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1)};
    // Starts at a value other than -1, so finding -1 later proves that the nested insert was tried
    // and refused.
    int nested = 0;
    class Reentering : public ScriptedUi {
    public:
        explicit Reentering(std::function<void()> f) : f_(std::move(f)) {}
        // Runs the nested insert whenever messages are processed, which happens while the outer
        // insert is still at work, as when a user edits during a long operation.
        void ProcessMessages() override { f_(); }
        std::function<void()> f_;
    } reentering([&] { nested = model.InsertEvent(1, NoteEv(1, 0, 1, 1, 1), false); });
    EXPECT_EQ(model.InsertEvent(1, NoteEv(2, 0, 2, 1, 1), false), 1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(Data(1).size(), 2u);
}

TEST_F(MidiEditModelStore, EveryChangeMovesTheGenerationOn) {
    Tracks({0, 0});
    // Taken while the track is still empty. The insert makes it invalid, even though index 0 then
    // exists, and the counter of track 2 stays at 0 because each track has its own.
    const EventRef before = model.Ref(1, 0);
    model.InsertEvent(1, NoteEv(0, 0, 60, 1, 1), false);
    EXPECT_FALSE(model.Valid(before));
    EXPECT_TRUE(model.Valid(model.Ref(1, 0)));
    EXPECT_EQ(model.Generation(2), 0u);
}

TEST_F(MidiEditModelStore, LyricLinksFollowTheReplacedArray) {
    Tracks({0});
    TMidiIO& io = Io();
    for (int i = 0; i < 4; ++i) {
        Data(1).push_back(MetaEv(i * 10, 5, uint32_t(io.NewMessage("la" + std::to_string(i)))));
        Data(1).back().Trck = 1;
    }
    // Asks for no spare capacity, so that the inserts below are likely to move the array to new
    // memory.
    Data(1).shrink_to_fit();
    // Links are taken only after the array is filled, because further growth would invalidate the
    // addresses. The loop variable must be a reference, or the links would point at a temporary
    // copy.
    for (auto& ev : Data(1)) {
        io.TextMessages[ev.Pointr].Object = &ev;
        io.LyricsText.push_back({io.TextMessages[ev.Pointr].Text, &ev, ev.Pointr});
    }
    // These inserts shift the lyric events within the array as well as making it grow, so the
    // links have to follow both kinds of move.
    for (int i = 0; i < 20; ++i)
        model.InsertEvent(1, NoteEv(i, 0, 60, 1, 1), false);
    for (const auto& entry : io.LyricsText) {
        ASSERT_NE(entry.Object, nullptr);
        EXPECT_EQ(io.GetMessage(entry.Object->Pointr), entry.Text); // ASan: no freed memory
    }
    // The lyrics have 5 in Note and the inserted notes have 60, so a link left on its old position
    // would be noticed.
    for (const auto& entry : io.TextMessages)
        EXPECT_EQ(entry.Object->Note, 5);
}

} // namespace
} // namespace tv::test
