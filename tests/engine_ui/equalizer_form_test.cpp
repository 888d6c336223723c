/*
 * Checks the ten-band equalizer dialog against presets stored in the [Equalizer10] section of a
 * settings file and against the shared array of equalizers. The array index is the channel plus
 * one, so main output -1 is entry 0 and channel 3 is entry 4. A bar holds the gain with its sign
 * turned round: gain 5 is bar value -5. The settings file has to be written before a form is
 * built, because the form fills its preset list from it, and SetMyEqualizer then picks the output
 * to show.
 */
#include "core/common.h"
#include "engine/effects/equalizer.h"
#include "engine/ui/equalizer_form.h"
#include "platform/ini_file.h"
#include "tests/engine_ui/window_test_app.h"
#include "tests/support/scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

class EqualizerForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureWindowTestApp(); }
    void SetUp() override {
        Common().IniFileName = std::string(std::getenv("HOME")) + "/Tonvale.ini";
        MemIniFile ini(Common().IniFileName);
        ini.WriteString("Equalizer10", "Rock", "3,2,1,0,0,0,0,1,2,3");
        ini.WriteString("Equalizer10", "Short", "1,2,3");
        ini.WriteString("Equalizer10", "WithFlag", "1,1,1,1,1,1,1,1,1,1,1");
        ini.WriteString("Equalizer10", "Wide", "-3,12,0,0,0,0,0,0,0,0");
        // The presets are held in memory until UpdateFile, so the file must be written before a
        // test builds its form. A failure here skips the test body.
        ASSERT_TRUE(ini.UpdateFile());
        // The equalizers outlive a test, and gains or a GotFromArr mark left by the one before
        // would change which preset is recognised.
        engine::InitEQs();
    }
    std::vector<std::string> Items(const engine::TEqualizerForm& form) {
        std::vector<std::string> items;
        for (int i = 0; i < form.cbPresets10->count(); ++i)
            items.push_back(form.cbPresets10->itemText(i).toStdString());
        return items;
    }
};

TEST_F(EqualizerForm, ListsOnlyTenPartPresetsAndLabelsFollowTheRate) {
    engine::TEqualizerForm form;
    // "Short" has 3 values and "WithFlag" 11, so neither is listed. "Flat" is not in the file; the
    // form supplies it.
    EXPECT_EQ(Items(form), (std::vector<std::string>{"Flat", "Rock", "Wide"}));
    EXPECT_EQ(form.cbPresets10->currentText(), "Flat");
    // The hook is set after construction, so the labels must be worked out later than that. They
    // scale with the rate over 44100: 500 Hz * 48000 / 44100 is 544 Hz, and 32 Hz becomes 35 Hz.
    form.hooks.OutputRate = [] { return 48000; };
    form.show();
    EXPECT_EQ(form.findChild<QLabel*>("la16kHz")->text(), "17 kHz");
    EXPECT_EQ(form.findChild<QLabel*>("la32Hz")->text(), "35 Hz");
    EXPECT_EQ(form.findChild<QLabel*>("la500HzA")->text(), "544 Hz");
}

TEST_F(EqualizerForm, SetMyEqualizerRecognisesPresets) {
    engine::TEqualizerForm form;
    form.SetMyEqualizer(-1);
    EXPECT_EQ(form.windowTitle(), "Equalizer - main output");
    EXPECT_EQ(form.cbPresets10->currentText(), "Flat");

    auto& eq = engine::Equalizers()[4]; // channel 3
    const int8_t wide[10] = {-3, 12, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int b = 0; b < 10; ++b)
        eq.SetGain(static_cast<int8_t>(b), wide[b]);
    eq.Enabled = true;
    // The form compares the gains with the presets when it is given an output, so they are set
    // before this call.
    form.SetMyEqualizer(3);
    EXPECT_EQ(form.windowTitle(), "Equalizer - channel 3");
    EXPECT_EQ(form.cbPresets10->currentText(), "Wide"); // negative and two-digit gains
    EXPECT_TRUE(form.cbEnabled10->isChecked());
    EXPECT_EQ(form.findChild<QSlider*>("tb65Hz")->value(), -12);

    // The gains still equal "Wide", yet the mark from the arrangement wins over a matching preset,
    // and such an entry cannot be removed.
    eq.GotFromArr = true;
    eq.GainsFromArr = eq.Gains;
    form.SetMyEqualizer(3);
    EXPECT_EQ(form.cbPresets10->currentText(), "From Arrangement");
    EXPECT_FALSE(form.btnRemove10->isEnabled());
}

TEST_F(EqualizerForm, AddSaveRemoveAndFlat) {
    test::ScriptedUi ui;
    engine::TEqualizerForm form;
    int changes = 0;
    form.hooks.ArrHasChanged = [&] { ++changes; };
    form.SetMyEqualizer(0);
    form.show();
    // A widget gets keyboard focus only in an active window, so the wait comes before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QSlider* bar = form.tbXX[2];
    bar->setFocus();
    bar->setValue(-5); // gain +5 on band 2
    EXPECT_EQ(engine::Equalizers()[1].Gains[2], 5);
    EXPECT_EQ(changes, 1);
    // The gains 0,0,5,0... match no preset, so nothing is selected.
    EXPECT_EQ(form.cbPresets10->currentIndex(), -1);

    // A name that exists is refused; OK asks again.
    ui.Type({"Rock", "Mine"});
    // One answer is enough: it closes the message about "Rock", and "Mine" is then accepted
    // without a message.
    ui.Answer({mrOk});
    form.btnAdd10->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Name already exists"});
    EXPECT_EQ(ui.inputPrompts.front(), "Equalizer - 10 bands|Name for new configuration|?");
    EXPECT_EQ(form.cbPresets10->currentText(), "Mine");
    EXPECT_TRUE(form.btnRemove10->isEnabled());
    DirectIniFile settings(Common().IniFileName);
    EXPECT_EQ(settings.ReadString("Equalizer10", "Mine"), "0,0,5,0,0,0,0,0,0,0");

    // Save with a preset selected overwrites it without asking.
    bar->setValue(-6);
    // Moving the bar cleared the selection, so "Mine" is chosen again for Save to overwrite it.
    // setCurrentIndex does not emit activated, so the stored 5 is not loaded over the new 6.
    form.cbPresets10->setCurrentIndex(form.cbPresets10->findText("Mine"));
    form.btnSave10->click();
    EXPECT_EQ(settings.ReadString("Equalizer10", "Mine"), "0,0,6,0,0,0,0,0,0,0");
    // Both prompts come from Add, one for "Rock" and one for "Mine"; Save added none.
    EXPECT_EQ(ui.inputPrompts.size(), 2u);

    // Removing the selected preset falls back to "Flat", which also sets the gains and bars to 0.
    form.btnRemove10->click();
    EXPECT_FALSE(settings.ValueExists("Equalizer10", "Mine"));
    EXPECT_EQ(form.cbPresets10->findText("Mine"), -1);
    EXPECT_EQ(form.cbPresets10->currentText(), "Flat");
    EXPECT_EQ(engine::Equalizers()[1].Gains[2], 0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(EqualizerForm, CancelledNameSavesNothingAndEnabledReportsState) {
    test::ScriptedUi ui;
    engine::TEqualizerForm form;
    std::vector<std::pair<int, bool>> states;
    form.hooks.EqStateChanged = [&](int ix, bool on) { states.emplace_back(ix, on); };
    form.SetMyEqualizer(-1);
    form.btnAdd10->click(); // no text typed: the input box is cancelled
    EXPECT_EQ(Items(form).size(), 3u);
    form.cbEnabled10->click();
    EXPECT_TRUE(engine::Equalizers()[0].Enabled);
    // The hook gets the channel number -1, not the array index 0.
    EXPECT_EQ(states, (std::vector<std::pair<int, bool>>{{-1, true}}));
}

TEST_F(EqualizerForm, ChoosingAPresetSetsBarsAndGains) {
    engine::TEqualizerForm form;
    form.SetMyEqualizer(5);
    int rock = form.cbPresets10->findText("Rock");
    form.cbPresets10->setCurrentIndex(rock);
    // Qt emits activated only for a user's choice, so the test emits it after setting the index.
    emit form.cbPresets10->activated(rock);
    EXPECT_EQ(engine::Equalizers()[6].Gains[0], 3);
    EXPECT_EQ(engine::Equalizers()[6].Gains[9], 3);
    EXPECT_EQ(form.tbXX[1]->value(), -2);
    EXPECT_TRUE(form.btnRemove10->isEnabled());
}

} // namespace
} // namespace tv
