// Split tools on a TimGM6mb copy, saved and read back by outside tools: sf2dump lists the zones
// sorted by key range with root keys in the range middles, the bank read back holds the values
// moved to the global zone, and fluidsynth plays the instrument.
#include "banks/bank_edits.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/splits_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <regex>

namespace tv {
namespace {

using SfEditSplitsPeers = test::EditorWindow;

TEST_F(SfEditSplitsPeers, SortedRootKeyedAndGlobalValuesAreSavedAndPlay) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    TBrelundForm& ed = Editor();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    ed.resize(1100, 800);
    ed.show();
    Pump();
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    RPresetData* preset = nullptr;
    ASSERT_TRUE(bank.GetRPresetData(0, 0, false, false, preset));
    RInstData* inst = preset->Layers[1].Inst;
    // Three splits means the global zone at index 0 and at least two real zones, the fewest that
    // can be sorted into an order.
    ASSERT_GE(inst->numSplits(), 3);
    const TreeNode* instNode = nullptr;
    for (const auto& node : ed.TreeModel(0)->Root(1)->Children)
        if (node->Data.Inst == inst) instNode = node.get();
    ASSERT_TRUE(instNode);
    QTreeView* tree = ed.Tree(0);
    const QModelIndex at = ed.TreeModel(0)->IndexOf(instNode->Children[1].get());
    // The row has to be laid out and in view before visualRect gives a place that a click can hit.
    tree->expand(at.parent());
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    Pump();
    TSplitsForm& form = *ed.SplitsForm;
    ASSERT_EQ(form.Xsplit, 1);

    // Split 1 goes to the top of the keyboard; every split sends the same reverb.
    SetIGENValue(inst, 1, gen::keyRange, MakeRange(110, 127));
    // The loop starts at 1, so the global zone gets its reverb value from the menu command and not
    // from this setup.
    for (int k = 1; k < inst->numSplits(); ++k)
        SetIGENValue(inst, k, gen::reverbEffectsSend, 200);
    // The menu is never popped up, so aboutToShow is emitted by hand before an item is fetched by
    // its object name.
    auto trigger = [&](const char* name) {
        emit form.pmMore->aboutToShow();
        form.pmMore->findChild<QAction*>(name)->trigger();
        Pump();
    };
    ui.Answer({mrYes});
    trigger("miAutosort");
    ui.Answer({mrYesToAll});
    trigger("miRootKeys");
    form.Grid()->setCurrentIndex(form.Grid()->Model().index(2, 3)); // velocity row: all
    ui.Answer({mrYes, mrOk});
    trigger("miMoveToGlobal");
    EXPECT_NE(ui.Texts().back().find(" generators freed."), std::string::npos);
    EXPECT_TRUE(inst->SplitIGENs[0].Gens[gen::reverbEffectsSend].Set);

    // The name is copied before the save and the instrument is found again by it, so nothing below
    // uses inst or the old bank.
    const std::string instName = inst->IName;
    ui.Answer({mrNo}); // no backup
    ed.Save1Click();
    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    // The search starts at the instrument list, so a preset of the same name is passed over.
    const size_t block =
        dump.find("\t" + instName + " (Instrument bag", dump.find("Instruments ("));
    ASSERT_NE(block, std::string::npos);
    // The block ends at the next instrument's header. For the last instrument find gives npos, and
    // substr then stops at the end of the dump.
    const std::string text =
        dump.substr(block, dump.find("(Instrument bag", dump.find('\n', block)) - block);
    const std::regex region(R"(Overriding Root Key: (\d+)[^\n]*\n\s*Key range=(\d+)-(\d+))");
    // Starting at -1 lets a first zone at key 0 pass the order check.
    int lastLo = -1, regions = 0;
    bool moved = false;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), region);
         it != std::sregex_iterator(); ++it, ++regions) {
        const int lo = std::stoi((*it)[2]), hi = std::stoi((*it)[3]);
        EXPECT_GE(lo, lastLo) << text;
        // The halves are cut off: the zone moved to 110-127 gets (110 + 127) / 2 = 118.
        EXPECT_EQ(std::stoi((*it)[1]), (lo + hi) / 2) << lo << "-" << hi;
        moved |= lo == 110;
        lastLo = lo;
    }
    // Without this count a dump that the pattern never matches would pass, since the loop would
    // check nothing.
    EXPECT_GE(regions, 2) << text;
    EXPECT_TRUE(moved) << text;

    RInstData* saved = nullptr;
    for (const auto& i : ed.Slots()[0].Sf2File->AllInsts)
        if (i->IName == instName) saved = i.get();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->SplitIGENs[0].Gens[gen::reverbEffectsSend].Amount, 200);
    EXPECT_TRUE(saved->SplitIGENs[0].Gens[gen::reverbEffectsSend].Set);

    test::SmfTrack track;
    track.Program(0, 0, 0).NoteOn(0, 0, 60, 110).NoteOff(960, 0, 60).EndOfTrack(1440);
    const std::string stat = test::PeerRenderStat(tim, track, folder);
    // The limit only tells sound from silence; it does not judge how the note sounds.
    EXPECT_GT(test::StatRms(stat), 0.001) << stat;
}

} // namespace
} // namespace tv
