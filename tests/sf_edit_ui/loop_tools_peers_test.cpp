// The wave editor's trim against sf2dump: a sample trimmed to its loop, applied and saved, is
// listed with the new length and the same loop.
#include "banks/generators.h"
#include "banks/sample_ops.h"
#include "editors/soundfont/ui/wave_edit_tools.h"
#include "tests/sf_edit_ui/sf2dump_samples.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace tv {
namespace {

using SfEditLoopToolsPeers = test::WavePageWindow;

TEST_F(SfEditLoopToolsPeers, TrimmedSavedSampleShowsTheNewLength) {
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump missing";
    TWaveEdit& w = Open(tim);
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    RSampleData* s = bank.AllSamples[5].get();
    w.ShowSampleData(s);
    editor->pgSf2Data->setCurrentWidget(editor->WEScrollBox);
    Pump();
    // Every split playing it loops continuously, so the trim goes ahead.
    std::vector<RInstData*> insts;
    GetInstrumentsForSample(bank, s, insts);
    for (RInstData* inst : insts)
        for (auto& split : inst->SplitIGENs)
            split.Gens[gen::sampleModes] = TGenSlot{1, 1};
    const uint32_t loopStart = s->Startloop, loopEnd = s->Endloop;
    ASSERT_LT(loopEnd + 10, s->NumSamples);
    TrimToLoopTool(*editor, w, false);
    ASSERT_TRUE(w.btnSave->isEnabled());
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    ui.Answer({mrNo}); // no backup
    editor->Save1Click();
    const std::vector<test::DumpedSample> dumped = test::DumpSamples(tim);
    ASSERT_GT(dumped.size(), 5u);
    EXPECT_EQ(dumped[5].end - dumped[5].start, long(loopEnd) + 10);
    EXPECT_EQ(dumped[5].loopStart - dumped[5].start, long(loopStart));
    EXPECT_EQ(dumped[5].loopEnd - dumped[5].start, long(loopEnd));
}

} // namespace
} // namespace tv
