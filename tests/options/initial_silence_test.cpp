/*
 * Checks how a silence given in beats is put in front of a song by shifting event ticks, on a
 * small song built in the global Song(). SetInitialSilence moves the events by the difference
 * between the new silence and the stored one, so a later call can also move them back.
 * ApplyInitialSilence then clears the stored silence and leaves the events where they are. Song()
 * and Options() outlive a test, so SetUp builds their state and TearDown clears it.
 */
#include "options/initial_silence.h"

#include "core/core_options.h"
#include "core/song.h"
#include "core/track_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv {
namespace {

// Two tracks of notes at 480 ticks per quarter in 4/4, with a play range (the program's song,
// which the analysis reads).
struct SilenceSong : ::testing::Test {
    SongGlobals* song = &Song();
    void SetUp() override {
        Options().InitialSilence = 0;
        song->MidiIO = std::make_unique<TMidiIO>();
        song->MidiIO->PPQN = 480;
        // Track numbers start at 1 here, so element 0 of TrackInfo gets no events.
        song->NumMidiTracks = song->NumTracks = 2;
        Add(1, 0);
        Add(1, 480);
        Add(2, 1920);
        song->PlayRangeStart = 0; // not set: stays
        song->PlayRangeStop = 1920;
    }
    void TearDown() override {
        Options().InitialSilence = 0;
        for (int t = 1; t <= 2; ++t)
            DefaultTrack(t);
        song->NumMidiTracks = song->NumTracks = 0;
        song->PlayRangeStop = 0;
        song->MidiIO.reset();
    }
    void Add(int track, int32_t when) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kNoteOn;
        e.Note = 60;
        e.Vel = 100;
        e.NLength = 240;
        song->TrackInfo[size_t(track)].Data.push_back(e);
    }
    std::vector<int32_t> Ticks() const {
        std::vector<int32_t> ticks;
        for (int t = 1; t <= 2; ++t)
            for (const TrackDataRec& e : song->TrackInfo[size_t(t)].Data)
                ticks.push_back(e.When);
        return ticks;
    }
};

TEST_F(SilenceSong, TwoBeatsMoveEveryEventAndBack) {
    const SilenceMove move = SetInitialSilence(*song, 2);
    EXPECT_EQ(move.Result, SilenceChange::Moved);
    // At 480 ticks per beat, 2 beats give 2 * 480 = 960 ticks, so the note at 1920 lands on 2880.
    EXPECT_EQ(move.Delta, 960);
    EXPECT_EQ(Ticks(), (std::vector<int32_t>{960, 1440, 2880}));
    EXPECT_EQ(song->MidiIO->initialSilence, 960);
    EXPECT_EQ(song->PlayRangeStart, 0);
    EXPECT_EQ(song->PlayRangeStop, 2880);
    EXPECT_EQ(song->MidiIO->lastNoteEnd, 2880 + 240); // analysed again

    EXPECT_EQ(SetInitialSilence(*song, 2.4).Result, SilenceChange::Unchanged); // rounds to 2
    EXPECT_EQ(SetInitialSilence(*song, 0).Delta, -960);
    EXPECT_EQ(Ticks(), (std::vector<int32_t>{0, 480, 1920}));
    EXPECT_EQ(song->PlayRangeStop, 1920);
}

TEST_F(SilenceSong, ApplyKeepsTheShiftedEvents) {
    SetInitialSilence(*song, 2);
    ApplyInitialSilence(*song);
    EXPECT_EQ(song->MidiIO->initialSilence, 0);
    EXPECT_EQ(Options().InitialSilence, 0);
    EXPECT_EQ(Ticks(), (std::vector<int32_t>{960, 1440, 2880}));
    // A later silence counts from the applied song.
    EXPECT_EQ(SetInitialSilence(*song, 1).Delta, 480);
}

TEST_F(SilenceSong, TicksPastThirtyTwoBitsAreRefused) {
    // One beat adds 480 ticks, which INT32_MAX - 100 has no room for. The events at 0 and 480
    // would fit, yet they stay as well: a refusal leaves no track half shifted.
    song->TrackInfo[2].Data[0].When = INT32_MAX - 100;
    EXPECT_EQ(SetInitialSilence(*song, 1).Result, SilenceChange::Refused);
    EXPECT_EQ(Options().InitialSilence, 0);
    EXPECT_EQ(song->MidiIO->initialSilence, 0);
    EXPECT_EQ(Ticks(), (std::vector<int32_t>{0, 480, INT32_MAX - 100}));
}

} // namespace
} // namespace tv
