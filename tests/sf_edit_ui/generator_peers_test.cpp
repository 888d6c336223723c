// Generators applied through the generator editor, saved, and read back by outside tools:
// sf2dump lists the edited region's values and fluidsynth plays the edited preset.
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"

#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

using SfEditGenEditorPeers = test::EditorWindow;

// One zone is edited through the form and checked three times: in memory after the applies, in
// sf2dump's listing of the saved file, and in fluidsynth's rendering of that file.
TEST_F(SfEditGenEditorPeers, AppliedGeneratorsAreSavedAndPlay) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    TBrelundForm& ed = Editor();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    ed.resize(1100, 800);
    ed.show();
    Pump();
    // The instrument of preset 0:0, its first zone.
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    RPresetData* preset = nullptr;
    ASSERT_TRUE(bank.GetRPresetData(0, 0, false, false, preset));
    // Layers[1] is the preset's first layer after the global one, so the instrument edited here is
    // one that the rendered preset plays.
    RInstData* inst = preset->Layers[1].Inst;
    const TreeNode* instNode = nullptr;
    for (const auto& node : ed.TreeModel(0)->Root(1)->Children)
        if (node->Data.Inst == inst) instNode = node.get();
    ASSERT_TRUE(instNode);
    QTreeView* tree = ed.Tree(0);
    const QModelIndex at = ed.TreeModel(0)->IndexOf(instNode->Children[1].get());
    tree->expand(at.parent());
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    Pump();
    TIgenEditForm& f = *ed.IgenEditForm;
    // Confirms that the click reached the first zone after the global split, since all later edits
    // go to the split the form shows.
    ASSERT_EQ(f.splitnr, 1);
    // The name is copied now because the sample object does not outlive the save.
    const std::string sample = inst->SplitIGENs[1].Sample->SName;

    // Ctrl+A selects the old text so that typing replaces it, and Return commits the value before
    // Apply is clicked.
    auto type = [this](QSpinBox* field, const char* text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Pump();
    };
    // Each page is brought to the front and events are processed before its controls are used,
    // because mouse clicks need a button that is laid out and visible.
    f.PgCtrlSplitData->setCurrentIndex(0);
    Pump();
    type(f.eudFilterFreq, "1000");
    QTest::mouseClick(f.btnApplyFilter, Qt::LeftButton);
    f.tbPan->setFocus();
    f.tbPan->setValue(250);
    QTest::mouseClick(f.btnApplyVolPan, Qt::LeftButton);
    f.PgCtrlSplitData->setCurrentIndex(1);
    Pump();
    // The text is in seconds: 2 s is 1200 * log2(2) = 1200 timecents.
    f.Spins[gen::attackVolEnv]->Put(TextToGenAmount(gen::attackVolEnv, "2").Amount);
    QTest::mouseClick(f.btnApplyEnv, Qt::LeftButton);
    f.PgCtrlSplitData->setCurrentIndex(2);
    Pump();
    type(f.WaveFields[gen::overridingRootKey], "48");
    type(f.WaveFields[gen::coarseTune], "12");
    QTest::mouseClick(f.btnApplySample, Qt::LeftButton);
    Pump();
    const TGenSlots& gens = inst->SplitIGENs[1].Gens;
    EXPECT_EQ(gens[gen::attackVolEnv].Amount, 1200);
    // 1000 Hz becomes 1200 * log2(1000 / 8.176), about 8321 cents.
    EXPECT_EQ(gens[gen::initialFilterFc].Amount, 8321);
    EXPECT_EQ(gens[gen::pan].Amount, 250);
    EXPECT_EQ(gens[gen::overridingRootKey].Amount, 48);
    EXPECT_EQ(gens[gen::coarseTune].Amount, 12);

    const std::string instName = inst->IName; // saving replaces the bank
    ui.Answer({mrNo});                        // no backup
    ed.Save1Click();
    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    // The inner search skips to the instruments section, so the name cannot match earlier in the
    // listing. If that heading is not found, the outer search starts at npos and also fails, which
    // the assertion below catches.
    const size_t block =
        dump.find("\t" + instName + " (Instrument bag", dump.find("Instruments ("));
    ASSERT_NE(block, std::string::npos);
    const size_t region = dump.find("Sample: " + sample + ",", block);
    ASSERT_NE(region, std::string::npos);
    // The text ends at the next "Region". For the last region in the listing find returns npos,
    // and substr then runs to the end.
    const std::string text = dump.substr(region, dump.find("Region", region) - region);
    for (const char* expected : {"EG1Attack=2s", "Initial cutoff frequency=8321cents",
                                 "Overriding Root Key: 48", "Coarse Tune: 12"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

    // sf2dump lists no pan; the bank the editor read back after saving holds it.
    RInstData* saved = nullptr;
    // `inst`, `preset`, `bank` and `gens` point into the bank that saving replaced, so the
    // instrument is looked up again by its copied name.
    for (const auto& i : ed.Slots()[0].Sf2File->AllInsts)
        if (i->IName == instName) saved = i.get();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->SplitIGENs[1].Gens[gen::pan].Set);
    EXPECT_EQ(saved->SplitIGENs[1].Gens[gen::pan].Amount, 250);

    test::SmfTrack track;
    // Key 26 lies in the edited zone; the note outlasts its 2 s attack.
    track.Program(0, 0, 0).NoteOn(0, 0, 26, 127).NoteOff(2400, 0, 26).EndOfTrack(2880);
    const std::string stat = test::PeerRenderStat(tim, track, folder);
    // The threshold only tells sound from silence; the rendered text is added to the failure
    // message.
    EXPECT_GT(test::StatRms(stat), 0.001) << stat;
}

} // namespace
} // namespace tv
