// The reverb dialog: values shown and applied, the model's sign between the pages, the reverb
// model of every output, and the program defaults that only the main output's OK writes.
#include "core/common.h"
#include "engine/effects/effect_sections.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "engine/render_settings.h"
#include "engine/ui/reverb_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/engine_ui/window_test_app.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tv::engine {
namespace {

class ReverbForm : public testing::Test {
protected:
    // The form is a member of the fixture and a widget needs the application, so it is made here,
    // before the first fixture is constructed.
    static void SetUpTestSuite() { test::EnsureWindowTestApp(); }
    void SetUp() override {
        Common().IniFileName = std::string(std::getenv("HOME")) + "/Tonvale.ini";
        // The records are shared by the tests and cover the main output (-1) and channels 0 to 63.
        // The values here are amount 60, room 3, width 80, damping 10, model 0 and enabled.
        for (int i = -1; i <= 63; ++i)
            ReverbSettings(i) = TReverbSettings{60, 3, 80, 10, 0, true, false};
        LiveValues().ReverbModel = 0;
        form.hooks.ArrHasChanged = [this] { ++changes; };
    }
    // Runs before the members are destroyed: a form left open by a test is hidden, and the model
    // shared by the outputs goes back to 0, the classic reverb.
    void TearDown() override {
        form.hide();
        LiveValues().ReverbModel = 0;
    }
    // The button id counts from 0 while a model counts from 1, so model 4 is id 3.
    int Checked() const { return form.rgMReverbItems->checkedId(); }

    // The form keeps to these sections, so they are declared first: built before it and destroyed
    // after it.
    EffectSections effects;
    TFmReverb form{effects};
    int changes = 0;
};

TEST_F(ReverbForm, ShowsTheRecordAndAppliesBarsAtOnce) {
    ReverbSettings(6) = {35, 0, 45, 25, 0, false, false};
    form.SetReveerbdata(6);
    EXPECT_EQ(form.windowTitle(), "Reveerb - channel 6");
    EXPECT_EQ(form.stRoomSize->text(), "10"); // room 0
    EXPECT_EQ(form.stAmount->text(), "35");
    EXPECT_EQ(form.stDamp->text(), "0.25");
    EXPECT_FALSE(form.cbEnabled->isChecked());
    EXPECT_EQ(changes, 0); // filling the bars is no change

    // Moving a bar writes both the record and the running reverb, without waiting for OK. Each of
    // the three moves below counts as one change.
    form.tbRoom->setValue(3);
    EXPECT_EQ(form.stRoomSize->text(), "70");
    EXPECT_EQ(ReverbSettings(6).Room, 3);
    EXPECT_EQ(CombReverb(6).GetRoom(), 3);
    form.tbAmount->setValue(80);
    EXPECT_EQ(CombReverb(6).GetAmount(), 80);
    EXPECT_EQ(ReverbSettings(6).Amount, 80);
    form.tbDamp->setValue(40);
    // The bar and the record hold hundredths: 40 is a damping of 0.4 in the reverb.
    EXPECT_FLOAT_EQ(CombReverb(6).GetDamp(), 0.4f);
    EXPECT_EQ(form.stDamp->text(), "0.40");
    EXPECT_EQ(ReverbSettings(6).Damping, 40);
    EXPECT_EQ(changes, 3);

    form.SetReveerbdata(-1);
    EXPECT_EQ(form.windowTitle(), "Reveerb - main output");
    // This is the main output's own room 3 from SetUp, which reads 70 as well.
    EXPECT_EQ(form.stRoomSize->text(), "70");
}

TEST_F(ReverbForm, PageSwitchKeepsThePlatePresetInTheSign) {
    // A positive model is a plate preset plus one, so 4 opens the plate page on preset 3. A
    // negative one means the classic page with the preset remembered, and 0 is classic with none.
    ReverbSettings(2).Model = 4;
    form.SetReveerbdata(2);
    form.show();
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(Checked(), 3);
    EXPECT_EQ(PlateReverb(2).currProgNum, 3);
    // Leaving the plate page only turns the sign, 4 to -4, so that going back finds "Club" again.
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(ReverbSettings(2).Model, -4);
    EXPECT_EQ(LiveValues().ReverbModel.load(), 0); // every output on the classic reverb
    form.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(ReverbSettings(2).Model, 4);
    EXPECT_EQ(form.rgMReverbItems->checkedButton()->text(), "Club");
    EXPECT_EQ(LiveValues().ReverbModel.load(), 4);

    // A user's choice: while a render plays the preset waits for the next block.
    bool playing = true;
    // The hook reads the flag by reference, so the test can stop the render later by clearing it.
    form.hooks.RenderPlaying = [&playing] { return playing; };
    form.rgMReverbItems->button(0)->click();
    EXPECT_EQ(ReverbSettings(2).Model, 1);
    // The record takes the choice at once, but the reverb only notes preset 0 as the next one and
    // stays on 3.
    EXPECT_EQ(PlateReverb(2).newProgNum.load(), 0);
    EXPECT_EQ(PlateReverb(2).currProgNum, 3);
    playing = false;
    // With no render playing the preset is changed directly, and the live model is 4 + 1 = 5.
    form.rgMReverbItems->button(4)->click();
    EXPECT_EQ(PlateReverb(2).currProgNum, 4);
    EXPECT_EQ(LiveValues().ReverbModel.load(), 5);
}

TEST_F(ReverbForm, OpeningAPlateChannelSwitchesEveryOutputToPlate) {
    ReverbSettings(9).Model = 2;
    form.SetReveerbdata(9);
    form.show();
    EXPECT_NE(LiveValues().ReverbModel.load(), 0);
    EXPECT_EQ(form.rgMReverbItems->checkedButton()->text(), "Cupboard");
    // Opening another output while shown follows its page.
    form.SetReveerbdata(10);
    // Channel 10 has model 0, so its page is the classic one and the live model follows it,
    // although channel 9 still holds a plate preset.
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(LiveValues().ReverbModel.load(), 0);
}

TEST_F(ReverbForm, EnabledClearsTheTailAndReportsTheOutput) {
    std::vector<std::pair<int, bool>> reported;
    form.hooks.ReverbStateChanged = [&reported](int c, bool on) { reported.push_back({c, on}); };
    form.SetReveerbdata(12);
    form.show();
    // SetUp leaves the reverb enabled, so the first click turns it off and the second on again.
    form.cbEnabled->click();
    EXPECT_FALSE(ReverbSettings(12).Enabled);
    form.cbEnabled->click();
    EXPECT_TRUE(ReverbSettings(12).Enabled);
    EXPECT_EQ(reported, (std::vector<std::pair<int, bool>>{{12, false}, {12, true}}));
    EXPECT_EQ(changes, 2);
}

TEST_F(ReverbForm, OnlyTheMainOutputsOkWritesDefaults) {
    // Without the file at the start, its absence after the channel's OK proves that nothing was
    // written.
    std::remove(Common().IniFileName.c_str());
    form.SetReveerbdata(3);
    form.show();
    form.tbAmount->setValue(20);
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(FileExists(Common().IniFileName));
    EXPECT_EQ(effects.MainReverb()->Amount, 60);

    form.SetReveerbdata(-1);
    form.show();
    form.tbAmount->setValue(25);
    form.tbRoom->setValue(5);
    // The record has model 0 and so no remembered preset; the plate page then takes the first one,
    // model 1.
    form.PageControl1->setCurrentIndex(1);
    form.btnOK->click();
    const MainReverbSettings main = *effects.MainReverb();
    EXPECT_EQ(main.Amount, 25);
    EXPECT_EQ(main.RoomSize, 5);
    EXPECT_EQ(main.Model, 1);
    EXPECT_TRUE(main.Enabled);
    // Read back from disk, so the check covers the file and not just the values in memory. Width
    // and damping were not touched and keep the 80 and 10 from SetUp.
    const MainReverbSettings stored = ReadMainReverb(MemIniFile(Common().IniFileName));
    EXPECT_EQ(stored.Amount, 25);
    EXPECT_EQ(stored.RoomSize, 5);
    EXPECT_EQ(stored.RoomWidth, 80);
    EXPECT_EQ(stored.Damping, 10);
    EXPECT_EQ(stored.Model, 1);
    EXPECT_TRUE(stored.Enabled);
}

} // namespace
} // namespace tv::engine
