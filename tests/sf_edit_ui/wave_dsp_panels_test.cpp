// The wave editor's pitch and equalizer widgets on their own: the root-key panel and the
// spectrum with its markers, the equalizer bars and presets, and the pitch-change question.
#include "banks/sf2_riff.h"
#include "editors/soundfont/pitch_change_run.h"
#include "editors/soundfont/spectrum_layout.h"
#include "editors/soundfont/ui/equalizer_panel.h"
#include "editors/soundfont/ui/pitch_change_panel.h"
#include "editors/soundfont/ui/root_key_panel.h"
#include "editors/soundfont/ui/spectrum_view.h"
#include "platform/file_util.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/sf_edit/wave_dsp_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

namespace tv {
namespace {

// Drives the equalizer, root-key, spectrum and pitch-change widgets without an editor window. The
// panel tests put a lambda into a panel's callback member, act on its controls, then check both
// what the lambda received and what the controls show. SetUp deletes the ini file and points store
// at it, so a test starts with no saved presets, and the equalizer tests seed and reread that same
// file. Message boxes and name prompts are answered by ScriptedUi, whose replies have to be queued
// before the click that needs them, because the click handler runs to its end inside mouseClick.
class SfEditWaveDspWidgets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    void SetUp() override {
        // The path is fixed, so presets left by an earlier test would show up in the next one.
        // Removing a file that does not exist is no error here.
        ini = test::TempPath("wave_dsp_dalmik.ini");
        std::filesystem::remove(ini);
        store = {true, ini};
    }
    static void Pump() { QApplication::processEvents(); }
    std::string ini;
    DalmikStoreChoice store;
};

PitchAnalysis SineAnalysis() {
    // Static, so the samples are generated once and outlive every PitchSource that is filled from
    // them.
    static const std::vector<int16_t> wave = test::Sine(440, 44100, 65536);
    PitchSource s;
    s.Wave = wave;
    s.NumSamples = uint32_t(wave.size());
    s.SampleRate = 44100;
    return CalcFFT(s);
}

TEST_F(SfEditWaveDspWidgets, RootKeyPanelEnablesLogScaleWhileTheSpectrumIsShown) {
    RootKeyPanel panel;
    bool shown = false;
    panel.SpectrumToggled = [&](bool on) { shown = on; };
    panel.show();
    panel.ShowAnalysis(SineAnalysis(), false);
    // Key 69 is 12 * 5 + 9, so with false as the second argument octaves count from 0 at key 0 and
    // the note reads A5.
    EXPECT_EQ(panel.stFFTData->text(), "69 (A5=440.0Hz) + Correction 0 cent");
    EXPECT_TRUE(panel.btnSetFFTData->isEnabled());
    ASSERT_TRUE(panel.btnShowFFT->isVisible() && panel.btnShowFFT->isEnabled());
    EXPECT_FALSE(panel.cbLogScale->isEnabled());
    QTest::mouseClick(panel.btnShowFFT, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(panel.cbLogScale->isEnabled());
    QTest::mouseClick(panel.btnShowFFT, Qt::LeftButton);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(panel.cbLogScale->isEnabled());

    // No spectrum: the box is unchecked and disabled; no period: "Not found???".
    QTest::mouseClick(panel.btnShowFFT, Qt::LeftButton);
    // The box has just been checked again, so finding it unchecked below means that the empty
    // analysis cleared it.
    panel.ShowAnalysis(PitchAnalysis{}, false);
    EXPECT_FALSE(panel.btnShowFFT->isChecked());
    EXPECT_FALSE(panel.btnShowFFT->isEnabled());
    EXPECT_FALSE(panel.btnSetFFTData->isEnabled());
    // Only the frequency is zeroed and the spectrum data stays, which shows that the missing root
    // is decided by FFTFreq alone.
    PitchAnalysis noPeriod = SineAnalysis();
    noPeriod.FFTFreq = 0;
    panel.ShowAnalysis(noPeriod, false);
    EXPECT_EQ(panel.stFFTData->text(), "Not found???");
    EXPECT_FALSE(panel.btnSetFFTData->isEnabled());
}

TEST_F(SfEditWaveDspWidgets, SpectrumMarkersStandAtTheirBins) {
    const PitchAnalysis a = SineAnalysis();
    SpectrumView view;
    view.resize(600, 300);
    SpectrumViewState state;
    // The state holds a pointer, so the analysis must stay alive for as long as the view may paint
    // from it.
    state.Analysis = &a;
    state.WorkingRoot = 67; // the root-key marker two keys below the peak
    state.ViewStop = 2000;
    view.SetState(state);
    // Grabbing paints the view although it was never shown, which supplies the pixels tested
    // below.
    const QImage image = view.grab().toImage();
    const SpectrumFrame f = SpectrumFrameOf(600, 300, a.FSize, 0, 2000);
    // The FSize bins cover 0 to 22050 Hz, half the sample rate, so a frequency times FSize / 22050
    // gives its bin.
    const int peakX = f.X(a.FFTFreq * a.FSize / 22050.0);
    const int rootX = f.X(PitchBin(a.FSize, KeyPitch(67, 0), 44100));
    EXPECT_EQ(view.FirstPeakX(), peakX);
    EXPECT_EQ(view.RootKeyX(), rootX);
    // A hand-worked check that does not rely on SpectrumFrameOf: 440 Hz falls at about bin 654,
    // and the 600 pixels less a 10-pixel margin on both sides leave 580 for 2000 bins, so the
    // marker stands near 10 + 189.7, or column 200.
    EXPECT_NEAR(peakX, 10 + 654 * 580.0 / 2000, 1);
    const QColor peak = image.pixelColor(peakX, 150);
    EXPECT_TRUE(peak.red() > 150 && peak.green() < 60 && peak.blue() < 60)
        << peak.name().toStdString();
    bool green = false; // dashed: some pixels of the column
    for (int y = 100; y < 250; ++y)
        green = green || image.pixelColor(rootX, y) == QColor(Qt::green);
    EXPECT_TRUE(green);
    // Column 450 is about bin 1517, far above the only peak of a sine, so the background shows
    // there.
    EXPECT_EQ(image.pixelColor(450, 200), QColor(Qt::black));

    // The first-peak key and the correction copied into the header, clamped.
    PitchAnalysis sharp = a;
    // The header keeps the correction in a signed byte. A plain cast would wrap -140 to 116, so it
    // has to stop at -128, and the root key is not shifted to make up for the difference.
    sharp.FFTCorr = -140;
    EXPECT_EQ(CalculatedRootOf(sharp).Correction, -128);
    EXPECT_EQ(CalculatedRootOf(sharp).RootKey, 69);
}

TEST_F(SfEditWaveDspWidgets, EqualizerBarsAndFlat) {
    EqualizerPanel panel(store);
    std::vector<EqGains> runs;
    panel.EqualizerChanged = [&](const EqGains& g, EqNormalize, bool) { runs.push_back(g); };
    panel.show();
    // A widget gets keyboard focus only in the active window, and without focus the hasFocus check
    // below fails.
    QApplication::setActiveWindow(&panel);
    QSlider* bar = panel.Trackbars[3];
    bar->setFocus();
    Pump();
    ASSERT_TRUE(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_PageUp);
    ASSERT_FALSE(runs.empty());
    // A bar holds its gain with the sign flipped: moving it up lowers the slider value and raises
    // the gain.
    EXPECT_EQ(runs.back()[3], -bar->value());
    EXPECT_NE(runs.back()[3], 0);
    // Gains set by hand belong to no preset, so the list shows no selection and saving becomes
    // possible.
    EXPECT_EQ(panel.cbEqualPresets->currentIndex(), -1);
    EXPECT_TRUE(panel.btnSave->isEnabled());
    EXPECT_EQ(bar->toolTip(), QString::number(runs.back()[3]));
    // One page down undoes the page up exactly. With all gains at 0 again the list returns to
    // "Flat", which cannot be removed.
    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(runs.back()[3], 0);
    EXPECT_EQ(panel.cbEqualPresets->currentText(), "Flat");
    EXPECT_FALSE(panel.btnRemove->isEnabled());
}

TEST_F(SfEditWaveDspWidgets, EqualizerPresetsFromTheStore) {
    {
        // The inner block ends the writing store before the panel opens the same file.
        DalmikStore s(store);
        s.WriteString("Equalizer", "Warm", "3,0,0,-2,0,0,0,6");
        s.WriteString("Equalizer", "Seven", "1,1,1,1,1,1,1");
        s.WriteString("Equalizer", "Broken", "4,4,x,4,4,4,4,4");
    }
    test::ScriptedUi ui;
    EqualizerPanel panel(store);
    std::vector<EqGains> runs;
    panel.EqualizerChanged = [&](const EqGains& g, EqNormalize, bool) { runs.push_back(g); };
    panel.show();
    // "Flat" comes first, followed by the three stored names in the order written. Malformed
    // entries are listed too, since their values matter only once they are chosen.
    ASSERT_EQ(panel.cbEqualPresets->count(), 4);
    EXPECT_EQ(panel.cbEqualPresets->itemText(0), "Flat");

    panel.cbEqualPresets->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit panel.cbEqualPresets->activated(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.back(), (EqGains{3, 0, 0, -2, 0, 0, 0, 6}));
    EXPECT_EQ(panel.Trackbars[7]->value(), -6);
    EXPECT_TRUE(panel.btnRemove->isEnabled());

    emit panel.cbEqualPresets->activated(2); // seven parts: ignored
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(panel.Trackbars[7]->value(), -6);
    // The parts are applied from the left until one fails: bars 0 and 1 take 4, the "x" ends the
    // reading, and bars 2 to 7 keep the values from "Warm".
    emit panel.cbEqualPresets->activated(3); // stops at the bad number, nothing processed
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(panel.Trackbars[1]->value(), -4);
    EXPECT_EQ(panel.Trackbars[7]->value(), -6);

    // "Add new" with a taken name errs and asks again from "?".
    ui.Type({"Warm", "Bright"});
    // This answers the error box for the taken name "Warm"; the second typed name is then used by
    // the repeated prompt.
    ui.Answer({mrOk});
    ASSERT_TRUE(panel.btnAddNew->isVisible());
    QTest::mouseClick(panel.btnAddNew, Qt::LeftButton);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Name already exists"}));
    EXPECT_EQ(ui.inputPrompts,
              (std::vector<std::string>{"Equalizer|Name for new configuration|?",
                                        "Equalizer|Name for new configuration|?"}));
    EXPECT_EQ(panel.cbEqualPresets->currentText(), "Bright");
    // The bars are saved as they stand, so the new preset mixes 4,4 from "Broken" with the last
    // six gains of "Warm".
    EXPECT_EQ(DalmikStore(store).ReadString("Equalizer", "Bright"), "4,4,0,-2,0,0,0,6");
    EXPECT_FALSE(panel.btnSave->isEnabled());

    QTest::mouseClick(panel.btnRemove, Qt::LeftButton);
    EXPECT_FALSE(DalmikStore(store).ValueExists("Equalizer", "Bright"));
    EXPECT_EQ(panel.cbEqualPresets->count(), 4);
    // "Bright" was last in the list, so its removal moves the selection to the entry before it.
    EXPECT_EQ(panel.cbEqualPresets->currentText(), "Broken");
}

TEST_F(SfEditWaveDspWidgets, PitchChangeAsksOncePerRunWithYesToAll) {
    PitchChangePanel panel;
    panel.show();
    // Loading sets the boxes to the sample's own values, so there is nothing to apply until one of
    // them differs.
    panel.Load(60, 0, false);
    EXPECT_FALSE(panel.btnApplyShift->isEnabled());
    EXPECT_FALSE(panel.cbPitchLRLink->isEnabled());
    panel.spedNewRoot->setFocus();
    QTest::keyClick(panel.spedNewRoot, Qt::Key_Up);
    EXPECT_TRUE(panel.btnApplyShift->isEnabled());

    RSampleData sample;
    sample.NumSamples = 44100;
    sample.SampleRate = 44100;
    sample.Startloop = 1000;
    sample.Endloop = 40000;
    sample.OriginalKey = 60;
    sample.SetWave(std::make_unique<TWaveArr>(test::Sine(440, 44100, 44100)));
    PitchHeader working{44100, 1000, 40000, 60, 0};
    // Declared outside the callback so that a yes-to-all given in one run still holds in the next.
    bool yesToAll = false;
    int writes = 0;
    PitchChangeHooks hooks;
    // The hook is handed the change as a function and must call it, or the sample stays as it was.
    // The count shows how many runs got that far.
    hooks.WriteBank = [&](const std::function<void()>& write) {
        ++writes;
        write();
    };
    test::ScriptedUi ui;
    int newRoot = 0, newCorrection = 0;
    panel.ApplyPressed = [&](int root, int correction, bool) {
        newRoot = root;
        newCorrection = correction;
        ApplyPitchChange(root, correction, {&sample, &working}, {}, yesToAll, hooks);
        // The working header is copied back from the sample after a run, as the next change has to
        // start from the new length and loop.
        working = {sample.NumSamples, sample.Startloop, sample.Endloop, sample.OriginalKey, 0};
    };
    ui.Answer({mrCancel});
    QTest::mouseClick(panel.btnApplyShift, Qt::LeftButton);
    EXPECT_EQ(sample.NumSamples, 44100u);
    ui.Answer({mrYesToAll});
    QTest::mouseClick(panel.btnApplyShift, Qt::LeftButton);
    EXPECT_EQ(newRoot, 61);
    // One key up divides the length by the twelfth root of 2: 44100 * 0.94387 is about 41625, and
    // the loop start moves from 1000 to 944 by the same factor.
    EXPECT_NEAR(sample.NumSamples, 41625, 3);
    EXPECT_EQ(sample.OriginalKey, 61);
    EXPECT_EQ(sample.Startloop, 944u);
    EXPECT_TRUE(sample.wChanged);
    EXPECT_EQ(writes, 1);
    panel.Load(61, 0, false);
    panel.spedNewCorrection->setFocus();
    QTest::keyClick(panel.spedNewCorrection, Qt::Key_Up);
    QTest::mouseClick(panel.btnApplyShift, Qt::LeftButton);
    EXPECT_EQ(newCorrection, 1);
    // The two boxes are the cancelled question and the one answered with yes to all.
    EXPECT_EQ(ui.shown.size(), 2u); // no question after yes-to-all
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(ui.Texts().front(),
              "The new wave data will be saved in the SoundFont immediately. Continue?");

    // Nothing to do: the information and no change.
    ApplyPitchChange(61, 0, {&sample, &working}, {}, yesToAll, hooks);
    // Key 61 is already the sample's own and the correction is 0, so the factor is 1. This message
    // appears even after yes to all, and the write hook is not called.
    EXPECT_EQ(ui.Texts().back(), "Pitch shift factor = 1 - nothing to do!");
    EXPECT_EQ(writes, 2);
}

TEST_F(SfEditWaveDspWidgets, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!FileExists(fluid)) GTEST_SKIP() << fluid << " is not installed";
    auto bank = TSf2Riff::Create(fluid, false, false);
    RPresetData* preset = nullptr;
    ASSERT_TRUE(bank->GetRPresetData(0, 0, false, false, preset));
    RSampleData* sample = preset->Layers[1].Inst->SplitIGENs[8].Sample;
    // The wave has to be loaded from the bank before it can be analysed.
    ASSERT_TRUE(bank->GetRSampleDataWav(sample));
    const PitchAnalysis a = CalcFFT(PitchSourceOf(*sample));
    SpectrumView view;
    view.resize(760, 320);
    SpectrumViewState state;
    state.Analysis = &a;
    state.WorkingRoot = sample->OriginalKey;
    state.WorkingCorrection = sample->Correction;
    // One key above the sample's root, so that the two markers do not cover each other in the
    // picture.
    state.SplitRoot = sample->OriginalKey + 1;
    state.LogScale = true;
    state.ZoomLevel = 4;
    // Ending the view at three times the larger index puts that peak a third of the way across.
    state.ViewStop = std::max(a.FMax1_I, a.FMax2_I) * 3;
    view.SetState(state);
    view.show();
    Pump();
    view.grab().save(QString("%1/spectrum_piano.png").arg(shots));

    DalmikStore(store).WriteString("Equalizer", "Warm", "3,0,0,-2,0,0,0,6");
    EqualizerPanel panel(store);
    panel.Load(true);
    panel.cbEqualPresets->setCurrentIndex(1);
    emit panel.cbEqualPresets->activated(1);
    panel.show();
    Pump();
    panel.grab().save(QString("%1/equalizer_panel.png").arg(shots));
}

} // namespace
} // namespace tv
