/*
 * Runs the legato and overlap check on the first of two notes and looks at what it leaves behind.
 * A small song is built with its notes, note-offs and merged event list linked to each other, then
 * the check is called once for the event at index 0. Its result shows in the first note's extra
 * record, in the second note's Silent flag, in the links between notes and note-offs, and in the
 * list of silenced notes.
 */
#include "engine/render/legato.h"
#include "engine/render/merged_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace tv::engine {
namespace {

// Two notes of one key on channel 0 with their note-offs, in merged order.
struct TwoNotes {
    // Deques, because adding at the end leaves earlier elements where they are: the notes,
    // note-offs and event list hold pointers to one another. A copy of the struct would still
    // point into the original.
    std::deque<NoteOffRec> offs;
    std::deque<TrackDataRec> ons;
    std::vector<TrackDataRec*> events;
    ExtraEventRec first;

    TwoNotes(int32_t secondAt, uint8_t secondVel, uint8_t secondKey = 60) {
        TrackDataRec& a = On(0, 480, 100, 60);
        TrackDataRec& b = On(secondAt, 480, secondVel, secondKey);
        a.E = &first;
        events = {&a, &b};
        for (TrackDataRec* on : {&a, &b}) {
            NoteOffRec& off = offs.emplace_back();
            off.When = on->When + on->NLength;
            off.Ctrl = kNoteOff;
            off.Note = on->Note;
            off.NoteOn = on;
            on->NoteOffEvent = &off;
            events.push_back(&off);
        }
        // Events on one tick keep the order they were added in. With the second note at 480, its
        // note-on therefore stands before the first note's note-off, also at 480.
        std::stable_sort(events.begin(), events.end(),
                         [](auto* x, auto* y) { return x->When < y->When; });
    }
    TrackDataRec& On(int32_t when, int32_t len, uint8_t vel, uint8_t key) {
        TrackDataRec& e = ons.emplace_back();
        e.When = when;
        e.NLength = len;
        e.Ctrl = kNoteOn;
        e.Note = key;
        e.Vel = vel;
        return e;
    }
};

TEST(CheckLegatoAndOverlapp, LengthAndKeyDownWithoutRules) {
    TwoNotes song(480, 100);
    std::vector<TrackDataRec*> silenced;
    CheckLegatoAndOverlapp(song.events, 0, &song.ons[0], {10.0f, 0, false, 480}, silenced);
    // 480 ticks times the factor 10 gives 4800. The second note starts just as the first ends,
    // with the same key and velocity, yet stays audible because neither the mode nor the channel
    // asks for legato.
    EXPECT_EQ(song.first.WLength, 4800u);
    EXPECT_EQ(song.first.WKeyState, KEY_DOWN);
    EXPECT_FALSE(song.ons[1].Silent);
}

TEST(CheckLegatoAndOverlapp, Rules) {
    struct Case {
        const char* what;
        int32_t secondAt;
        uint8_t secondVel, secondKey;
        int mode;
        bool channelLegato;
        bool wantMerged;
        // Each first note lasts from 0 to 480. Under legato a quarter of 480 ticks is added, so a
        // start at 950 is still within reach of 960 and 961 is not. Mode 1 without legato stops at
        // 480, so 481 leaves the key state alone.
        TKeyStates wantState;
    } cases[] = {
        {"legato mode merges the same velocity", 400, 100, 60, 2, false, true, KEY_DOWN},
        {"channel legato merges", 480, 100, 60, 0, true, true, KEY_DOWN},
        {"legato reaches a quarter beyond the end", 950, 100, 60, 2, false, true, KEY_DOWN},
        {"but no further", 961, 100, 60, 2, false, false, KEY_DOWN},
        {"other velocity under legato", 400, 90, 60, 2, false, false, KEY_DOWN},
        {"other key", 400, 100, 61, 2, false, false, KEY_DOWN},
        {"mode 1 cuts short", 400, 90, 60, 1, false, false, KEY_SHORT},
        {"mode 1 looks only to the note's end", 481, 90, 60, 1, false, false, KEY_DOWN},
        {"mode 1 with channel legato merges", 400, 100, 60, 1, true, true, KEY_DOWN},
    };
    for (const Case& c : cases) {
        TwoNotes song(c.secondAt, c.secondVel, c.secondKey);
        TrackDataRec& a = song.ons[0];
        TrackDataRec& b = song.ons[1];
        // Both note-offs are remembered before the call, since a merge changes the links they are
        // reached by.
        NoteOffRec* offA = a.NoteOffEvent;
        NoteOffRec* offB = b.NoteOffEvent;
        std::vector<TrackDataRec*> silenced;
        CheckLegatoAndOverlapp(song.events, 0, &a, {1.0f, c.mode, c.channelLegato, 480}, silenced);
        EXPECT_EQ(b.Silent, c.wantMerged) << c.what;
        EXPECT_EQ(song.first.WKeyState, c.wantState) << c.what;
        if (c.wantMerged) {
            // The later note's note-off now ends the first note.
            EXPECT_EQ(a.NoteOffEvent, offB) << c.what;
            EXPECT_EQ(offB->NoteOn, &a) << c.what;
            // The first note's own note-off is cut loose, so it can no longer end the note early:
            // with the second note at 400, the end moves from 480 to 880.
            EXPECT_EQ(offA->NoteOn, nullptr) << c.what;
            ASSERT_EQ(silenced.size(), 1u);
            EXPECT_EQ(silenced[0], &b);
        } else {
            // A note that is only cut short also keeps its own note-off, and nothing is silenced.
            EXPECT_EQ(a.NoteOffEvent, offA) << c.what;
            EXPECT_TRUE(silenced.empty()) << c.what;
        }
    }
}

} // namespace
} // namespace tv::engine
