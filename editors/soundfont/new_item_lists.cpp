/*
 * Builds the rows of choice lists from loaded banks: banks by file name, samples and instruments
 * by name, and one instrument's splits. The rows hold raw pointers into the banks, so a list must
 * be rebuilt once something it points to is freed. Null samples and instruments are passed over.
 */
#include "editors/soundfont/new_item_lists.h"

#include "banks/sf2_riff.h"

#include <algorithm>
#include <filesystem>

namespace tv {
namespace {

std::string FileNameOf(const TSf2Riff& bank) {
    return std::filesystem::path(bank.FileName).filename().string();
}

} // namespace

std::vector<SourceBank> SourceBanks(const TSoundFontSlots& tabs, int current, bool excludeCurrent) {
    std::vector<SourceBank> list;
    // An index out of range, such as -1, leaves self null: no SELF row appears and the loop leaves
    // out no tab.
    TSf2Riff* self = current >= 0 && current < kBankTabs ? tabs[current].Sf2File : nullptr;
    if (!excludeCurrent && self) list.push_back({"SELF: " + FileNameOf(*self), self});
    for (int i = 0; i < kBankTabs; ++i)
        if (i != current && tabs[i].Sf2File)
            list.push_back({FileNameOf(*tabs[i].Sf2File), tabs[i].Sf2File});
    return list;
}

std::vector<ChoiceRow> SampleRows(const TSf2Riff& bank) {
    std::vector<ChoiceRow> rows;
    for (const auto& s : bank.AllSamples)
        if (s && s->SampleType < 200) rows.push_back({s->SName, -1, s.get()});
    // Stable, so samples of the same name stay in bank order. Case counts: "Zither" sorts before
    // "arco".
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ChoiceRow& a, const ChoiceRow& b) { return a.Text < b.Text; });
    return rows;
}

std::vector<RInstData*> SortedInstruments(const TSf2Riff& bank) {
    std::vector<RInstData*> insts;
    for (const auto& inst : bank.AllInsts)
        if (inst) insts.push_back(inst.get());
    std::stable_sort(insts.begin(), insts.end(),
                     [](const RInstData* a, const RInstData* b) { return a->IName < b->IName; });
    return insts;
}

std::vector<ChoiceRow> SplitRows(const RInstData& inst, bool withGlobal) {
    std::vector<ChoiceRow> rows;
    for (int i = 0; i < inst.numSplits(); ++i) {
        const RSampleData* s = inst.SplitIGENs[size_t(i)].Sample;
        // Split 0 takes the global branch even with a sample. Without withGlobal, row 0 is split 1
        // or later, hence the stored index.
        if (i > 0 && s)
            rows.push_back({s->SName, i, nullptr});
        else if (withGlobal)
            rows.push_back({"Global", i, nullptr});
    }
    return rows;
}

} // namespace tv
