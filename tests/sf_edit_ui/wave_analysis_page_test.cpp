// The root-key, spectrum, pitch-change and equalizer groups on the "Sample" page of a TimGM6mb
// copy, reached by clicks: the calculated root written into the working header, the spectrum in
// the wave area, a pitch change straight into the bank, the equalizer's working wave, and the
// bank tree while a play starts.
#include "banks/sf2_riff.h"
#include "editors/soundfont/equalizer.h"
#include "editors/soundfont/pitch_change.h"
#include "editors/soundfont/root_key_detect.h"
#include "editors/soundfont/ui/root_key_panel.h"
#include "editors/soundfont/ui/spectrum_view.h"
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "platform/audio_null.h"
#include "tests/sf_edit_ui/wave_page_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <cstdlib>
#include <new>

namespace tv {
namespace {

class WaveAnalysisPage : public test::WavePageWindow {
protected:
    // The first melodic sample of at least 4096 values whose pitch is found, loaded on the page;
    // the link check is off so that its timer opens no box.
    size_t OpenPitchedSample(TWaveEdit& w) {
        w.cbCheckLink->setChecked(false);
        for (size_t i = 0; i < Bank().AllSamples.size(); ++i) {
            RSampleData& s = *Bank().AllSamples[i];
            if (IsRomSample(s.SampleType) || s.NumSamples < 4096) continue;
            Bank().GetRSampleDataWav(&s);
            if (CalcFFT(PitchSourceOf(s)).FFTFreq <= 0) continue;
            ClickSample(i);
            return i;
        }
        ADD_FAILURE() << "no pitched sample";
        return 0;
    }
    static TWaveView& View(TWaveEdit& w) { return *w.WaveArea->findChild<TWaveView*>(); }
    static SpectrumView& Spectrum(TWaveEdit& w) { return *w.WaveArea->findChild<SpectrumView*>(); }
    static QCheckBox* LogScaleBox(TWaveEdit& w) {
        for (QCheckBox* b : w.AnalysisArea->findChildren<QCheckBox*>())
            if (b->text() == "Log Y-scale") return b;
        return nullptr;
    }
};

using SfEditRootKeyPage = WaveAnalysisPage;
using SfEditPitchPage = WaveAnalysisPage;
using SfEditEqualizerPage = WaveAnalysisPage;
using SfEditWaveViewTree = WaveAnalysisPage;

TEST_F(SfEditRootKeyPage, SetRootWritesTheCalculatedValuesIntoTheWorkingHeaderOnly) {
    TWaveEdit& w = Open();
    const size_t i = OpenPitchedSample(w);
    const RSampleData& s = *Bank().AllSamples[i];
    const uint8_t storedKey = s.OriginalKey;
    const int8_t storedCorrection = s.Correction;
    const PitchAnalysis a = CalcFFT(PitchSourceOf(s));
    EXPECT_EQ(w.laCalcRoot->text().toStdString(), PitchResultText(a, editor->MiddleCIsC3()));
    ASSERT_TRUE(w.laCalcRoot->isVisible());
    EXPECT_FALSE(w.btnSave->isEnabled());

    Click(w.btnSetRoot);
    const CalculatedRoot root = CalculatedRootOf(a);
    EXPECT_EQ(w.SampleDataX.OriginalKey, root.RootKey);
    EXPECT_EQ(w.SampleDataX.Correction, root.Correction);
    EXPECT_TRUE(Cell(w, 3).startsWith(QString::number(root.RootKey) + " ("));
    EXPECT_EQ(Cell(w, 4), QString::number(root.Correction));
    EXPECT_TRUE(w.btnSave->isEnabled());
    EXPECT_TRUE(w.btnUndo->isEnabled());
    // The sample changes with "Update SoundFont with changes" only.
    EXPECT_EQ(s.OriginalKey, storedKey);
    EXPECT_EQ(s.Correction, storedCorrection);
}

TEST_F(SfEditRootKeyPage, SpectrumTakesTheWavePicturesPlaceUntilTheNextLoad) {
    TWaveEdit& w = Open();
    const size_t i = OpenPitchedSample(w);
    TWaveView& view = View(w);
    SpectrumView& spectrum = Spectrum(w);
    QCheckBox* logScale = LogScaleBox(w);
    ASSERT_TRUE(logScale);
    EXPECT_FALSE(logScale->isEnabled());
    EXPECT_FALSE(spectrum.isVisible());

    Click(w.cbSpectrum);
    EXPECT_TRUE(spectrum.isVisible());
    EXPECT_FALSE(view.PaintBox1->isVisible());
    EXPECT_TRUE(logScale->isEnabled());
    const QImage picture = spectrum.grab().toImage();
    ASSERT_GT(spectrum.FirstPeakX(), 10);
    // The first-peak marker is red (a dashed root-key marker may share its column).
    int red = 0;
    for (int y = 5; y < spectrum.height() - 15; ++y)
        red += picture.pixelColor(spectrum.FirstPeakX(), y) == QColor(Qt::red);
    EXPECT_GT(red, spectrum.height() / 4);
    // The root-key marker follows a spin of the root key.
    const int rootX = spectrum.RootKeyX();
    Click(w.spbtnRootKeyUp);
    spectrum.grab();
    EXPECT_GT(spectrum.RootKeyX(), rootX);

    ClickSample(i == 0 ? 1 : 0);
    EXPECT_FALSE(w.cbSpectrum->isChecked());
    EXPECT_FALSE(spectrum.isVisible());
    EXPECT_TRUE(view.PaintBox1->isVisible());
    EXPECT_FALSE(logScale->isEnabled());
}

TEST_F(SfEditRootKeyPage, ZoomButtonsAndScrollBarMoveOverTheSpectrumWhileItIsShown) {
    TWaveEdit& w = Open();
    OpenPitchedSample(w);
    TWaveView& view = View(w);
    SpectrumView& spectrum = Spectrum(w);
    Click(view.btnZoomIn);
    Click(w.cbSpectrum);
    const int fsize = spectrum.State().Analysis->FSize;
    EXPECT_EQ(view.stZoomLevel->text(), "1:1");
    EXPECT_EQ(spectrum.State().ViewStart, 0);
    EXPECT_EQ(spectrum.State().ViewStop, fsize);
    spectrum.grab();
    const int wholeX = spectrum.FirstPeakX();

    // Zoomed in on the low half, the first peak moves right, twice as far from the frame.
    Click(view.btnZoomIn);
    EXPECT_EQ(view.stZoomLevel->text(), "1:2");
    EXPECT_EQ(spectrum.State().ZoomLevel, 2);
    EXPECT_EQ(spectrum.State().ViewStop - spectrum.State().ViewStart, fsize / 2);
    spectrum.grab();
    EXPECT_NEAR(spectrum.FirstPeakX() - 10, 2 * (wholeX - 10), 2);
    ASSERT_TRUE(view.ScrollBar1->isVisible());
    ASSERT_TRUE(view.ScrollBar1->isEnabled());
    view.ScrollBar1->setFocus();
    QTest::keyClick(view.ScrollBar1, Qt::Key_PageDown);
    Pump();
    EXPECT_GT(spectrum.State().ViewStart, 0);
    EXPECT_EQ(spectrum.State().ViewStop - spectrum.State().ViewStart, fsize / 2);
    Click(view.btnZoomOut);
    EXPECT_EQ(spectrum.State().ViewStop - spectrum.State().ViewStart, fsize);

    // The wave comes back whole at 1:1.
    Click(w.cbSpectrum);
    EXPECT_EQ(view.stZoomLevel->text(), "1:1");
    EXPECT_EQ(view.Viewport().ViewStart, 0);
    EXPECT_EQ(view.Viewport().ViewStop, w.SampleDataX.NumSamples - 1);
}

TEST_F(SfEditRootKeyPage, PageFitsTheWindowWidthAtItsOpeningSize) {
    TWaveEdit& w = Open();
    OpenPitchedSample(w);
    QScrollArea* box = editor->WEScrollBox;
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    EXPECT_LE(w.width(), box->viewport()->width());
    // Nothing of the wave area is squeezed below what it needs.
    TWaveView& view = View(w);
    EXPECT_GE(view.SoundGroup->height(), view.SoundGroup->minimumSizeHint().height());
    EXPECT_GE(w.WaveArea->height(), w.WaveArea->minimumSizeHint().height());
    // The lowest controls are reached by scrolling down.
    box->ensureWidgetVisible(w.cbEqLink);
    Pump();
    EXPECT_FALSE(w.cbEqLink->visibleRegion().isEmpty());
}

TEST_F(SfEditRootKeyPage, FailedAnalysisSaysSoAndLeavesNoSpectrum) {
    TWaveEdit& w = Open();
    const size_t i = OpenPitchedSample(w);
    ASSERT_TRUE(w.cbSpectrum->isEnabled());
    w.AnalysisArea->findChild<RootKeyPanel*>()->Analyse = [](const PitchSource&) -> PitchAnalysis {
        throw std::bad_alloc();
    };
    ClickSample(i == 0 ? 1 : 0);
    ClickSample(i);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(), kRootKeyFailed);
    EXPECT_FALSE(w.cbSpectrum->isEnabled());
    EXPECT_FALSE(w.btnSetRoot->isEnabled());
    EXPECT_TRUE(w.laCalcRoot->text().isEmpty());
    // The page itself stays usable.
    EXPECT_TRUE(w.sgSampleData->isEnabled());
    EXPECT_EQ(w.SampleData, Bank().AllSamples[i].get());
}

TEST_F(SfEditPitchPage, ApplyChangeResamplesTheSampleAtOnceAndReloadsIt) {
    TWaveEdit& w = Open();
    const size_t i = OpenPitchedSample(w);
    RSampleData& s = *Bank().AllSamples[i];
    const uint32_t length = s.NumSamples;
    const int key = s.OriginalKey;
    // The correction box starts at the sample's correction, which the change takes out too.
    EXPECT_EQ(w.spedNewCorrection->value(), s.Correction);
    const double r = std::pow(1.000577789, -100 - s.Correction);
    EXPECT_FALSE(w.btnApplyPitch->isEnabled());
    w.spedNewRoot->setFocus();
    QTest::keyClick(w.spedNewRoot, Qt::Key_Up);
    Pump();
    ASSERT_EQ(w.spedNewRoot->value(), key + 1);

    ui.Answer({mrYes});
    Click(w.btnApplyPitch);
    EXPECT_EQ(ui.Texts().back(), kPitchQuestion);
    EXPECT_NEAR(double(s.NumSamples), length * r, 8);
    EXPECT_EQ(s.OriginalKey, key + 1);
    EXPECT_EQ(s.Correction, 0);
    EXPECT_TRUE(s.wChanged);
    // The page shows the changed sample again, with nothing left to apply.
    EXPECT_EQ(Cell(w, 0), QString::number(s.NumSamples));
    EXPECT_EQ(w.spedNewRoot->value(), key + 1);
    EXPECT_FALSE(w.btnApplyPitch->isEnabled());
    EXPECT_TRUE(Bank().FChanged);
}

TEST_F(SfEditEqualizerPage, MovedBarFillsTheWorkingWaveAndTheNextLoadIsFlat) {
    TWaveEdit& w = Open();
    const size_t i = OpenPitchedSample(w);
    const RSampleData& s = *Bank().AllSamples[i];
    auto bars = w.AnalysisArea->findChildren<QSlider*>();
    ASSERT_EQ(bars.size(), kEqBands);
    QSlider* bass = bars[0];
    ASSERT_TRUE(bass->isVisible());
    bass->setFocus();
    QTest::keyClick(bass, Qt::Key_Up); // towards the top: louder
    Pump();
    ASSERT_EQ(bass->value(), -1);

    EqGains gains{};
    gains[0] = 1;
    std::vector<int16_t> expected;
    ASSERT_TRUE(ApplyEQ(std::span<const int16_t>(s.Wave()->data(), s.NumSamples), gains,
                        EqNormalize::None, expected));
    EXPECT_EQ(w.WaveCopy, expected);
    EXPECT_TRUE(w.btnSaveNewWave->isEnabled());
    EXPECT_TRUE(w.btnUndo->isEnabled());

    w.btnSaveNewWave->setEnabled(false); // no question about the pending wave
    ClickSample(i == 0 ? 1 : 0);
    EXPECT_EQ(bass->value(), 0);
    EXPECT_TRUE(w.WaveCopy.empty());
}

TEST_F(SfEditWaveViewTree, PlayDisablesTheTreeWhileThePlayerStartsThenFocusesIt) {
    TWaveEdit& w = Open();
    OpenPitchedSample(w);
    TWaveView& view = View(w);
    QTreeView* tree = editor->Tree(0);
    std::vector<bool> treeEnabled;
    view.MakeDevice = [&] {
        treeEnabled.push_back(tree->isEnabled());
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    Click(view.btnPlayWave);
    EXPECT_EQ(treeEnabled, std::vector<bool>{false});
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), tree);
    view.Stop();
    EXPECT_TRUE(tree->isEnabled());
}

TEST_F(SfEditRootKeyPage, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    TWaveEdit& w = Open();
    OpenPitchedSample(w);
    // The window's opening size, then a larger one with the spectrum.
    editor->grab().save(QString("%1/sample_page_1200x850.png").arg(shots));
    editor->resize(1600, 1000);
    Click(w.cbSpectrum);
    Click(LogScaleBox(w));
    Pump();
    editor->grab().save(QString("%1/sample_page_analysis.png").arg(shots));
}

} // namespace
} // namespace tv
