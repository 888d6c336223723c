// The Synth Rack's master-volume and speed-factor panels, their automation menus and the
// floating play controls on an opened three-track song at 120 BPM.
#include "app_fixture.h"

#include "app/synth_rack/master_volume_panel.h"
#include "app/synth_rack/play_controls_form.h"
#include "app/synth_rack/play_controls_window.h"
#include "app/synth_rack/speed_factor_panel.h"
#include "app/synth_rack/synth_form.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "platform/ini_file.h"
#include "player/ui/automation_menu.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace tv::test {
namespace {

// The tests here drive the rack's two master panels and the floating play controls through their
// widgets and click handlers, then compare the widgets, the workspace settings and the values the
// running engine reads. SetUp starts the program on the song and looks up the rack and its panels,
// so the tests begin with live pointers. Gains are written to the settings first and then shown by
// refreshing the panel, while a moved bar travels the other way, into both settings and engine.
// The peaks, the song, the live engine values and the settings file are reached through free
// functions, not through the fixture.
class MasterPanels : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the program would still be started.
        if (IsSkipped()) return;
        StartProgram({song});
        rack = main->Windows.Get<TSynthForm>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(rack, nullptr);
        volume = rack->findChild<TMasterVolumePanel*>();
        speed = rack->findChild<TSpeedFactorPanel*>();
        ASSERT_NE(volume, nullptr);
        ASSERT_NE(speed, nullptr);
    }
    void TearDown() override {
        // The peaks are engine run state that the fix test writes; zeroing them here keeps them
        // from showing up in a later test of the same process.
        engine::RunState().PeakLevelL = engine::RunState().PeakLevelR = 0;
        AppTest::TearDown();
    }
    // Writing the settings alone would not move the bars. Calling mnuVolScale with no scale
    // redraws them and keeps the scale in use, so a test can pick a scale first and set gains
    // afterwards.
    void Gains(double left, double right) {
        ws->Settings.MasterVolL = left;
        ws->Settings.MasterVolR = right;
        volume->mnuVolScale(std::nullopt);
    }

    TSynthForm* rack = nullptr;
    TMasterVolumePanel* volume = nullptr;
    TSpeedFactorPanel* speed = nullptr;
};

// The linear bar counts thousandths and the edit whole percent, so gain 1.0 is 1000 and 100. The
// decibel bar counts tenths of a decibel, so its bottom, -960, is -96 dB in the edit.
TEST_F(MasterPanels, ScalesShowGainsOnBarsEditsAndLabels) {
    Gains(1.0, 1.0);
    EXPECT_EQ(volume->sbVolume[0]->value(), 1000);
    EXPECT_EQ(volume->spedVol[0]->value(), 100);
    EXPECT_EQ(volume->laVol[0]->text(), "Left: 100.0% = 0.0 dB");
    EXPECT_EQ(volume->laVol[1]->text(), "Right: 100.0% = 0.0 dB");
    EXPECT_EQ(volume->stVolumeTicks->text(), VolumeRulerText(VolScale::Linear));

    volume->mnuVolScale(VolScale::Db96);
    // Gain 0 has no finite decibel value: the bar and edit stop at the scale's bottom while the
    // label says -INF. The engine must still get exactly 0, not the tiny gain that -96 dB would
    // give.
    Gains(0.0, 1.0);
    EXPECT_EQ(volume->sbVolume[0]->value(), -960);
    EXPECT_EQ(volume->sbVolume[0]->minimum(), -960);
    EXPECT_EQ(volume->spedVol[0]->value(), -96);
    EXPECT_TRUE(volume->laVol[0]->text().endsWith("-INF dB"));
    EXPECT_EQ(engine::LiveValues().MasterVolL, 0.0f);
    EXPECT_TRUE(volume->mnuScale[1]->isChecked());
    EXPECT_EQ(ws->Settings.LogVolMode, 1);

    // A bar moved by the user reaches the engine at once.
    volume->mnuVolScale(VolScale::Linear);
    // Setting the value fires the slider's change signal just as dragging does: 500 of 1000 is
    // gain 0.5, which binary stores exactly, so the settings can be compared for equality.
    volume->sbVolume[1]->setValue(500);
    EXPECT_FLOAT_EQ(engine::LiveValues().MasterVolR, 0.5f);
    EXPECT_EQ(volume->spedVol[1]->value(), 50);
    EXPECT_EQ(ws->Settings.MasterVolR, 0.5);
}

// Constant difference: left falls from 0.8 to 0.5, so right falls by the same 0.3, from 1.0 to
// 0.7. Proportional: left halves to 0.25, so right halves to 0.35. Setting both the same takes the
// mean, (0.25 + 0.35) / 2 = 0.3.
TEST_F(MasterPanels, SyncKeepsTheDifferenceAndSetsTheMean) {
    Gains(0.8, 1.0);
    volume->cbSyncVolLR->setChecked(true);
    volume->mnuConstantDifference->setChecked(true);
    volume->sbVolume[0]->setValue(500);
    EXPECT_NEAR(ws->Settings.MasterVolR, 0.7, 1e-9);
    EXPECT_EQ(volume->sbVolume[1]->value(), 700);
    EXPECT_NEAR(engine::LiveValues().MasterVolR, 0.7f, 1e-6);

    // Nothing unchecks the constant difference here; checking this item is enough to change how
    // the other bar follows.
    volume->mnuProportional->setChecked(true);
    volume->sbVolume[0]->setValue(250); // half of 0.5
    EXPECT_NEAR(ws->Settings.MasterVolR, 0.35, 1e-9);

    volume->mnuSetToSameNowClick();
    EXPECT_NEAR(ws->Settings.MasterVolL, 0.3, 1e-9);
    EXPECT_NEAR(ws->Settings.MasterVolR, 0.3, 1e-9);
}

// The gain that brings a peak to full scale is 32767 divided by the peak: 32767 / 16383 is just
// over 2.0, hence the wider tolerance on the left, and 32767 / 32767 is 1.0 on the right.
TEST_F(MasterPanels, FixBringsTheLevelTestsPeaksToFullScale) {
    volume->cbSyncVolLR->setChecked(false);
    Gains(1.0, 1.0);
    engine::RunState().PeakLevelL = 16383;
    engine::RunState().PeakLevelR = 32767;
    volume->btnFixVolumesClick();
    EXPECT_NEAR(ws->Settings.MasterVolL, 2.0, 1e-3);
    EXPECT_NEAR(ws->Settings.MasterVolR, 1.0, 1e-9);
    EXPECT_EQ(volume->maxLevel[0]->text(), "100%");

    Gains(1.0, 1.0);
    // With the channels in sync both sides end at 1.0, not at the 2.0 and 1.0 of the first round,
    // so the balance is kept and the right side does not go past full scale.
    volume->cbSyncVolLR->setChecked(true);
    volume->btnFixVolumesClick();
    EXPECT_NEAR(ws->Settings.MasterVolL, 1.0, 1e-9);
    EXPECT_NEAR(ws->Settings.MasterVolR, 1.0, 1e-9);
    EXPECT_FALSE(volume->btnFixVolumes->isEnabled());
}

// The tempo is in microseconds per quarter note, so 500000 is 60000000 / 500000 = 120 BPM. Factor
// 2.0 then shows 240, and typing 60 gives 60 / 120 = 0.5.
TEST_F(MasterPanels, SpeedFactorShowsTheNewTempoAndFreezesAsBits) {
    ASSERT_EQ(Song().CurrentTempo, 500000);
    speed->SetFactor(2.0);
    EXPECT_EQ(speed->spedNewBPM->value(), 240);
    EXPECT_EQ(speed->stBPM->text(), "120.0");
    EXPECT_FLOAT_EQ(engine::LiveValues().TempoFactor, 2.0f);
    EXPECT_EQ(rack->edNewBPM->text(), "240.0");

    speed->spedNewBPM->setFocus();
    speed->spedNewBPM->setValue(60);
    speed->spedNewBPMChange(); // offscreen focus is not guaranteed
    EXPECT_DOUBLE_EQ(speed->Factor(), 0.5);

    // True steps upwards, and the fine step is 0.01: 0.5 becomes 0.51.
    speed->udBPMFineClick(true);
    EXPECT_NEAR(speed->Factor(), 0.51, 1e-9);

    speed->SetFactor(1.0);
    speed->cbFreezeClick(true);
    DirectIniFile ini(Common().IniFileName);
    EXPECT_TRUE(ini.ReadBool("Options", "Frozen BMP Down", false));
    // The factor is stored as the bit pattern of a 32-bit float read as an integer; 1065353216 is
    // 0x3F800000, which is 1.0f.
    EXPECT_EQ(ini.ReadInteger("Options", "Frozen BMP Factor", 0), 1065353216);

    // Without a tempo nothing changes.
    Song().CurrentTempo = 0;
    // A known starting value is set first, so a 3.0 that got through to the engine would be
    // noticed.
    engine::LiveValues().TempoFactor = 1.0f;
    speed->SetFactor(3.0);
    EXPECT_FLOAT_EQ(engine::LiveValues().TempoFactor, 1.0f);
    Song().CurrentTempo = 500000;
}

// The Play menu's steps move the speed factor by 0.1 or 0.01 and both volume bars by 10; the
// Edit menu's track functions reach the effect commands.
TEST_F(MasterPanels, PlayMenuStepsMoveTheFactorAndTheVolumes) {
    // Looks through one menu and one level of submenus for an exact caption, and returns null when
    // nothing matches; deeper submenus are not searched.
    auto item = [this](const char* menu, const QString& caption) -> QAction* {
        for (QAction* a : main->MenuOf(menu)->actions()) {
            if (a->text() == caption) return a;
            if (a->menu())
                for (QAction* inner : a->menu()->actions())
                    if (inner->text() == caption) return inner;
        }
        return nullptr;
    };
    // All captions are checked up front because the steps below trigger the found actions without
    // a null check.
    for (const char* caption :
         {"BPM Up", "BPM Up fine", "BPM Down", "BPM Down fine", "Vol Up", "Vol down"})
        ASSERT_NE(item("&Play", caption), nullptr) << caption;
    speed->SetFactor(1.0);
    item("&Play", "BPM Up fine")->trigger();
    EXPECT_DOUBLE_EQ(speed->Factor(), 1.01);
    // The coarse step starts from the fine step's result: 1.01 - 0.1 = 0.91.
    item("&Play", "BPM Down")->trigger();
    EXPECT_NEAR(speed->Factor(), 0.91, 1e-9);
    EXPECT_FLOAT_EQ(engine::LiveValues().TempoFactor, 0.91f);

    Gains(1.0, 0.5);
    // The bars are compared with their own starting positions, so the expectations do not depend
    // on the scale. The channels start apart to show that each moves by 10 from its own place.
    const int left = volume->sbVolume[0]->value(), right = volume->sbVolume[1]->value();
    item("&Play", "Vol Up")->trigger();
    EXPECT_EQ(volume->sbVolume[0]->value(), left + 10);
    EXPECT_EQ(volume->sbVolume[1]->value(), right + 10);
    item("&Play", "Vol down")->trigger();
    EXPECT_EQ(volume->sbVolume[0]->value(), left);
    EXPECT_EQ(volume->sbVolume[1]->value(), right);

    QAction* add = item("&Edit", "Add VST Effect");
    ASSERT_NE(add, nullptr);
    EXPECT_NE(item("&Edit", "Drop VST Effect"), nullptr);
    EXPECT_TRUE(add->parentWidget() == nullptr || add->parentWidget()->isEnabled());
}

// The same click handler starts a recording and, called again, finishes it; the menu caption tells
// which of the two comes next.
TEST_F(MasterPanels, BuildingAVolumeAutomationByHand) {
    AutomationMenu& menu = *volume->automation;
    Gains(1.0, 1.0);
    // "Done" without a level leaves no automation.
    volume->CreateNewAutomationClick();
    EXPECT_EQ(menu.CreateNew->text(), "Done with the new automation");
    EXPECT_TRUE(menu.AddLevel->isEnabled());
    volume->CreateNewAutomationClick();
    EXPECT_TRUE(ws->Settings.VolAutoL.empty());
    EXPECT_FALSE(menu.UseExisting->isEnabled());

    volume->CreateNewAutomationClick();
    // A level is recorded at the start of the play range, so the point added below carries 480 as
    // its time.
    Song().PlayRangeStart = 480;
    // With sync on, moving the left bar would move the right one too, and the right list could not
    // stay at one point.
    volume->cbSyncVolLR->setChecked(false);
    volume->sbVolume[0]->setValue(500);
    volume->AddVolumeLevelClick();
    volume->AddVolumeLevelClick(); // the same start: one point
    volume->CreateNewAutomationClick();
    // One added level gives two points: the one at 480 is entry 1, after the point the recording
    // itself supplies as entry 0. The untouched right channel has only that first point.
    ASSERT_EQ(ws->Settings.VolAutoL.size(), 2u);
    EXPECT_EQ(ws->Settings.VolAutoL[1].When, 480);
    EXPECT_EQ(ws->Settings.VolAutoL[1].IValue, 500);
    EXPECT_EQ(ws->Settings.VolAutoR.size(), 1u); // the right bar did not move
    EXPECT_TRUE(menu.SaveNew->isEnabled());
    EXPECT_TRUE(ws->Settings.NewVolAuto);

    // Replayed on a decibel scale the same bar positions mean other gains.
    volume->mnuVolScale(VolScale::Db96);
    // Points hold bar positions, not gains. On this scale -60 is -6.0 dB, and 10^(-6/20) is about
    // 0.501; on the linear scale the unit would be thousandths.
    ws->Settings.VolAutoL[1].IValue = -60;
    volume->MarkLevel(0, 1);
    volume->SetAutoVolumes();
    EXPECT_EQ(volume->sbVolume[0]->value(), -60);
    EXPECT_NEAR(ws->Settings.MasterVolL, 0.501, 1e-3);

    volume->EraseExistingAutoClick();
    EXPECT_TRUE(ws->Settings.VolAutoL.empty());
    EXPECT_FALSE(menu.UseExisting->isChecked());
}

// Shown from the View menu the first time, the Play Controls open on the screen and leave the
// main window's menu bar free.
TEST_F(MasterPanels, PlayControlsOpenClearOfTheMenuBar) {
    auto* controls = main->Windows.Get<TPlayControlsForm>();
    ASSERT_NE(controls, nullptr);
    // The window is hidden and the option cleared first, so that the menu action has to show it,
    // not hide it.
    controls->hide();
    ws->Options.ShowPlayControls = false;
    main->findChild<QAction*>("Playcontrols1")->trigger();
    ASSERT_TRUE(controls->isVisible());
    Pump();
    // The frame geometry of a top-level window is in screen coordinates, so the menu bar is mapped
    // to the screen before the two are compared.
    const QRect bar(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
    EXPECT_FALSE(controls->frameGeometry().intersects(bar))
        << controls->frameGeometry().x() << "," << controls->frameGeometry().y();
    ASSERT_NE(controls->screen(), nullptr);
    EXPECT_TRUE(controls->screen()->availableGeometry().contains(controls->frameGeometry()));
    controls->hide();
}

// Escape hides the window without a question, while the close box asks, and only the first time.
// The answer is queued before close() because the question comes up during that call.
TEST_F(MasterPanels, PlayControlsEscapeAndCloseBoxAndPlayKey) {
    auto* controls = main->Windows.Get<TPlayControlsForm>();
    ASSERT_NE(controls, nullptr);
    controls->show();
    QTest::keyClick(controls, Qt::Key_Escape);
    EXPECT_FALSE(controls->isVisible());
    EXPECT_TRUE(ui.shown.empty());

    ui.Answer({mrNo});
    controls->show();
    controls->close();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "Do you want the Play Control window to be hidden in the future?\r\nTo change this "
              "setting later, go to Setup or menu item View.");
    controls->show();
    controls->close(); // asked once per run
    EXPECT_EQ(ui.shown.size(), 1u);

    // With the HOME option SPACE does nothing here.
    ws->Options.UseHomeKey = true;
    controls->show();
    QTest::keyClick(controls, Qt::Key_Space);
    // Both the play state and the fake renderer are checked, so a render started without the
    // playing flag would be caught too.
    EXPECT_FALSE(ws->Play.Playing);
    EXPECT_FALSE(FakeRender::current.load());
    controls->hide();

    // Collapse and expand; the transparency slider sets the opacity.
    EXPECT_TRUE(controls->Collapsed());
    // The window starts collapsed and this click expands it; the slider then counts in 255ths, so
    // 200 gives an opacity of about 0.78.
    controls->btnAlphaBlendClick();
    EXPECT_FALSE(controls->Collapsed());
    EXPECT_TRUE(controls->AlphaBlend());
    controls->TrackBar1->setValue(200);
    EXPECT_NEAR(controls->windowOpacity(), 200 / 255.0, 0.01);
    Playcontrols1Click(*main, true);
    EXPECT_EQ(main->findChild<QAction*>("Playcontrols1")->text(),
              ws->Options.ShowPlayControls ? "Do not show Play Controls" : "Show Play Controls");
}

// The forms are built directly, after the file is written, because the stored value is taken up
// during construction. A stored 100 is dropped in favour of the opaque 255, while 180 is kept and
// gives about 0.71.
TEST_F(MasterPanels, StoredOpacityBelowItsRangeIsIgnored) {
    DirectIniFile ini(Common().IniFileName);
    ini.WriteInteger("Play Control", "Alphablend Value", 100);
    ini.WriteBool("Play Control", "Use Alphablend", true);
    TPlayControlsForm low(*ws, *main);
    EXPECT_EQ(low.AlphaValue(), 255);
    EXPECT_EQ(low.TrackBar1->value(), 255);
    ini.WriteInteger("Play Control", "Alphablend Value", 180);
    TPlayControlsForm kept(*ws, *main);
    EXPECT_EQ(kept.AlphaValue(), 180);
    EXPECT_NEAR(kept.windowOpacity(), 180 / 255.0, 0.01);
}

} // namespace
} // namespace tv::test
