// MoveCommonIGENsToGlobal: generators every non-global split sets alike move to the global
// split; anything else stays where it is.
#include "banks/sf2_reader.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// An instrument with a global split and the given non-global splits' generators.
RInstData& AddInst(TSf2Riff& bank, const std::vector<std::vector<std::pair<int, int16_t>>>& splits,
                   const std::vector<std::pair<int, int16_t>>& global = {}) {
    auto inst = std::make_unique<RInstData>();
    inst->Sf2 = &bank;
    inst->IIndx = static_cast<uint16_t>(bank.AllInsts.size());
    auto fill = [](RInstGenList& split, const std::vector<std::pair<int, int16_t>>& gens) {
        for (auto [g, a] : gens)
            split.Gens[g] = {a, 1};
        split.numGens = CountSetGens(split.Gens);
    };
    fill(inst->SplitIGENs.emplace_back(), global);
    for (const auto& gens : splits)
        fill(inst->SplitIGENs.emplace_back(), gens);
    bank.AllInsts.push_back(std::move(inst));
    return *bank.AllInsts.back();
}

TEST(MoveCommonIGENsToGlobal, MovesOnlyWhatAllSplitsShare) {
    TSf2Riff bank;
    RInstData& inst = AddInst(bank, {{{gen::pan, 100}, {gen::sampleID, 0}, {gen::coarseTune, 2}},
                                     {{gen::pan, 100}, {gen::sampleID, 1}, {gen::coarseTune, 3}},
                                     {{gen::pan, 100}, {gen::sampleID, 0}}});
    EXPECT_EQ(MoveCommonIGENsToGlobal(bank, nullptr, -1), 2); // 3 pans out, 1 in
    const auto& s = inst.SplitIGENs;
    EXPECT_TRUE(s[0].Gens[gen::pan].Set);
    EXPECT_EQ(s[0].Gens[gen::pan].Amount, 100);
    EXPECT_EQ(s[0].numGens, 1);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(s[i].Gens[gen::pan].Set);
        EXPECT_TRUE(s[i].Gens[gen::sampleID].Set); // sample numbers always stay
        EXPECT_EQ(s[i].numGens, CountSetGens(s[i].Gens));
    }
    EXPECT_TRUE(s[1].Gens[gen::coarseTune].Set); // not set alike everywhere
    EXPECT_TRUE(inst.IChanged);
    EXPECT_TRUE(bank.FChanged);
}

TEST(MoveCommonIGENsToGlobal, RespectsGlobalValueGeneratorChoiceAndSplitCount) {
    TSf2Riff bank;
    // The global split disagrees: nothing moves.
    AddInst(bank, {{{gen::pan, 100}}, {{gen::pan, 100}}}, {{gen::pan, 50}});
    // The global split agrees: both splits lose the value.
    RInstData& agree =
        AddInst(bank, {{{gen::fineTune, 7}}, {{gen::fineTune, 7}}}, {{gen::fineTune, 7}});
    // One non-global split only: left alone.
    AddInst(bank, {{{gen::pan, 100}}});
    EXPECT_EQ(MoveCommonIGENsToGlobal(bank, nullptr, gen::pan), 0);
    EXPECT_EQ(MoveCommonIGENsToGlobal(bank, &agree, -1), 2);
    EXPECT_FALSE(bank.AllInsts[0]->IChanged);
    EXPECT_TRUE(bank.AllInsts[0]->SplitIGENs[1].Gens[gen::pan].Set);
    EXPECT_TRUE(bank.AllInsts[2]->SplitIGENs[1].Gens[gen::pan].Set);
    EXPECT_EQ(agree.SplitIGENs[0].Gens[gen::fineTune].Amount, 7);
}

} // namespace
} // namespace tv
