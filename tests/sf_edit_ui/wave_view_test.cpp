// The wave view on its own: the painted picture (loop lines, grey offsets, overlay marker),
// loop points dragged with both buttons, and the sample played into the null and file devices.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "platform/audio_file.h"
#include "platform/audio_null.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tv {
namespace {

// Takes the raw bytes as 16-bit values in the machine's byte order. An odd last byte is dropped by
// the division, and a file that cannot be opened gives an empty vector.
std::vector<int16_t> ReadFile16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

// A sine of 1000 samples with a loop 400..800.
std::vector<int16_t> Sine(size_t n, double amp = 12000) {
    std::vector<int16_t> v(n);
    // One period is 2π / 0.05, about 126 values. With the default amplitude index 31 gives 12000 *
    // sin(1.55), rounded to 11997; an amplitude above 32767 would not fit int16_t.
    for (size_t i = 0; i < n; ++i)
        v[i] = int16_t(std::lround(amp * std::sin(double(i) * 0.05)));
    return v;
}

// Holds a shown view that each test feeds through Sample() and checks through its widgets. wave is
// declared before view, so it is destroyed after it and a span over it stays valid for the view's
// whole life.
class SfEditWaveView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }

    void SetUp() override {
        // 1001 values make 1000 steps, which keeps the zoom and pixel arithmetic in the tests
        // round.
        wave = Sine(1001);
        view.resize(1000, 400);
        view.show();
        Pump();
    }
    // Ends a play that a test left running, also when a failed ASSERT returned early. With nothing
    // playing, Stop changes nothing, as StopWhileIdleAndPlayWithoutDataDoNothing checks.
    void TearDown() override { view.Stop(); }

    // The data must outlive its use by the view, since the sample refers to it through a span. The
    // loop is 400..800 whatever the length, so tests with other data set their own loop where it
    // matters.
    WaveViewSample Sample(std::span<const int16_t> data) const {
        WaveViewSample s;
        s.Wave = data;
        s.WorkingLength = int64_t(data.size());
        s.Loop = {400, 800};
        s.StopPosition = int64_t(data.size());
        s.SampleRate = 44100;
        return s;
    }
    // Several rounds, because handling one event can post another, such as a repaint after a
    // resize.
    void Pump() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Pending events go first, so the picture is taken with the final layout and state.
    QImage Picture() {
        Pump();
        return view.PaintBox1->grab().toImage();
    }
    int ColumnOf(int64_t i) const {
        const auto& v = view.Viewport();
        // The scale is pixels per step: a box 951 wide that shows 0..1000 has 950 / 1000 = 0.95,
        // which puts sample 400 near column 380. A view with ViewStop equal to ViewStart has no
        // usable scale.
        return WaveX(i, v.ViewStart,
                     (view.PaintBox1->width() - 1) / double(v.ViewStop - v.ViewStart));
    }
    // Waits for the play to end with events processed, as long as the clock allows.
    bool WaitForPlayShown(int ms = 5000) {
        QElapsedTimer t;
        t.start();
        // The Play button is hidden during a play, so its return marks the end. Without a started
        // play this succeeds at once; after a timeout the final check returns false.
        while (!view.btnPlayWave->isVisible() && t.elapsed() < ms) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
        return view.btnPlayWave->isVisible();
    }

    test::ScriptedUi ui;
    std::vector<int16_t> wave;
    TWaveView view;
};

TEST_F(SfEditWaveView, PictureShowsLoopLinesGreyOffsetsAndTheOverlayMarker) {
    WaveViewSample s = Sample(wave);
    s.StartOffset = 100;
    s.StopPosition = 900;
    view.ShowSample(s);
    QImage img = Picture();
    const int h = img.height();
    // Row 5 is close to the top edge, clear of the wave at these columns, so the probe sees just
    // lines and background.
    EXPECT_EQ(img.pixelColor(ColumnOf(400), 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(ColumnOf(800), 5), QColor(0xA6, 0xCA, 0xF0));
    // Sample 50 lies before StartOffset 100 and sample 950 behind StopPosition 900, so both
    // columns are outside the played part.
    EXPECT_EQ(img.pixelColor(ColumnOf(50), 5), QColor(Qt::gray));
    EXPECT_EQ(img.pixelColor(ColumnOf(950), 5), QColor(Qt::gray));
    EXPECT_EQ(img.pixelColor(ColumnOf(500), 5), QColor(Qt::black));
    // The yellow wave runs through the loop body.
    int yellow = 0;
    // Counting over the whole column avoids any assumption about the height at which the wave
    // crosses it.
    for (int y = 0; y < h; ++y)
        yellow += img.pixelColor(ColumnOf(500), y) == QColor(Qt::yellow);
    EXPECT_GT(yellow, 0);

    // "Loop overlay": the marker one loop length left of the loop start.
    QTest::mouseClick(view.cbLoopOverlay, Qt::LeftButton);
    ASSERT_TRUE(view.cbLoopOverlay->isChecked());
    img = Picture();
    // The loop 400..800 is 400 long, so the marker falls on 400 - 400 = 0. It has the colour of
    // the loop end line and must show above the grey of the start offset.
    EXPECT_EQ(img.pixelColor(ColumnOf(0), 5), QColor(0xA6, 0xCA, 0xF0));

    // An edited working wave is drawn at once: silence leaves the loop body without yellow.
    const std::vector<int16_t> silence(1001, 0);
    // Silence is a flat line at half height: yellow at h / 2 and nothing at h / 4.
    view.SetWorkingWave(silence, 1001);
    img = Picture();
    EXPECT_NE(img.pixelColor(ColumnOf(500), h / 4), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(ColumnOf(500), h / 2), QColor(Qt::yellow));

    // One value, or a ROM sample: nothing but black.
    const std::vector<int16_t> one{5000};
    WaveViewSample rom = Sample(wave);
    rom.Rom = true;
    for (const WaveViewSample& blank : {Sample(one), rom}) {
        view.ShowSample(blank);
        img = Picture();
        // The middle row is where even a silent wave would draw its line, so black there shows
        // that no wave was drawn at all.
        for (int x : {0, img.width() / 3, img.width() / 2, img.width() - 1})
            EXPECT_EQ(img.pixelColor(x, h / 2), QColor(Qt::black)) << x;
    }
}

TEST_F(SfEditWaveView, LeftAndRightDragsSetStartAndEnd) {
    view.ShowSample(Sample(wave));
    int changes = 0;
    view.LoopPointsChanged = [&](TWaveView::LoopEdit e) {
        EXPECT_EQ(e, TWaveView::LoopEdit::Mouse);
        ++changes;
    };
    QWidget* box = view.PaintBox1;
    // The 1001 values make 1000 steps over the box width less one DPI-scaled pixel.
    const double perSample = (box->width() - box->logicalDpiX() / 96.0) / 1000.0;
    auto xOf = [&](int64_t s) { return int(std::lround(s * perSample)); };
    struct Row {
        Qt::MouseButton button;
        int64_t from, to;
        WaveLoop loop;
    };
    // The rows build on each other: the left drag moves the start to 200, the right drag then
    // moves the end to 600, and the middle button must leave that loop alone.
    for (const Row& row :
         {Row{Qt::LeftButton, 100, 200, {200, 800}}, Row{Qt::RightButton, 850, 600, {200, 600}},
          Row{Qt::MiddleButton, 300, 500, {200, 600}}}) {
        QTest::mousePress(box, row.button, {}, QPoint(xOf(row.from), 100));
        QTest::mouseMove(box, QPoint(xOf(row.to), 120));
        QTest::mouseRelease(box, row.button, {}, QPoint(xOf(row.to), 120));
        // A pixel covers about one sample here, so rounding to a column may shift the point by
        // one.
        EXPECT_NEAR(double(view.Loop().Start), double(row.loop.Start), 1.0);
        EXPECT_NEAR(double(view.Loop().End), double(row.loop.End), 1.0);
    }
    // One report for each of the left and right drags, not one per press, move and release, and
    // none for the middle button.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(view.cbLooped->isEnabled());
    // The column comes from the loop the view holds, not from 200, as the drag may have landed one
    // sample beside it.
    EXPECT_EQ(Picture().pixelColor(ColumnOf(view.Loop().Start), 5), QColor(Qt::red));
}

TEST_F(SfEditWaveView, SpinButtonsAndRemoveLoopReportTheChange) {
    view.ShowSample(Sample(wave));
    std::vector<TWaveView::LoopEdit> edits;
    view.LoopPointsChanged = [&](TWaveView::LoopEdit e) { edits.push_back(e); };
    // Clicks sent to a hidden button would do nothing, so the test stops here rather than fail
    // later with a misleading loop.
    ASSERT_TRUE(view.btnLoopStartDown->isVisible() && view.btnRemoveLoop->isVisible());
    QTest::mouseClick(view.btnLoopStartDown, Qt::LeftButton);
    QTest::mouseClick(view.btnLoopEndUp, Qt::LeftButton);
    // One click is one sample: 400 becomes 399 and 800 becomes 801.
    EXPECT_EQ(view.Loop().Start, 399);
    EXPECT_EQ(view.Loop().End, 801);
    EXPECT_TRUE(view.cbLooped->isEnabled());
    QTest::mouseClick(view.btnRemoveLoop, Qt::LeftButton);
    // A removed loop is 0..0, and with it the two loop check boxes lose their use and are
    // disabled.
    EXPECT_EQ(view.Loop().Start, 0);
    EXPECT_EQ(view.Loop().End, 0);
    EXPECT_FALSE(view.cbLooped->isEnabled());
    EXPECT_FALSE(view.cbLoopOverlay->isEnabled());
    EXPECT_EQ(edits.size(), 3u);
    // The removal is reported as Spin too, so a listener cannot tell it from a step by the edit
    // kind and has to look at the loop.
    EXPECT_EQ(edits.back(), TWaveView::LoopEdit::Spin);
}

TEST_F(SfEditWaveView, ZoomButtonsAndWheelChangeTheLevelCaption) {
    view.ShowSample(Sample(wave));
    ASSERT_TRUE(view.btnZoomIn->isVisible());
    // The whole sample is in view after loading, so there is nothing to zoom out to.
    EXPECT_FALSE(view.btnZoomOut->isEnabled());
    QTest::mouseClick(view.btnZoomIn, Qt::LeftButton);
    QTest::mouseClick(view.btnZoomIn, Qt::LeftButton);
    EXPECT_EQ(view.stZoomLevel->text(), "1:4");
    // Each click halves the visible span: 1000 steps become 500, then 250.
    EXPECT_EQ(view.Viewport().ViewStop - view.Viewport().ViewStart, 250);
    EXPECT_TRUE(view.btnZoomOut->isEnabled());
    QTest::mouseClick(view.btnZoom11, Qt::LeftButton);
    EXPECT_EQ(view.stZoomLevel->text(), "1:1");
}

// The wheel zooms at the mouse, or around the loop start while "Loop overlay" is checked.
TEST_F(SfEditWaveView, WheelZoomsAtTheMouseOrKeepsTheLoopStartCentred) {
    const std::vector<int16_t> longer = Sine(10'001);
    for (bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        WaveViewSample s = Sample(longer);
        s.Loop = {5000, 6000};
        // Loading has to bring the zoom back to 1:1, otherwise the second pass would end at 1:4
        // instead of 1:2.
        view.ShowSample(s);
        // The check box keeps its state between the passes, so it is clicked only when it differs
        // from the wanted one.
        if (overlay != view.cbLoopOverlay->isChecked())
            QTest::mouseClick(view.cbLoopOverlay, Qt::LeftButton);
        const QPoint at(view.PaintBox1->width() / 4, 50);
        QTest::mouseMove(view.PaintBox1, at);
        const QPoint global = view.PaintBox1->mapToGlobal(at);
        // Over the picture the wheel reaches the view (a sent event does not climb by itself).
        QWheelEvent wheel(view.mapFromGlobal(global), global, {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // An angle delta of 120 is one notch of the wheel, which must give a single zoom step from
        // 1:1 to 1:2.
        QApplication::sendEvent(&view, &wheel);
        EXPECT_EQ(view.stZoomLevel->text(), "1:2");
        const WaveViewport& v = view.Viewport();
        if (overlay) {
            // The new page is 5000 samples long, so half of it, 2500, lies on either side of the
            // loop start.
            EXPECT_EQ(v.ViewStart, 5000 - 2500);
        } else {
            // The mouse stands over sample 2500, a quarter of 10000, and that sample must stay
            // under it: 2500 - 1250 = 1250. A pixel covers about ten samples, hence the tolerance.
            EXPECT_NEAR(double(v.ViewStart), 1250, 10); // a quarter of the new 5000-sample page
        }
        EXPECT_EQ(v.ViewStop - v.ViewStart, 5000);
    }
}

TEST_F(SfEditWaveView, StopWhileIdleAndPlayWithoutDataDoNothing) {
    view.ShowSample(Sample(wave));
    int changes = 0;
    view.PlayingChanged = [&](bool) { ++changes; };
    view.Stop();
    EXPECT_EQ(changes, 0);
    // A working device is supplied, so the missing data alone must keep the play from starting.
    view.MakeDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    view.ClearSample();
    QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
    // Neither the idle Stop nor the click on Play may send a report, not even a start followed by
    // an end.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(view.btnPlayWave->isVisible());
    EXPECT_FALSE(view.btnStopPlay->isVisible());
}

TEST_F(SfEditWaveView, PlayIntoTheInstantDeviceMovesTheCursorAndEnds) {
    const std::vector<int16_t> longWave = Sine(44100);
    view.ShowSample(Sample(longWave));
    view.MakeDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    ASSERT_TRUE(view.btnPlayWave->isVisible() && view.btnPlayWave->isEnabled());
    QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
    ASSERT_TRUE(WaitForPlayShown());
    // Cursor moves still in the event queue are delivered before the position is read.
    Pump();
    // The cursor starts out negative, so a positive column shows that the play moved it and that
    // it stays where it was after the end.
    EXPECT_GT(view.PaintBox1->CursorX(), 0);
    EXPECT_FALSE(view.WavePlaying());
}

// Stop, and loading another sample, end a looped play and show Play again.
TEST_F(SfEditWaveView, StopOrANewSampleEndsALoopedPlayAndShowsPlay) {
    for (bool byNewSample : {false, true}) {
        SCOPED_TRACE(byNewSample);
        view.ShowSample(Sample(wave));
        view.MakeDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        // A looped play does not run out by itself, so the action under test must be what ends it.
        view.cbLooped->setChecked(true);
        QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
        ASSERT_TRUE(view.btnStopPlay->isVisible());
        // The first cursor comes after the first block of 6144 values (about 140 ms).
        QElapsedTimer t;
        t.start();
        // A negative CursorX means that no cursor has been set yet. The time limit keeps a play
        // that never reports one from hanging the test.
        while (view.PaintBox1->CursorX() < 0 && t.elapsed() < 3000)
            QTest::qWait(10);
        EXPECT_TRUE(view.WavePlaying());
        EXPECT_GE(view.PaintBox1->CursorX(), 0);
        if (byNewSample)
            view.ShowSample(Sample(wave));
        else
            QTest::mouseClick(view.btnStopPlay, Qt::LeftButton);
        // Checked without waiting: the buttons must be switched back by the time the click or
        // ShowSample returns.
        EXPECT_TRUE(view.btnPlayWave->isVisible());
        EXPECT_FALSE(view.btnStopPlay->isVisible());
        EXPECT_FALSE(view.WavePlaying());
    }
}

TEST_F(SfEditWaveView, AutoPlayOnLoadAndVolumeResetButton) {
    // The device factory has to be in place before ShowSample, because with auto play that call
    // already starts the play.
    view.MakeDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    std::vector<bool> states;
    view.PlayingChanged = [&](bool playing) { states.push_back(playing); };
    view.cbAutoPlay->setChecked(true);
    view.ShowSample(Sample(wave));
    ASSERT_TRUE(WaitForPlayShown());
    // Exactly one start and one end, in this order.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    view.tbSoundVolume->setValue(-40);
    ASSERT_TRUE(view.btnVolumeZero->isVisible());
    // The button resets the slider to 0, the setting without any change of volume.
    QTest::mouseClick(view.btnVolumeZero, Qt::LeftButton);
    EXPECT_EQ(view.tbSoundVolume->value(), 0);
}

TEST_F(SfEditWaveView, DeviceThatCannotOpenShowsItsMessageAndPlayAgain) {
    view.ShowSample(Sample(wave));
    // The folders in this path do not exist, so the device cannot create its file and the play
    // fails when it opens.
    const std::string bad = test::TempPath("no/such/folder/out.raw");
    view.MakeDevice = [&] { return std::make_unique<FileAudioDevice>(bad); };
    QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
    ASSERT_TRUE(WaitForPlayShown());
    Pump();
    // One message, not one for each block that could not be written.
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Could not open wave out device");
}

TEST_F(SfEditWaveView, VolumeChangeReachesTheNextBlock) {
    // A constant wave makes the gain readable from any output value: 1000 at full volume, and 1000
    // * 10^(-10/20) = 316 at -10 dB.
    const std::vector<int16_t> flat(1001, 1000);
    view.ShowSample(Sample(flat));
    const std::string out = test::TempPath("volume.raw");
    view.MakeDevice = [&] { return std::make_unique<FileAudioDevice>(out); };
    view.cbLooped->setChecked(true);
    QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
    // Waiting for the first bytes makes sure that some output was written at full volume before
    // the slider moves.
    while (!std::filesystem::exists(out) || std::filesystem::file_size(out) == 0)
        QTest::qWait(1);
    view.tbSoundVolume->setValue(100); // −10 dB
    QTest::qWait(20);
    // The play must be over before the file is read, or the last block could still be in the
    // writing.
    view.Stop();
    const std::vector<int16_t> got = ReadFile16(out);
    const size_t block = 6144 * 2; // mono values on both sides
    // Two whole blocks are the least that can show both volumes.
    ASSERT_GE(got.size(), 2 * block);
    bool sawLoud = false, sawQuiet = false;
    for (size_t b = 0; b + block <= got.size(); b += block) {
        const int16_t first = got[b];
        // A block may have either gain but not both: a slider change takes effect at the border
        // between blocks.
        for (size_t i = b; i < b + block; ++i)
            ASSERT_EQ(got[i], first) << "a block mixes gains at " << i;
        sawLoud |= first == 1000;
        sawQuiet |= first == 316;
    }
    EXPECT_TRUE(sawLoud);
    EXPECT_TRUE(sawQuiet);
}

// TimGM6mb's first sample (mono) and a FluidR3_GM stereo pair, played unlooped into the file.
TEST_F(SfEditWaveView, RealSamplesPlayTheirValuesLeftFirst) {
    struct Bank {
        const char* path;
        bool stereo;
    };
    for (const Bank& b : {Bank{"/usr/share/sounds/sf2/TimGM6mb.sf2", false},
                          Bank{"/usr/share/sounds/sf2/FluidR3_GM.sf2", true}}) {
        SCOPED_TRACE(b.path);
        // The skip returns from the whole test, not just from this pass of the loop.
        if (!std::filesystem::exists(b.path)) GTEST_SKIP() << b.path << " is not installed";
        auto bank = TSf2Riff::Create(b.path, false, false);
        ASSERT_TRUE(bank);
        RSampleData* sd = nullptr;
        for (size_t i = 0; i < bank->AllSamples.size() && !sd; ++i) {
            RSampleData* c = bank->AllSamples[i].get();
            const bool right = c->SampleType == smpl::Right && c->SampleLink;
            // For the stereo bank a right channel with a link is wanted, so that SampleLink leads
            // to its left partner; for the other, the first sample that is no stereo channel.
            if (b.stereo ? right : !IsStereoChannel(*c)) sd = c;
        }
        ASSERT_TRUE(sd);
        ASSERT_TRUE(bank->GetRSampleDataWav(sd));
        RSampleData* partner = b.stereo ? sd->SampleLink : nullptr;
        // The partner's values need their own load before a span can be taken over them.
        if (partner) ASSERT_TRUE(bank->GetRSampleDataWav(partner));
        const TWaveArr& w = *sd->Wave();
        WaveViewSample s;
        s.Wave = std::span<const int16_t>(w.data(), sd->NumSamples);
        if (partner)
            s.Partner = std::span<const int16_t>(partner->Wave()->data(), partner->NumSamples);
        s.SampleType = sd->SampleType;
        s.SampleRate = sd->SampleRate;
        s.WorkingLength = sd->NumSamples;
        view.ShowSample(s);
        view.cbPlayStereo->setChecked(b.stereo);
        const std::string out = test::TempPath(b.stereo ? "pair.raw" : "mono.raw");
        view.MakeDevice = [&] { return std::make_unique<FileAudioDevice>(out); };
        QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
        ASSERT_TRUE(WaitForPlayShown());
        const std::vector<int16_t> got = ReadFile16(out);
        // Two output values per sample value. The file may be longer than the sample, so the
        // length is a lower bound.
        ASSERT_GE(got.size(), size_t(sd->NumSamples) * 2);
        // The two channels can differ in length, and past the shorter one there is no pair to
        // compare.
        const size_t frames =
            partner ? std::min(sd->NumSamples, partner->NumSamples) : sd->NumSamples;
        for (size_t i = 0; i < frames; ++i) {
            // The left partner belongs at the even positions and the right sample at the odd ones.
            // A mono sample has the same value at both.
            const int16_t left = partner ? (*partner->Wave())[i] : w[i];
            ASSERT_EQ(got[2 * i], left) << i;
            ASSERT_EQ(got[2 * i + 1], w[i]) << i;
        }
    }
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST_F(SfEditWaveView, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    auto bank = TSf2Riff::Create(path, false, false);
    RSampleData* sd = nullptr;
    // Takes the first sample with a loop over 1000 long and more than 20000 values, enough to show
    // something when zoomed in; the test on sd keeps later matches from replacing it.
    for (auto& c : bank->AllSamples)
        if (!sd && c->Endloop > c->Startloop + 1000 && c->NumSamples > 20000) sd = c.get();
    ASSERT_TRUE(sd);
    ASSERT_TRUE(bank->GetRSampleDataWav(sd));
    WaveViewSample s;
    s.Wave = std::span<const int16_t>(sd->Wave()->data(), sd->NumSamples);
    s.WorkingLength = sd->NumSamples;
    s.SampleRate = sd->SampleRate;
    s.Loop = {sd->Startloop, sd->Endloop};
    s.StartOffset = 0;
    s.StopPosition = sd->NumSamples;
    view.ShowSample(s);
    view.MakeDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    view.cbLooped->setChecked(true);
    // Two steps give 1:4, and the overlay is switched on before the play so that the picture shows
    // both with a moving cursor.
    QTest::mouseClick(view.btnZoomIn, Qt::LeftButton);
    QTest::mouseClick(view.btnZoomIn, Qt::LeftButton);
    QTest::mouseClick(view.cbLoopOverlay, Qt::LeftButton);
    QTest::mouseClick(view.btnPlayWave, Qt::LeftButton);
    QElapsedTimer t;
    t.start();
    // Waits until the cursor is a third of the way across, so that it is visible in the picture,
    // but at most five seconds.
    while (view.PaintBox1->CursorX() < view.PaintBox1->width() / 3 && t.elapsed() < 5000)
        QTest::qWait(10);
    Pump();
    EXPECT_TRUE(view.grab().save(QString("%1/wave_view.png").arg(shots)));
    view.Stop();
}

} // namespace
} // namespace tv
