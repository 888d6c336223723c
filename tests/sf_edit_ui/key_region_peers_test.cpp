// A FluidR3_GM piano distributed over keys 21..108 in the key-region editor and saved, read back
// by outside tools: sf2dump lists every zone's range as computed with stereo partners equal, and
// fluidsynth plays one note in every range.
#include "banks/sf2_riff.h"
#include "editors/soundfont/key_range_suggest.h"
#include "editors/soundfont/key_region_distribution.h"
#include "tests/sf_edit_ui/key_region_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"

#include <map>
#include <regex>

namespace tv {
namespace {

using SfEditKeyRegionPeers = test::KeyRegionWindow;

// Distributes the listed piano zones through the form, saves the bank, then judges the file only
// by sf2dump's text and a fluidsynth render. Sample names and partners are collected in list order
// before the distribution, because the expected spans are matched to them by index. The spans come
// from calling DistributeRanges again with the typed range, so the tools check what was stored and
// not the arithmetic behind it.
TEST_F(SfEditKeyRegionPeers, DistributedPianoIsSavedAndPlays) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    OpenPiano();
    std::vector<std::pair<std::string, std::string>> listed; // sample, partner ("" for none)
    Arrange([&](TKeyRegionForm& f) {
        for (int i = 0; i < f.ComboBox1->count(); ++i) {
            const RSampleData* s =
                inst->SplitIGENs[size_t(f.ComboBox1->itemData(i).toInt())].Sample;
            // The bank links some piano samples to samples no zone of it plays.
            const int partner = PartnerSplit(*inst, s);
            // A result of 0 or below counts as no partner and becomes an empty name, which the
            // range check further down passes over.
            listed.emplace_back(s->SName,
                                partner > 0 ? inst->SplitIGENs[size_t(partner)].Sample->SName : "");
        }
        Type(f.edKeyLo, "21");
        Type(f.edKeyHi, "108");
        // The answer is queued first, because the message comes up while the click is still
        // running.
        ui.Answer({mrOk});
        Click(f.btnDistribute);
    });
    const auto spans = DistributeRanges(21, 108, int(listed.size()), false);
    ASSERT_TRUE(spans);
    // Name and program are copied out before the save, since the saved bank replaces the open one
    // and inst must not be used after that.
    const std::string instName = inst->IName;
    // -1 means not found; the condition program < 0 keeps the first bank 0 preset that plays the
    // instrument.
    int program = -1;
    for (const auto& p : editor->Slots()[0].Sf2File->AllPresets)
        for (const RPresetLayersData& layer : p->Layers)
            if (layer.Inst == inst && p->Bank == 0 && program < 0) program = p->Preset;
    ui.Answer({mrNo}); // no backup
    editor->Save1Click();

    const std::string dump = test::Run("sf2dump '" + fluid + "' 2>/dev/null");
    // The search starts at the instruments heading, so a preset of the same name listed before it
    // is not taken.
    const size_t block =
        dump.find("\t" + instName + " (Instrument bag", dump.find("Instruments ("));
    ASSERT_NE(block, std::string::npos);
    // For the last instrument the inner find returns npos; the length is then huge and substr cuts
    // it at the end of the dump.
    const std::string text =
        dump.substr(block, dump.find("(Instrument bag", dump.find('\n', block)) - block);
    std::map<std::string, std::pair<int, int>> ranges;
    const std::regex region(R"(Sample: ([^,\n]*),[^\n]*\n\s*Key range=(\d+)-(\d+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), region);
         it != std::sregex_iterator(); ++it)
        ranges[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
    ASSERT_EQ(listed.size(), spans->size());
    // A sample absent from the dump gets {0, 0} from operator[], which differs from every span
    // within 21..108 and so fails the check.
    for (size_t i = 0; i < listed.size(); ++i) {
        const std::pair<int, int> expected{(*spans)[i].Lo, (*spans)[i].Hi};
        EXPECT_EQ(ranges[listed[i].first], expected) << listed[i].first;
        if (!listed[i].second.empty()) {
            EXPECT_EQ(ranges[listed[i].second], expected) << listed[i].second;
        }
    }

    ASSERT_GE(program, 0);
    test::SmfTrack track;
    track.Program(0, 0, program);
    // The integer midpoint stays inside the span: 21..24 gives key 22.
    for (const KeySpan& span : *spans)
        track.NoteOn(0, 0, (span.Lo + span.Hi) / 2, 110).NoteOff(240, 0, (span.Lo + span.Hi) / 2);
    track.EndOfTrack(480);
    const std::string stat = test::PeerRenderStat(fluid, track, folder);
    EXPECT_GT(test::StatRms(stat), 0.001) << stat;
}

} // namespace
} // namespace tv
