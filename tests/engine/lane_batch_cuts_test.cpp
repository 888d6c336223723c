// The cuts of a lane chunk into batches: every kind maps back to its classes, the cuts cover the
// rows in order with batches the kernel takes, and a few lanes of one kind are batched apart
// when joining them to the next kind would make the whole batch run a costlier variant.
#include "engine/voice/lane_batch_cuts.h"
#include "engine/voice/voice_loop_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace tv::test {
namespace {

using engine::LaneClasses;
using engine::voice_loop::ClassesOf;
using engine::voice_loop::CutBatches;
using engine::voice_loop::kLaneChunk;
using engine::voice_loop::kLaneKinds;
using engine::voice_loop::LaneKind;

// At most one batch per lane is expected, so the sizes buffer needs no more entries than there are
// lanes; the extra one keeps it non-empty when there are none. Only the first `batches` entries
// are returned, widened to int so that they compare with plain lists and print as numbers.
std::vector<int> Cuts(const std::vector<uint8_t>& kinds, int width, int len = 512) {
    std::vector<uint8_t> sizes(kinds.size() + 1, 0);
    const int batches = CutBatches(kinds.data(), int(kinds.size()), width, len, sizes.data());
    return std::vector<int>(sizes.begin(), sizes.begin() + batches);
}

// Keeps the groups in the order given and does not sort, so each case decides for itself which
// kinds are neighbours.
std::vector<uint8_t> Lanes(std::initializer_list<std::pair<LaneClasses, int>> groups) {
    std::vector<uint8_t> kinds;
    for (const auto& [c, n] : groups)
        kinds.insert(kinds.end(), size_t(n), uint8_t(LaneKind(c)));
    return kinds;
}

TEST(LaneBatchCutsTest, EveryKindMapsBackToItsClassesWithinTheKindCount) {
    std::set<int> seen;
    for (int env = 0; env < 3; ++env)
        for (int mod = 0; mod < 3; ++mod)
            for (bool extras : {false, true})
                for (bool filter : {false, true}) {
                    const int kind = LaneKind({env, mod, extras, filter});
                    ASSERT_GE(kind, 0);
                    ASSERT_LT(kind, kLaneKinds);
                    seen.insert(kind);
                    const LaneClasses c = ClassesOf(kind);
                    EXPECT_EQ(c.Env, env);
                    EXPECT_EQ(c.Mod, mod);
                    EXPECT_EQ(c.Extras, extras);
                    EXPECT_EQ(c.Filter, filter);
                }
    // The loops make 3 * 3 * 2 * 2 = 36 combinations. With every kind in range, as many distinct
    // kinds as kLaneKinds means that no two combinations share a number and no number is left
    // over.
    EXPECT_EQ(int(seen.size()), kLaneKinds);
}

TEST(LaneBatchCutsTest, CutsCoverEveryRowInBatchesOfAtMostTheWidth) {
    // The fixed seed gives the same rows on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int width : {8, 16})
        for (int round = 0; round < 200; ++round) {
            // The remainder runs from 0 to kLaneChunk inclusive, so both an empty and a full chunk
            // can come up.
            std::vector<uint8_t> kinds(random() % (kLaneChunk + 1));
            for (uint8_t& k : kinds)
                k = uint8_t(random() % kLaneKinds);
            // Sorting puts the lanes of one kind next to each other, so a cut between kinds is a
            // single place in the row.
            std::sort(kinds.begin(), kinds.end());
            const std::vector<int> sizes = Cuts(kinds, width);
            for (int s : sizes) {
                EXPECT_GE(s, 1);
                EXPECT_LE(s, width);
            }
            // Together with the minimum size of 1, the matching sum shows that no lane is dropped
            // or counted twice.
            EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), int(kinds.size()));
        }
}

TEST(LaneBatchCutsTest, BatchesAreCutWhereJoiningKindsCostsMore) {
    // The mixed cases turn on where the short batch falls. 2 released and 8 steady lanes need two
    // batches of width 8 anyway, so 2 + 8 keeps the kinds apart at no extra batch, where 8 + 2
    // would mix them. Likewise 9 + 8 lanes need three batches either way, and 8, 1, 8 leaves the
    // costlier kind a batch of its own. With 7 + 1 lanes a cut would add a second batch, so they
    // stay together.
    const LaneClasses releasedPlain{2, 0, false, false};
    const LaneClasses steady{0, 0, false, false}, steadyAll{0, 2, true, true};
    const struct {
        const char* Name;
        std::vector<uint8_t> Kinds;
        int Width;
        std::vector<int> Sizes;
    } cases[] = {
        {"one kind fills whole batches", Lanes({{steady, 16}}), 8, {8, 8}},
        {"released leftover apart from the key-down lanes",
         Lanes({{releasedPlain, 2}, {steady, 8}}),
         8,
         {2, 8}},
        {"leftover kept apart from a costlier kind",
         Lanes({{steady, 9}, {steadyAll, 8}}),
         8,
         {8, 1, 8}},
        {"one costlier lane joins a batch rather than run alone",
         Lanes({{steady, 7}, {steadyAll, 1}}),
         8,
         {8}},
        {"no lanes", {}, 16, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cuts(c.Kinds, c.Width), c.Sizes) << c.Name;
}

} // namespace
} // namespace tv::test
