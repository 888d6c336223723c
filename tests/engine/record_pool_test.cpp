// The record pools: a reserved pool hands out distinct slots without growing, slots come back
// and are reused, threads that take and give back at once never share a slot, and the small
// lists of the records keep their items inside until they outgrow them.
#include "engine/voice/record_pool.h"
#include "engine/voice/voice_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace tv::engine {
namespace {

using Pool = RecordPool<48, 16>;

TEST(RecordPool, ReservedSlotsAreDistinctAndReused) {
    Pool pool;
    pool.Reserve(600);
    const size_t slots = pool.Slots();
    EXPECT_GE(slots, 600u);
    std::set<void*> taken;
    for (size_t i = 0; i < 600; ++i) {
        void* p = pool.Take();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_TRUE(taken.insert(p).second);
    }
    EXPECT_EQ(pool.Slots(), slots); // no growth inside the reservation
    for (void* p : taken)
        pool.Give(p);
    std::set<void*> again;
    for (size_t i = 0; i < 600; ++i)
        again.insert(pool.Take());
    EXPECT_EQ(again, taken);
    EXPECT_EQ(pool.Slots(), slots);
    // Beyond the reservation the pool grows instead of failing.
    for (size_t i = 0; i < slots; ++i)
        pool.Take();
    EXPECT_GT(pool.Slots(), slots);
}

TEST(RecordPool, ThreadsTakingAndGivingNeverShareASlot) {
    Pool pool;
    pool.Reserve(64);
    std::atomic<int> clashes{0};
    auto run = [&](int id) {
        std::vector<int*> mine;
        for (int round = 0; round < 20000; ++round) {
            if (mine.size() < 8 && (round + id) % 3 != 0) {
                int* p = static_cast<int*>(pool.Take());
                *p = id;
                mine.push_back(p);
            } else if (!mine.empty()) {
                int* p = mine.back();
                mine.pop_back();
                if (*p != id) ++clashes;
                pool.Give(p);
            }
        }
        for (int* p : mine) {
            if (*p != id) ++clashes;
            pool.Give(p);
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < 4; ++id)
        threads.emplace_back(run, id);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(clashes, 0);
}

TEST(RecordPool, VoiceListsStayInsideTheRecordUntilTheyOutgrowIt) {
    auto* note = new ExtraEventRec;
    std::vector<WNoteWaveRec*> voices;
    for (int i = 0; i < 20; ++i) {
        voices.push_back(new WNoteWaveRec);
        note->WTRz.push_back(voices.back());
        if (i == 7) {
            // Eight voices: the list's storage lies inside the note record.
            const auto* at = reinterpret_cast<const unsigned char*>(note->WTRz.begin());
            const auto* rec = reinterpret_cast<const unsigned char*>(note);
            EXPECT_TRUE(at >= rec && at < rec + sizeof(ExtraEventRec));
        }
    }
    EXPECT_TRUE(std::equal(note->WTRz.begin(), note->WTRz.end(), voices.begin(), voices.end()));
    note->WTRz[3] = nullptr;
    note->WTRz[9] = nullptr;
    note->WTRz.erase_value(nullptr);
    EXPECT_EQ(note->WTRz.size(), 18u);
    EXPECT_EQ(note->WTRz[3], voices[4]);
    EXPECT_EQ(note->WTRz[8], voices[10]);
    for (WNoteWaveRec* v : voices)
        delete v;
    delete note;
}

} // namespace
} // namespace tv::engine
