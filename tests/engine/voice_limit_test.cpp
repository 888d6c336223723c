#include "engine/render/voice_limit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace tv::engine {
namespace {

// Workers whose notes are placed by hand: each note has `voices` voices with a given average
// level (the level sum of a released note over `ctr` samples).
class VoiceLimitTest : public ::testing::Test {
protected:
    void SetUp() override { workers_ = std::make_unique<PlayNotesWorkers>(ctx_, 2); }
    void TearDown() override {
        workers_->DisposeAllNotes();
        workers_.reset();
        for (TrackDataRec& e : notes_)
            if (e.E) {
                for (WNoteWaveRec* v : e.E->WTRz)
                    delete v;
                delete e.E;
            }
    }

    // A sounding note of `voices` voices (stereo: each counts 2), the newest; released notes
    // get an average level `level` over 1500 samples.
    TrackDataRec* Note(int voices, bool released = false, float level = 0, bool stereo = false) {
        TrackDataRec* e = New(voices, released, level, stereo);
        workers_->zAllNotes.push_back(e);
        return e;
    }
    TrackDataRec* New(int voices, bool released = false, float level = 0, bool stereo = false) {
        TrackDataRec& e = notes_.emplace_back();
        e.Ctrl = kNoteOn;
        e.E = new ExtraEventRec;
        e.E->WKeyState = released ? KEY_UP : KEY_DOWN;
        e.E->WLevelCtr = released ? 1500 : 0;
        for (int i = 0; i < voices; ++i) {
            auto* v = new WNoteWaveRec;
            v->WStereoLink = stereo;
            v->WLevel = level * 1500;
            e.E->WTRz.push_back(v);
        }
        return &e;
    }
    int Voices() const { return ctx_.VoiceCount; }

    RenderContext ctx_;
    std::unique_ptr<PlayNotesWorkers> workers_;
    std::deque<TrackDataRec> notes_;
};

TEST_F(VoiceLimitTest, NoLimitAllowsEverything) {
    Note(10);
    TrackDataRec* e = New(4);
    EXPECT_TRUE(CheckNumVoices1(*workers_, e, -1, false));
    EXPECT_TRUE(CheckNumVoices1(*workers_, e, 0, true));
    EXPECT_NE(e->E, nullptr);
}

// Limit 0 without quiet voices: every older note is stolen and the new one is dropped too.
TEST_F(VoiceLimitTest, LimitZeroDropsEveryNote) {
    TrackDataRec* a = Note(2);
    TrackDataRec* b = Note(1);
    TrackDataRec* e = New(1);
    EXPECT_FALSE(CheckNumVoices1(*workers_, e, 0, false));
    EXPECT_EQ(e->E, nullptr);
    EXPECT_EQ(a->E, nullptr);
    EXPECT_EQ(b->E, nullptr);
    EXPECT_EQ(Voices(), 0);
}

// The oldest notes go first, whichever worker renders them.
TEST_F(VoiceLimitTest, StealsOldestFirst) {
    TrackDataRec* a = Note(2);
    TrackDataRec* b = Note(2);
    TrackDataRec* c = Note(2);
    TrackDataRec* d = Note(2);
    TrackDataRec* e = New(3);
    // 8 voices + 3 new under a limit of 7: a, b go (4 voices left), then 4 + 3 fits.
    EXPECT_TRUE(CheckNumVoices1(*workers_, e, 7, false));
    EXPECT_EQ(a->E, nullptr);
    EXPECT_EQ(b->E, nullptr);
    EXPECT_NE(c->E, nullptr);
    EXPECT_NE(d->E, nullptr);
    EXPECT_EQ(Voices(), 4);
    // Stereo voices weigh 2: one stereo note of 2 voices must make room for 4.
    TrackDataRec* s = New(2, false, 0, true);
    EXPECT_TRUE(CheckNumVoices1(*workers_, s, 4, false));
    EXPECT_EQ(c->E, nullptr);
    EXPECT_EQ(d->E, nullptr);
    EXPECT_EQ(Voices(), 0);
}

TEST_F(VoiceLimitTest, FitsWithoutStealing) {
    TrackDataRec* a = Note(3);
    TrackDataRec* e = New(2);
    EXPECT_TRUE(CheckNumVoices1(*workers_, e, 5, false));
    EXPECT_NE(a->E, nullptr);
    EXPECT_EQ(Voices(), 3);
}

// Quiet released voices are culled by the first level bucket whose count exceeds the excess.
TEST_F(VoiceLimitTest, BucketThresholds) {
    struct Case {
        const char* what;
        std::vector<float> levels; // one released note of one voice per level
        int loud;                  // held notes of one voice
        int limit;
        int wantVoices;
        std::vector<bool> wantKept; // per released note
    } cases[] = {
        // 6 voices, limit 4: excess 2; bucket < 25 holds 1, < 50 holds 3 > 2: bound 50.
        // The notes are walked in the order they started; freeing stops once the count is
        // below the limit.
        {"below 50", {10, 30, 40, 60}, 2, 4, 3, {false, false, false, true}},
        {"stops below the limit", {10, 11, 12, 13}, 0, 3, 2, {false, false, true, true}},
        // No voice below 800: the threshold is the highest average + 1.
        {"all loud", {900, 1000}, 3, 4, 3, {false, false}},
        // Excess < 1: nothing is culled and the measured levels start again.
        {"within the limit", {10, 20}, 1, 3, 3, {true, true}},
    };
    for (const Case& c : cases) {
        workers_->DisposeAllNotes();
        std::vector<TrackDataRec*> released;
        for (float level : c.levels)
            released.push_back(Note(1, true, level));
        for (int i = 0; i < c.loud; ++i)
            Note(1);
        CheckNumVoices0(*workers_, c.limit);
        EXPECT_EQ(Voices(), c.wantVoices) << c.what;
        for (size_t i = 0; i < released.size(); ++i) {
            EXPECT_EQ(released[i]->E != nullptr, bool(c.wantKept[i])) << c.what << " " << i;
            if (!released[i]->E) continue;
            EXPECT_EQ(released[i]->E->WLevelCtr, 0) << c.what;
            for (const WNoteWaveRec* v : released[i]->E->WTRz)
                EXPECT_EQ(v->WLevel, 0.0f) << c.what;
        }
    }
}

// Notes measured for fewer than 1000 samples keep their level sums.
TEST_F(VoiceLimitTest, ShortReleasesAreNotMeasured) {
    TrackDataRec* e = Note(1, true, 1);
    e->E->WLevelCtr = 900;
    CheckNumVoices0(*workers_, 0);
    ASSERT_NE(e->E, nullptr);
    EXPECT_EQ(e->E->WLevelCtr, 900);
    EXPECT_EQ(e->E->WTRz[0]->WLevel, 1500.0f);
}

} // namespace
} // namespace tv::engine
