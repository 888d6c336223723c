// The options dialog in the running program: created after the main window, the render takes
// its settings from the loaded options, and the main window writes "Assign To All" at close.
#include "app_fixture.h"

#include "engine/render_settings.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>

namespace tv::test {
namespace {

class SetupOptions : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        UseTimGm6mbAsDefault();
        MemIniFile ini(SettingsFile());
        ini.WriteString("Options", "Play Buffer Size", "6");
        ini.WriteString("Options", "Latency", "4");
        ini.WriteString("Options", "Midi Channel Base", "1");
        ini.WriteString("Options", "Use multi cores", "1");
        ini.WriteString("Options", "Use multi cores VSTI", "1");
        ini.WriteString("Options", "Num CPU threads", "3");
        ini.WriteString("Play Controls", "Show", "0");
        ASSERT_TRUE(ini.UpdateFile());
    }
};

TEST_F(SetupOptions, RenderSettingsComeFromTheLoadedOptions) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    TMainForm& form = StartProgram();
    ASSERT_NE(form.Windows.Get<TSetupForm1>(), nullptr);
    engine::RenderSettings s;
    ws->EngineHost.FillRenderSettings(s);
    EXPECT_EQ(s.PlaybackBuffer, 6);
    EXPECT_EQ(s.Latency, 4);
    EXPECT_TRUE(s.ChannelNumbers);
    EXPECT_EQ(s.NumCpuThreads, 3);
    EXPECT_EQ(s.UseMultiCores, s.NumCpuCores > 1);
    EXPECT_EQ(s.UseMultiCoresVSTI, s.NumCpuCores > 1);
    EXPECT_EQ(s.StdAPitch, 440.0f);
    EXPECT_EQ(s.SamplesPerSec, 44100);
    // The older play-controls section was migrated in the file at creation.
    const MemIniFile ini(SettingsFile());
    EXPECT_FALSE(ini.SectionExists("Play Controls"));
    EXPECT_EQ(ini.ReadString("Play Control", "Show"), "0");
}

TEST_F(SetupOptions, CommandShowsTheDialogAndAssignToAllIsWrittenAtClose) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    TMainForm& form = StartProgram();
    auto* setup = form.Windows.Get<TSetupForm1>();
    ASSERT_NE(setup, nullptr);
    auto* command = form.findChild<QAction*>("SetupandOptions1");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "Setup and Options");
    bool shown = false;
    QTimer::singleShot(0, setup, [&] {
        shown = setup->isVisible();
        setup->pcOptions->setCurrentIndex(2);
        setup->cbAssignToAll->click();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(setup, &escape);
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ws->Options.AssignToAll);
    Close();
    EXPECT_EQ(MemIniFile(SettingsFile()).ReadString("Options", "Assign To All"), "1");
}

} // namespace
} // namespace tv::test
