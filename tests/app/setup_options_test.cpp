// The options dialog in the running program: created after the main window, the render takes
// its settings from the loaded options, and the main window writes "Assign To All" at close.
#include "app_fixture.h"

#include "app/tracks/midi_out_menu.h"
#include "engine/output/render_output_host.h"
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

// SetUp writes the options to the settings file before any test calls StartProgram, because the
// program reads them as it starts. The values are chosen so that the tests can recognise them in
// the render settings, and they include one section under its older name.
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
        // The values must be in the file before the program starts, so a failed write ends the
        // test here.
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
    // Both multi-core options are "1" in the file, but the flags also need more than one core. On
    // a single-core machine both are false, while the thread count stays at the stored 3.
    EXPECT_EQ(s.UseMultiCores, s.NumCpuCores > 1);
    EXPECT_EQ(s.UseMultiCoresVSTI, s.NumCpuCores > 1);
    // SetUp stores neither the tuning nor the sample rate, so these two are the values used when
    // the file does not give them.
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
    // Set before trigger(), which blocks while the dialog is open; the timer fires in the dialog's
    // event loop.
    QTimer::singleShot(0, setup, [&] {
        shown = setup->isVisible();
        setup->pcOptions->setCurrentIndex(2);
        setup->cbAssignToAll->click();
        // Escape goes straight to the dialog and closes it, which lets trigger() return. The
        // ticked box must survive that: the option is still expected to be set afterwards.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(setup, &escape);
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ws->Options.AssignToAll);
    // The option is written when the main window closes, so the file can be read only after this.
    Close();
    EXPECT_EQ(MemIniFile(SettingsFile()).ReadString("Options", "Assign To All"), "1");
}

// A rebuild of the port lists fills the main window's MIDI-output menu and chooses the speakers.
TEST_F(SetupOptions, PortListsRebuildTheMidiOutMenuAndTheAudioOutput) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    TMainForm& form = StartProgram();
    auto* setup = form.Windows.Get<TSetupForm1>();
    ASSERT_NE(setup, nullptr);
    // A fixed device list makes the menu independent of the hardware of the machine running the
    // test.
    setup->hooks.Devices = [] {
        PortDevices d;
        d.MidiOuts = {"Synth A", "Synth B"};
        d.MidiIns = {"Keys"};
        d.ComPorts = {{12, 31250}};
        return d;
    };
    setup->ListPorts();
    auto* menu = form.findChild<TMidiOutMenu*>("pmMidiOut");
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    QList<int> tags;
    for (QAction* a : menu->actions()) {
        captions << a->text();
        tags << a->data().toInt();
    }
    EXPECT_EQ(captions, QStringList({"- OFF -", "Synth A", "Synth B", "", "Send GM2 SysEx",
                                     "COM 12", "Set Baud Rates"}));
    // MIDI outputs are tagged from 1 in list order, and a COM port is tagged 1000 plus its number,
    // so port 12 gives 1012. The separator has an empty caption and no data, which toInt() turns
    // into 0, so tag 0 alone does not identify "- OFF -".
    EXPECT_EQ(tags, QList<int>({0, 1, 2, 0, 0, 1012, 1000}));
    EXPECT_TRUE(ws->Program.MidiInputAvailable);
    // No listed audio device: the start-up probe keeps the speakers on the default device.
    EXPECT_EQ(ws->Program.AudioOutputPort, ws->AudioOutputProbe() ? -1 : -2);
    // The engine keeps its own copy of the port, which has to follow the program's.
    EXPECT_EQ(engine::OutputOptions().AudioOutPort, ws->Program.AudioOutputPort);

    // The next rebuild replaces the items.
    setup->hooks.Devices = [] { return PortDevices{}; };
    setup->ListPorts();
    EXPECT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(ws->Program.MidiInputAvailable);
}

} // namespace
} // namespace tv::test
