// The "Sample" page against sf2dump: the parameter grid of samples of TimGM6mb and FluidR3_GM
// shows the file's sample headers, and loop points typed and applied are saved relative to the
// sample start.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "tests/sf_edit_ui/peer_render.h"
#include "tests/sf_edit_ui/sf2dump_samples.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <sstream>

namespace tv {
namespace {

using test::DumpedSample;
using test::DumpSamples;

using SfEditWavePagePeers = test::WavePageWindow;

// Compares the sample page with what sf2dump reads from the same bank files, in both directions:
// headers shown in the grid, and loop points typed into the grid and saved. The dump gives
// positions within the whole sample data while the grid counts from the sample's start, so the
// start is subtracted before comparing. The saving test depends on its order: the typed text goes
// to the working header, the page's button passes it to the bank, Save1Click writes the file, and
// only then is the file dumped. A missing tool or FluidR3 bank skips a test that needs it.
TEST_F(SfEditWavePagePeers, GridShowsTheSampleHeadersOfBothBanks) {
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump missing";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << fluid << " is not installed";
    for (const std::string& file : {tim, fluid}) {
        SCOPED_TRACE(file);
        const std::vector<DumpedSample> dumped = DumpSamples(file);
        TWaveEdit& w = Open(file);
        TSf2Riff& bank = *editor->Slots()[0].Sf2File;
        ASSERT_EQ(dumped.size(), bank.AllSamples.size());
        // Spreads the checks over the bank: with 1000 samples the step is 50, and samples 0, 50
        // and so on up to 950 are compared.
        const size_t step = dumped.size() / 20;
        for (size_t i = 0; i < dumped.size(); i += step) {
            const DumpedSample& d = dumped[i];
            SCOPED_TRACE(d.name);
            w.ShowSampleData(bank.AllSamples[i].get());
            EXPECT_EQ(w.paSampleName->text().toStdString(), d.name);
            EXPECT_EQ(Cell(w, 0).toLong(), d.end - d.start);
            EXPECT_EQ(Cell(w, 1),
                      QString("%1 - %2").arg(d.loopStart - d.start).arg(d.loopEnd - d.start));
            EXPECT_EQ(Cell(w, 2).toLong(), d.rate);
            // The cell reads like "60 (...)", so only the part before the first space is a number.
            // Dumped pitches above 127 are no MIDI keys and are shown as 60.
            EXPECT_EQ(Cell(w, 3).section(' ', 0, 0).toLong(), d.pitch > 127 ? 60 : d.pitch);
            // The cast reads the dumped byte as signed, so both 251 and -5 compare as -5.
            EXPECT_EQ(Cell(w, 4).toInt(), int(int8_t(uint8_t(d.correction))));
            EXPECT_EQ(Cell(w, 6).toStdString(), d.type);
            EXPECT_EQ(!Cell(w, 5).isEmpty(), d.type == "Left" || d.type == "Right");
        }
        // Ends the window that w and bank refer into; the next pass fetches both again for the
        // other file.
        editor.reset();
    }
}

TEST_F(SfEditWavePagePeers, TypedLoopPointsAreSavedRelativeToTheSampleStart) {
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump missing";
    TWaveEdit& w = Open(tim);
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    w.ShowSampleData(bank.AllSamples[5].get());
    // ShowSampleData is called directly here, without a tree click, so the page is brought to the
    // front by hand: TypeInRow needs a visible grid.
    editor->pgSf2Data->setCurrentWidget(editor->WEScrollBox);
    Pump();
    TypeInRow(w, 1, "100 - 900");
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    // Queued before saving, because the backup question comes up during Save1Click.
    ui.Answer({mrNo}); // no backup
    editor->Save1Click();
    const std::vector<DumpedSample> dumped = DumpSamples(tim);
    ASSERT_GT(dumped.size(), 5u);
    EXPECT_EQ(dumped[5].loopStart - dumped[5].start, 100);
    EXPECT_EQ(dumped[5].loopEnd - dumped[5].start, 900);
}

TEST_F(SfEditWavePagePeers, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << fluid << " is not installed";
    TWaveEdit& w = Open(fluid);
    editor->IgenEditForm->btnShowWaveEdit->setChecked(true);
    // Takes the first instrument whose split 1 plays one channel of a stereo pair. Child nodes are
    // matched to splits by index, so Children[1] is the node of SplitIGENs[1].
    const TreeNode* split = nullptr;
    for (const auto& node : editor->TreeModel(0)->Root(1)->Children)
        if (!split && node->Data.Inst && node->Data.Inst->numSplits() > 1 &&
            node->Data.Inst->SplitIGENs[1].Sample &&
            IsStereoChannel(*node->Data.Inst->SplitIGENs[1].Sample))
            split = node->Children[1].get();
    ASSERT_TRUE(split);
    QTreeView* tree = editor->Tree(0);
    const QModelIndex at = editor->TreeModel(0)->IndexOf(split);
    tree->expand(at.parent());
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    Pump();
    EXPECT_EQ(editor->pgSf2Data->currentWidget(), static_cast<QWidget*>(editor->WEScrollBox));
    EXPECT_EQ(w.pcParameters->currentIndex(), 1);
    editor->grab().save(QString("%1/wave_edit_page.png").arg(folder));
}

} // namespace
} // namespace tv
