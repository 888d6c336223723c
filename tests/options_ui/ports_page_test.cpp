/*
 * Drives the ports page of the setup form with clicks and compares the lists, the options, the
 * settings file and the messages shown. The devices come from hooks that the fixture fills, so
 * apart from the screenshot test the lists hold invented ports. Create copies the hooks into the
 * form before FormCreate, so a test changes them first; the device lists themselves are read again
 * at each show. Steps inside a modal dialog are queued with WhenModal before the click that opens
 * it, since that click returns only when the dialog has closed.
 */
#include "options/ui/gm_mode_dialog.h"
#include "options/ui/setup_form.h"
#include "platform/audio_null.h"
#include "platform/ini_file.h"
#include "platform/midi_out.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/jack_server.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

namespace tv {
namespace {

// Holds what the form refers to, so options can be read straight after a click. A form made by
// Create is a local of the test and goes before these members do.
class PortsPage : public test::OptionsUiTest {
protected:
    void SetUp() override {
        save.IniFileName = test::TempPath("Tonvale.ini");
        save.RegistryFileName = test::TempPath("registry.ini");
        sysex = test::TempPath("Sysex.txt");
        std::remove(sysex.c_str());
        // Synth B starts with "1,0": mode 1, shown as GM2, and no SysEx, shown as No. Synth A has
        // no entry and shows the defaults GM1 and No.
        std::ofstream(save.IniFileName) << "[Default MIDI Out Port]\nSynth B=1,0\n";
        devices.MidiIns = {"Keys A", "Keys B", "Pads C"};
        devices.MidiOuts = {"Synth A", "Synth B"};
        devices.AudioOuts = {"Card A"};
        // Returns the member as it is at the time of the call, so a test can swap the devices
        // while the form exists.
        hooks.Devices = [this] { return devices; };
        hooks.MidiOutMenu = [this](const std::vector<MidiOutMenuItem>& items) { menu = items; };
    }
    // Hooks and SysEx file name must be set before FormCreate, which already lists the devices.
    // The page is put in front before show, so that clicks reach visible widgets.
    std::unique_ptr<TSetupForm1> Create() {
        auto form = std::make_unique<TSetupForm1>(options, load, save);
        // A copy: later changes to the fixture's hooks reach just the forms created after them.
        form->hooks = hooks;
        form->SysexFileName = sysex;
        MemIniFile ini(save.IniFileName);
        form->FormCreate(ini);
        form->PageControl1->setCurrentWidget(form->IOPorts);
        form->show();
        return form;
    }
    // A real mouse click at the item's centre, so the list's own selection rules apply, which
    // setting the selection in code would bypass.
    static void ClickItem(QListWidget* list, int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static QStringList Lines(QListWidget* list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // A cell without an item gives a null pointer, which becomes an empty string here, so the
    // result has one entry per column.
    static QStringList Row(QTableWidget* grid, int row) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return cells;
    }
    // Runs act on the next modal dialog once it shows.
    static void WhenModal(std::function<void(TGMModeSXDlg&)> act) {
        // Must be called before the dialog opens, as the timer fires in the dialog's own event
        // loop. The lambda holds a copy of act because this function has long returned by then.
        // Act has to close the dialog, or the opening click does not return.
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<TGMModeSXDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    ProgramOptions options;
    OptionsLoadContext load;
    OptionsSaveTarget save;
    SetupFormHooks hooks;
    PortDevices devices;
    std::vector<MidiOutMenuItem> menu;
    std::string sysex;
    test::ScriptedUi ui;
};

TEST_F(PortsPage, ClicksGiveTheFirstTwoSelectedInputsTheirSlots) {
    auto form = Create();
    EXPECT_EQ(Lines(form->lbMidiInPorts), QStringList({"[NONE]", "Keys A", "Keys B", "Pads C"}));
    ClickItem(form->lbMidiInPorts, 3);
    EXPECT_EQ(form->lbMidiInPorts->item(3)->text(), "Pads C -> Slot 0..15");
    // Choosing a port takes the selection off "[NONE]".
    EXPECT_FALSE(form->lbMidiInPorts->item(0)->isSelected());
    ClickItem(form->lbMidiInPorts, 1);
    ClickItem(form->lbMidiInPorts, 2);
    EXPECT_EQ(Lines(form->lbMidiInPorts),
              QStringList({"[NONE]", "Keys A -> Slot 0..15", "Keys B -> Slot 16..32", "Pads C"}));
    EXPECT_EQ(options.MidiInputPortName0, "Keys A");
    EXPECT_EQ(options.MidiInputPortName1, "Keys B");
    EXPECT_TRUE(form->lbMidiInPorts->item(3)->isSelected());

    // Saved by name; the next start lists them again with their slots.
    form->btnOK->click();
    EXPECT_EQ(MemIniFile(save.IniFileName).ReadString("Options", "MidiInputPortName1", ""),
              "Keys B");
    // Fresh options, so the port names can come only from the settings file.
    ProgramOptions fresh;
    TSetupForm1 again(fresh, load, save);
    again.hooks = hooks;
    MemIniFile ini(save.IniFileName);
    again.FormCreate(ini);
    EXPECT_EQ(Lines(again.lbMidiInPorts),
              QStringList({"[NONE]", "Keys A -> Slot 0..15", "Keys B -> Slot 16..32", "Pads C"}));
}

TEST_F(PortsPage, ListsAndGridWithAndWithoutDevices) {
    devices.ComPorts = {{3, 31250}};
    auto form = Create();
    EXPECT_EQ(Lines(form->lbAudioOutPorts), QStringList({"Default output port", "Card A"}));
    EXPECT_EQ(form->lbAudioOutPorts->currentRow(), 0);
    EXPECT_EQ(Row(form->sgMidiPorts, 0), QStringList({"Synth A", "GM1", "No"}));
    EXPECT_EQ(Row(form->sgMidiPorts, 1), QStringList({"Synth B", "GM2", "No"}));
    // The cell carries the mode's number next to its text: 1 for GM2.
    EXPECT_EQ(form->sgMidiPorts->item(1, 1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_TRUE(form->btnComPorts->isEnabled());
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(menu[4].Caption, "COM 3");
    // A COM port's tag is its number plus 1000, so COM 3 gives 1003.
    EXPECT_EQ(menu[4].Tag, 1003);

    // The form's hook reads this member, so the next show finds no devices at all.
    devices = {};
    form->hide();
    form->show(); // every show lists the devices again
    EXPECT_EQ(Lines(form->lbMidiInPorts), QStringList({"[NONE]"}));
    EXPECT_EQ(form->lbAudioOutPorts->count(), 0);
    // Without any audio output the option becomes -2 and the list stays empty, without even the
    // default entry.
    EXPECT_EQ(options.AudioOutputPort, -2);
    // One placeholder row remains, but the grid is disabled, so it cannot be taken for a port.
    EXPECT_EQ(form->sgMidiPorts->rowCount(), 1);
    EXPECT_EQ(form->sgMidiPorts->item(0, 0)->text(), "<NONE>");
    EXPECT_FALSE(form->sgMidiPorts->isEnabled());
    EXPECT_FALSE(form->cbUseMidiOutDefault->isEnabled());
    EXPECT_FALSE(form->btnComPorts->isEnabled());
    EXPECT_TRUE(menu.empty());
}

// Ticking the box without a selected row shows the message, takes the tick back and leaves the
// option off. With row 1 selected, both the row number and the port's name are stored.
TEST_F(PortsPage, DefaultOutputNeedsARow) {
    auto form = Create();
    form->cbUseMidiOutDefault->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"You need to select a port at first!"});
    EXPECT_FALSE(form->cbUseMidiOutDefault->isChecked());
    EXPECT_FALSE(options.UseMidiOutAlways);

    form->sgMidiPorts->setCurrentCell(1, 0);
    form->cbUseMidiOutDefault->click();
    EXPECT_TRUE(options.UseMidiOutAlways);
    EXPECT_EQ(options.MidiOutAlwaysPort, 1);
    EXPECT_EQ(options.UseMidiOutAlwaysPortName, "Synth B");
    // Still the one message from the first click; the second brought none.
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(PortsPage, GmDialogChangesTheRowOnOkOnly) {
    // Kit reset names a group and is listed as "Drums: Kit reset"; Master has none. The file is
    // written before the dialog opens, as the dialog fills its list from it.
    std::ofstream(sysex) << "[Groups]\n1=Drums\n"
                         << "[Kit reset]\ndata=41 10 42 12\ngroup=Drums\n"
                         << "[Master]\ndata=7F 7F 04 01\n";
    auto form = Create();
    form->sgMidiPorts->setCurrentCell(0, 0);

    // Cancel: the row stays, but the ticked message is written at once.
    WhenModal([](TGMModeSXDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Synth A");
        EXPECT_EQ(d.cbGroup->count(), 2);
        ASSERT_EQ(d.CheckListBox1->count(), 2);
        EXPECT_EQ(d.CheckListBox1->item(0)->text(), "Drums: Kit reset");
        d.CheckListBox1->item(1)->setCheckState(Qt::Checked);
        d.rgGMMode->button(1)->click();
        d.CancelBtn->click();
    });
    form->btnSetGmSysExMode->click();
    EXPECT_EQ(Row(form->sgMidiPorts, 0), QStringList({"Synth A", "GM1", "No"}));
    EXPECT_EQ(MemIniFile(sysex).ReadString("Master", "send", ""), "1");

    // OK: GM2 and the SysEx box reach the row with the objects 1 and 1.
    WhenModal([](TGMModeSXDlg& d) {
        // The tick set in the cancelled dialog is read back from the file, which proves that it
        // was saved there and not with OK.
        EXPECT_EQ(d.CheckListBox1->item(1)->checkState(), Qt::Checked);
        d.rgGMMode->button(1)->click();
        d.cbSendSysEx->click();
        d.OKBtn->click();
    });
    // This time a double click on the row opens the dialog instead of the button; the plain click
    // before it selects the row, as with a real mouse.
    const QPoint cell = form->sgMidiPorts->visualItemRect(form->sgMidiPorts->item(0, 0)).center();
    QTest::mouseClick(form->sgMidiPorts->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(form->sgMidiPorts->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(Row(form->sgMidiPorts, 0), QStringList({"Synth A", "GM2", "Yes"}));
    EXPECT_EQ(form->sgMidiPorts->item(0, 1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(form->sgMidiPorts->item(0, 2)->data(Qt::UserRole).toInt(), 1);

    form->btnOK->click();
    const MemIniFile ini(save.IniFileName);
    EXPECT_EQ(ini.ReadString("Default MIDI Out Port", "Synth A", ""), "1,1");
    // The row that was not edited is written back as it was loaded.
    EXPECT_EQ(ini.ReadString("Default MIDI Out Port", "Synth B", ""), "1,0");
}

// SetUp removed the SysEx file, so there are no messages to list and nothing to update. The row's
// 1 and 0 still show, as the second mode and an empty box.
TEST_F(PortsPage, GmDialogWithoutSysExFile) {
    MidiOutRow row{"Synth A", 1, 0};
    TGMModeSXDlg dialog(row, sysex);
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    EXPECT_EQ(dialog.rgGMMode->checkedId(), 1);
    EXPECT_FALSE(dialog.cbSendSysEx->isChecked());
}

TEST_F(PortsPage, AsioDriversGiveChannelPairs) {
    hooks.AsioDrivers = [] { return std::vector<std::string>{"system"}; };
    hooks.AsioChannels = [](int) {
        return JackChannels{{"Out 1", "Out 2", "Out 3", "Out 4", "Out 5"}, "Float32"};
    };
    auto form = Create();
    // One driver is enough to offer the box; the driver list stays off until the box is ticked.
    EXPECT_TRUE(form->cbUseASIO->isEnabled());
    EXPECT_FALSE(form->cbAsioDrivers->isEnabled());
    form->cbUseASIO->click();
    EXPECT_TRUE(form->cbAsioDrivers->isEnabled());
    // The buffer settings do not apply to ASIO output, so their group is switched off.
    EXPECT_FALSE(form->gbPlayBuffer->isEnabled());
    ASSERT_EQ(form->ChannelBox->count(), 2); // the odd fifth channel is left out
    EXPECT_EQ(form->ChannelBox->itemText(1), "Out 3 / Out 4");
    form->btnASIODetails->click();
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("system"), std::string::npos);

    // The first form keeps its own copy of the hooks, so a second one is created to see the page
    // without drivers.
    hooks.AsioDrivers = {};
    auto none = Create();
    EXPECT_FALSE(none->cbUseASIO->isEnabled());
    EXPECT_FALSE(none->cbAsioDrivers->isEnabled());
}

// The test tone plays 3 s on the null device; the window answers meanwhile and the controls
// rest until the end.
TEST_F(PortsPage, TestPlaybackPlaysThreeSecondsAndKeepsTheWindowResponsive) {
    int devicesOpened = 0;
    // Counts the devices made, to prove that a single one serves the whole tone.
    hooks.TestOutput = [&] {
        ++devicesOpened;
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    auto form = Create();
    form->cbNumBuffers->setCurrentIndex(1); // 3 buffers
    form->cbSmallBuf->setCurrentIndex(1);   // 1536 frames
    int ticks = 0;
    bool restedWhilePlaying = false;
    QTimer timer;
    // The timer can fire only if the click handler lets events run while it plays, so the ticks
    // prove that the window answers. Three seconds at 100 ms make about 30 ticks; asking for more
    // than 20 leaves room for a slow machine.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        restedWhilePlaying = !form->btnTestPlayback->isEnabled() &&
                             !form->cbSmallBuf->isEnabled() && !form->cbNumBuffers->isEnabled();
    });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    // Returns when the tone has ended, so the clock measures the whole playback.
    form->btnTestPlayback->click();
    const qint64 ms = clock.elapsed();
    EXPECT_GE(ms, 3000);
    EXPECT_LT(ms, 4500);
    EXPECT_GT(ticks, 20);
    EXPECT_TRUE(restedWhilePlaying);
    EXPECT_TRUE(form->btnTestPlayback->isEnabled());
    EXPECT_TRUE(form->cbSmallBuf->isEnabled());
    EXPECT_EQ(devicesOpened, 1);
    EXPECT_TRUE(ui.Texts().empty());
}

// A device that cannot open shows the open error with the layer's number.
TEST_F(PortsPage, TestPlaybackReportsTheOpenError) {
    // Works like the null device except that opening fails; the message ends with the returned
    // code, which is 2 for aoBadDevice.
    class Broken : public NullAudioDevice {
    public:
        Broken() : NullAudioDevice(Mode::RealTime) {}
        int Open(uint32_t, uint32_t, AudioPull&) override { return aoBadDevice; }
    };
    hooks.TestOutput = [] { return std::make_unique<Broken>(); };
    auto form = Create();
    form->btnTestPlayback->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"waveOutOpen error 2"});
    // The controls must come back after a failure too, or the test could not be tried again.
    EXPECT_TRUE(form->btnTestPlayback->isEnabled());
}

#ifdef TONVALE_RTMIDI
// Run under xvfb-run with TONVALE_SCREENSHOT=<file.png> (and QT_QPA_PLATFORM=xcb) to look at the
// page with the system's devices: a JACK dummy server with eight playback ports and two MIDI
// loopback ports.
TEST_F(PortsPage, Screenshot) {
    const char* file = std::getenv("TONVALE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "TONVALE_SCREENSHOT not set";
    test::JackServer jack(8);
    // Declared after the server, so both clients are destroyed before it.
    std::unique_ptr<RtMidiOut> keys;
    std::unique_ptr<RtMidiIn> synth;
    test::WaitFor(
        [&] {
            // Without a running server the wait ends at once, and the picture shows whatever
            // devices the system has.
            if (!jack.Running()) return true;
            try {
                // A virtual output port is a source for other programs, so it turns up among the
                // MIDI inputs, and the virtual input among the outputs. An error makes WaitFor try
                // again, and the new objects replace those of the failed round.
                keys = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "USB Keys");
                keys->openVirtualPort("Keyboard");
                synth = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "Hardware Synth");
                synth->openVirtualPort("MIDI In");
            } catch (const RtMidiError&) {
                return false;
            }
            return !JackDriverNames().empty();
        },
        std::chrono::seconds(10));
    hooks.Devices = [] {
        PortDevices d;
        d.MidiIns = SystemMidiInNames();
        d.MidiOuts = SystemMidiOutNames();
        for (const AudioDeviceName& device : SystemAudioOutputs())
            d.AudioOuts.push_back(device.Name);
        for (const AudioDeviceName& device : SystemAudioInputs())
            d.AudioIns.push_back(device.Name);
        d.ComPorts = {{1, 31250}};
        return d;
    };
    hooks.AsioDrivers = [] { return JackDriverNames(); };
    hooks.AsioChannels = [](int driver) { return JackOutputChannels(driver); };
    // Written before Create, so the page starts with ASIO output already chosen.
    std::ofstream(save.IniFileName) << "[Options]\nUseASIOOutput=1\nASIOOutputPort=1\n";
    auto form = Create();
    form->InitAsio();
    // Row 1 exists only if a MIDI input was found besides "[NONE]".
    if (form->lbMidiInPorts->count() > 1) ClickItem(form->lbMidiInPorts, 1);
    form->resize(form->sizeHint());
    QTest::qWait(200);
    EXPECT_TRUE(form->grab().save(file));
}
#endif

} // namespace
} // namespace tv
