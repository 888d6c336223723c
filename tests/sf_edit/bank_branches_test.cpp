// The trees' branches and the statistics of Debian's General MIDI banks, counted against
// sf2dump's listing of the same files.
#include "banks/sf2_riff.h"
#include "editors/soundfont/bank_file_info.h"
#include "editors/soundfont/bank_tree_nodes.h"
#include "platform/file_util.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

namespace tv {
namespace {

// Compares the sample, instrument and preset trees and the statistics built from a bank with what
// sf2dump prints for the same file. CountDump turns the listing into counts, and the first test
// sets these, together with fixed numbers, against the node lists. That test needs the sf2dump
// tool and the installed banks and is skipped without them. The second test builds a small bank in
// memory to check sort order and node texts, so it runs anywhere.
struct DumpCounts {
    int samples = 0, instruments = 0, presets = 0, unusedSamples = 0, unusedInstruments = 0;
};

// Sample, instrument and preset names from sf2dump, and which of them the zones name.
DumpCounts CountDump(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, section;
    // Multisets, since names may repeat: two unused samples with the same name must count as two.
    // For the used names below a plain set is enough, as only membership is asked.
    std::multiset<std::string> samples, instruments;
    std::set<std::string> usedSamples, usedInstruments;
    DumpCounts c;
    while (std::getline(in, line)) {
        if (line.starts_with("Samples (")) section = "s";
        if (line.starts_with("Instruments (")) section = "i";
        if (line.starts_with("Presets (")) section = "p";
        // An entry has exactly one tab before its name; a second blank means a detail line of that
        // entry. The cast matters because isspace is undefined for negative char values, which
        // bytes of non-ASCII names can be.
        if (line.size() > 1 && line[0] == '\t' && !std::isspace(uint8_t(line[1]))) {
            // Cuts at the last " (" so that brackets inside a name survive: in "\tPiano (soft)
            // (..." it is found at 13, and 12 characters from position 1 give "Piano (soft)".
            // Without any " (" the rest of the line is taken.
            const std::string name = line.substr(1, line.rfind(" (") - 1);
            if (section == "s") samples.insert(name), ++c.samples;
            if (section == "i") instruments.insert(name), ++c.instruments;
            if (section == "p") ++c.presets;
        }
        // The name runs from behind the 8 characters of "Sample: " to the next comma, or to the
        // line's end if there is none. The section test keeps the same words elsewhere in the
        // listing from counting as a use.
        if (const size_t at = line.find("Sample: "); section == "i" && at != std::string::npos)
            usedSamples.insert(line.substr(at + 8, line.find(',', at) - at - 8));
        if (const size_t at = line.find("Instrument: "); section == "p" && at != std::string::npos)
            usedInstruments.insert(line.substr(at + 12));
    }
    // Use is matched by name only, so one used sample marks all others of the same name as used.
    for (const std::string& s : samples)
        c.unusedSamples += !usedSamples.contains(s);
    for (const std::string& i : instruments)
        c.unusedInstruments += !usedInstruments.contains(i);
    return c;
}

// Counts direct children only; deeper levels are not visited.
size_t CountChildren(const std::vector<TBankNode>& nodes) {
    size_t n = 0;
    for (const TBankNode& node : nodes)
        n += node.Children.size();
    return n;
}

TEST(SfEditWindowBranches, DebianBanksMatchSf2dump) {
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump (libgig tools) is not installed";
    struct Case {
        const char* file;
        size_t samples, instruments, presets;
    };
    // The counts belong to these particular bank files, and a file of the same name with other
    // contents fails here. They catch the case where tree and dump parser agree on a wrong number.
    const Case cases[] = {{"TimGM6mb.sf2", 520, 210, 136}, {"FluidR3_GM.sf2", 1418, 193, 189}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string source = std::string("/usr/share/sounds/sf2/") + c.file;
        // The skip leaves the whole test and not just this round, so the second bank is not
        // reached when the first is absent.
        if (!FileExists(source)) GTEST_SKIP() << source << " is not installed";
        const std::string copy = test::TempPath(c.file);
        ASSERT_TRUE(CopyFile(source, copy));
        auto bank = TSf2Riff::Create(copy, false, false);
        ASSERT_EQ(bank->FileType, ftype::Sf2);
        const DumpCounts dump = CountDump(test::Run("sf2dump '" + copy + "' 2>/dev/null"));

        const auto samples = BuildSampleNodes(*bank, false);
        const auto insts = BuildInstrumentNodes(*bank, false);
        const auto presets = BuildPresetNodes(*bank, true, false);
        EXPECT_EQ(samples.size(), c.samples);
        EXPECT_EQ(insts.size(), c.instruments);
        EXPECT_EQ(presets.size(), c.presets);
        EXPECT_EQ(int(samples.size()), dump.samples);
        EXPECT_EQ(int(insts.size()), dump.instruments);
        EXPECT_EQ(int(presets.size()), dump.presets);
        // Every instrument lists its global zone and one node per zone; the browser's presets
        // have no layers.
        size_t zones = 0;
        for (const auto& i : bank->AllInsts)
            zones += size_t(i->numSplits());
        EXPECT_EQ(CountChildren(insts), zones);
        EXPECT_EQ(CountChildren(BuildPresetNodes(*bank, false, false)), 0u);
        // Presets are in bank:program order, their text as the tree shows it.
        for (size_t i = 1; i < presets.size(); ++i)
            EXPECT_LE(presets[i - 1].Data.Name.substr(0, 7), presets[i].Data.Name.substr(0, 7));
        // Ten characters cover the padded bank, the program and " = ", so the first preset must be
        // 0:0 whatever its name is.
        EXPECT_EQ(presets[0].Data.Name.substr(0, 10), "000:000 = ");

        const InfoRows stats = StatisticsRows(*bank, false, false);
        // Stops the test before the rows are indexed if their number differs.
        ASSERT_EQ(stats.size(), 7u);
        EXPECT_EQ(stats[0], (std::pair<std::string, std::string>{"Nr of samples",
                                                                 std::to_string(c.samples)}));
        // The hint appears from two unused items on: 1 gives "1", 2 gives "2 - PURGE!".
        const auto purge = [](int n) { return std::to_string(n) + (n >= 2 ? " - PURGE!" : ""); };
        EXPECT_EQ(stats[1].second, purge(dump.unusedSamples));
        EXPECT_EQ(stats[3].second, purge(dump.unusedInstruments));
        EXPECT_EQ(stats[4].first, "Nr of  presets");
        EXPECT_TRUE(stats[5].second.ends_with(" (<=65536)"));
    }
}

// Presets are added out of order, so that neither sorting can pass by leaving the list alone.
// "alpha" has the highest bank but the first name, which makes the two orders differ.
TEST(SfEditWindowBranches, SortingAndNodeTexts) {
    TSf2Riff bank;
    auto addPreset = [&](int b, int p, const char* name) {
        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = &bank;
        preset->Bank = uint8_t(b);
        preset->Preset = uint8_t(p);
        preset->PresetName = name;
        preset->Layers.resize(3);
        bank.AllPresets.push_back(std::move(preset));
    };
    addPreset(128, 0, "alpha");
    addPreset(0, 1, "Zither");
    addPreset(0, 0, "beta");
    auto inst = std::make_unique<RInstData>();
    inst->IName = "Strings";
    inst->SplitIGENs.resize(2); // a global zone and one without sample
    // Index 1 is "Zither", by order of adding and not by tree order. Its layer 2 keeps no
    // instrument and must be missing from the children below. The raw pointer stays good after the
    // move, since moving a unique_ptr does not move the object.
    bank.AllPresets[1]->Layers[1].Inst = inst.get();
    bank.AllInsts.push_back(std::move(inst));

    auto names = [](const std::vector<TBankNode>& nodes) {
        std::vector<std::string> out;
        for (const TBankNode& n : nodes)
            out.push_back(n.Data.Name);
        return out;
    };
    EXPECT_EQ(names(BuildPresetNodes(bank, true, false)),
              (std::vector<std::string>{"000:000 = beta", "000:001 = Zither", "128:000 = alpha"}));
    // Sorting by name ignores case: a plain byte comparison would put "Zither" before "alpha".
    const auto byName = BuildPresetNodes(bank, true, true);
    EXPECT_EQ(names(byName),
              (std::vector<std::string>{"128:000 = alpha", "000:000 = beta", "000:001 = Zither"}));
    // Only layers with an instrument are listed, after the global one.
    EXPECT_EQ(names(byName[2].Children), (std::vector<std::string>{"Global", "Strings"}));
    EXPECT_EQ(byName[2].Children[1].Data.SLIndex, 1);
    // Unlike a layer without instrument, a split without sample is still listed, under a
    // placeholder text.
    EXPECT_EQ(names(BuildInstrumentNodes(bank, false)[0].Children),
              (std::vector<std::string>{"Global", "UNK?"}));
    EXPECT_EQ(LayerNodeText(2, nullptr), "Empty - remove!!");
}

} // namespace
} // namespace tv
