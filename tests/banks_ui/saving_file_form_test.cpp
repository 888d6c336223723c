// The writer's progress window: its texts, "Abort" asking first, and a real save of FluidR3_GM
// aborted from the window while the samples are written, which leaves the target as it was.
#include "banks/sf2_writer.h"
#include "banks/ui/saving_file_form.h"
#include "platform/file_util.h"
#include "tests/banks/writer_fixture.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace tv {
namespace {

// Drives the writer's progress window offscreen with real mouse clicks, while ui supplies the
// scripted answers to its questions. One test works the window alone. The other hooks it into the
// writer and runs a blocking save, clicking "Abort" from a timer that can fire only while the save
// lets Qt process events. The application has to exist before a form is built, so the suite setup
// creates it, and each test gets its own ui and so its own answers.
class SavingFileForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    test::ScriptedUi ui;
};

TEST_F(SavingFileForm, AbortAsksAndOnlyYesStops) {
    TSavingFileForm form;
    // A stale abort from an earlier run is planted here, so the check after Start shows that Start
    // clears it.
    form.abort = true;
    form.Start("Writing SoundFont");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.abort);
    EXPECT_EQ(form.windowTitle(), "Writing...");
    EXPECT_EQ(form.Label->text(), "Writing SoundFont");
    form.SetPosition(7, 10);
    EXPECT_EQ(form.ProgressBar->value(), 7);
    // The answers are used in order: the first click gets No and the window stays, the second gets
    // Yes and it closes.
    ui.Answer({mrNo, mrYes});
    QTest::mouseClick(form.btnAbort, Qt::LeftButton);
    EXPECT_FALSE(form.Aborted());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui.Texts().back(), "Are you sure you want to abort the file writing process?");
    QTest::mouseClick(form.btnAbort, Qt::LeftButton);
    EXPECT_TRUE(form.Aborted());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SavingFileForm, AbortDuringARealSaveKeepsTheTarget) {
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << "FluidR3_GM is not installed";
    auto bank = test::ReadBack(fluid);
    ASSERT_GT(bank->AllSamples.size(), 100u);
    const std::string target = test::TempPath("fluid-copy.sf2");
    test::WriteFile(target, test::Bytes{'o', 'l', 'd'});

    auto form = std::make_unique<TSavingFileForm>();
    ShowWriterProgressIn(form.get());
    QString labelAtAbort, caption;
    // Answered Yes when the user presses "Abort" while samples are written.
    ui.Answer({mrYes});
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks that come before the sample count is shown are passed over, so the click lands
        // while samples are being written.
        if (!form->isVisible() || !form->Label->text().contains(" of ")) return;
        labelAtAbort = form->Label->text();
        caption = form->windowTitle();
        // Stopped before the click, so that no later tick can press the button a second time.
        timer.stop();
        QTest::mouseClick(form->btnAbort, Qt::LeftButton);
    });
    timer.start();
    std::string name = target;
    bool snapshot = false;
    const int code = SaveSoundFont(*bank, name, false, true, true, false, snapshot);
    EXPECT_EQ(code, save::SamplesFailed);
    EXPECT_EQ(caption, "Writing...");
    EXPECT_TRUE(QRegularExpression("^\\d+ of \\d+ samples$").match(labelAtAbort).hasMatch())
        << labelAtAbort.toStdString();
    EXPECT_EQ(test::ReadBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(form->isVisible());
    // The writer's hooks still point at this form, so its destruction has to put the idle ones
    // back.
    form.reset();
    EXPECT_FALSE(BankSaveHooks().ProgressAborted()); // the idle hooks are back
}

} // namespace
} // namespace tv
