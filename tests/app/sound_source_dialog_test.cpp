// The sound-source dialog in the program, on a song played by TimGM6mb: the track assignment
// shows it with the track's file and preset, docks the keyboard with a live engine, and takes
// the chosen preset; a note held by the pedal does not keep a bank switch waiting.
#include "app_fixture.h"

#include "app/windows/auxiliary_commands.h"
#include "banks/generators.h"
#include "banks/sf2_pool.h"
#include "browser/ui/open_sf2_dialog.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace tv::test {
namespace {

class SoundSourceDialogInProgram : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        if (IsSkipped()) return;
        saved_ = AuxiliaryWindows();
        dialogs.realSoundSource = true;
        AuxiliaryWindows().KeyboardWindow = [this] { return &keyboard; };
        AuxiliaryWindows().KeyboardPlays = [this](std::function<RPresetData*()> preset) {
            plays = std::move(preset);
        };
        // No sound card here: the keyboard's engine plays to the real-time null device.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    }
    void TearDown() override {
        if (main && main->Ws.Live) {
            main->Ws.Live->Stop();
            main->Ws.Live.reset();
        }
        engine::OutputOptions().SpeakerDevice = {};
        AuxiliaryWindows() = saved_;
        ThreeTrackSongTest::TearDown();
    }
    // Runs act on the dialog once it is shown modally; act must close it.
    void WithDialog(std::function<void(browser::TfOpenSf2Dlg&)> act) {
        QTimer::singleShot(0, [this, act = std::move(act)] {
            auto* dialog = qobject_cast<browser::TfOpenSf2Dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(WaitFor([&] { return dialog->ListBox->count() > 0; }));
            act(*dialog);
            if (dialog->isVisible()) dialog->done(99);
        });
    }
    static void ClickRow(browser::TfOpenSf2Dlg& dialog, int row) {
        QListWidgetItem* item = dialog.ListBox->item(row);
        dialog.ListBox->scrollToItem(item);
        QTest::mouseClick(dialog.ListBox->viewport(), Qt::LeftButton, {},
                          dialog.ListBox->visualItemRect(item).center());
    }

    QWidget keyboard;
    std::function<RPresetData*()> plays;
    AuxiliaryWindowHooks saved_;
};

TEST_F(SoundSourceDialogInProgram, AssigningAFileTakesTheChosenPresetForTheTrack) {
    main->SetTracksInfoGridRow(2); // the piano on channel 0
    Pump();
    WithDialog([&](browser::TfOpenSf2Dlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Assign Sound Source file to MIDI Channel 0");
        EXPECT_EQ(PoolPath(dialog.Filename), PoolPath(TimGm6mbPath()));
        EXPECT_EQ(dialog.ListBox->currentRow(), 0);
        // The keyboard sits in the dialog, an engine plays what it selects.
        EXPECT_TRUE(dialog.paKeyboard->isAncestorOf(&keyboard));
        EXPECT_TRUE(keyboard.isVisible());
        ASSERT_TRUE(main->Ws.Live);
        EXPECT_EQ(main->Ws.Live->StartMode(), engine::PlayModes::PlayKeyboard);
        ClickRow(dialog, 5);
        ASSERT_TRUE(plays);
        EXPECT_EQ(plays(), dialog.Prst);
        EXPECT_EQ(dialog.Prst->Preset, 5);
        QTest::mouseClick(dialog.btnOpenSave, Qt::LeftButton);
    });
    main->Assignment.AssignSf2FileClick(true);
    Pump();
    const TProgsRec& prog = Song().TrackInfo[2].Progs[0];
    EXPECT_EQ(prog.ArrPreset, 5);
    ASSERT_NE(prog.PPreset, nullptr);
    EXPECT_EQ(prog.PPreset->Preset, 5);
    // Given back with the dialog's close.
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_TRUE(keyboard.isWindow());
    EXPECT_FALSE(plays);
}

TEST_F(SoundSourceDialogInProgram, APedalHeldNoteDoesNotKeepABankSwitchWaiting) {
    // A bank of its own for the dialog: one looping sine, two presets.
    Sf2Builder b;
    for (int i = 0; i < 2000; ++i)
        b.points.push_back(int16_t(8000 * std::sin(i * 2 * M_PI / 100)));
    b.samples = {{"Sine", 0, 2000, 100, 1900}};
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleModes, 1}, {gen::sampleID, 0}}}}}};
    b.presets = {{"Lead", 0, 0, {Sf2Zone{{{gen::instrument, 0}}}}},
                 {"Pad", 1, 0, {Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string own = TempPath("own.sf2");
    WriteFile(own, b.Build());

    qint64 switchMs = -1;
    WithDialog([&](browser::TfOpenSf2Dlg& dialog) {
        dialog.SelectFile(own);
        ASSERT_TRUE(WaitFor([&] { return dialog.FselSf2File && dialog.Rows().size() == 2; }));
        ASSERT_TRUE(main->Ws.Live);
        ASSERT_TRUE(WaitFor([&] { return main->Ws.Live->Playing(); }));
        engine::TCreateWaveEx sound;
        sound.Preset = dialog.Prst;
        main->Ws.Live->ApplyController(0, 64, 127); // sustain pedal down
        main->Ws.Live->PlayOneNote(sound, 0, 0, 100, 60);
        ASSERT_TRUE(WaitFor([&] { return main->Ws.Live->IsNotePlaying(-1); }));
        QElapsedTimer timer;
        timer.start();
        dialog.SelectFile(TimGm6mbPath());
        ASSERT_TRUE(
            WaitFor([&] { return dialog.FselSf2File && dialog.FselSf2File->FileName != own; }));
        switchMs = timer.elapsed();
        // The engine refers to no preset any more; the freed bank cannot be reached.
        for (int c = 0; c < 64; ++c)
            EXPECT_EQ(main->Ws.Live->ChannelPreset(c), nullptr) << c;
        dialog.reject();
    });
    main->Assignment.Host().DialogsHost().SoundFontDialog({"Choose", "", 0, 0});
    EXPECT_GE(switchMs, 0);
    EXPECT_LT(switchMs, 3200);
    // The engine plays on after the switch.
    ASSERT_TRUE(main->Ws.Live);
    const uint64_t blocks = main->Ws.Live->BlocksRendered();
    EXPECT_TRUE(WaitFor([&] { return main->Ws.Live->BlocksRendered() > blocks + 2; }));
}

} // namespace
} // namespace tv::test
