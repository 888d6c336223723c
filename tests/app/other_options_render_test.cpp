// What the song options do to a render, heard in the file: the built-in click on every beat, a
// drum of TimGM6mb chosen with "Select sound" as the click, the fade-out at the end and the
// output volume.
#include "app_fixture.h"

#include "browser/ui/open_sf2_dialog.h"
#include "core/song.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "engine/output/render_output_host.h"
#include "options/ui/other_options_form.h"
#include "platform/audio_null.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/loudness.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tv::test {
namespace {

class OtherOptionsFormRender : public AppTest {
protected:
    void StartOn(const std::string& csv) {
        if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
        QuietStart();
        DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
        StartProgram({CsvMidi(csv, TempPath("song.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        ws->RenderFactory = EngineRenderFactory();
        form = main->Windows.Get<TOtherOptionsForm>();
        ASSERT_NE(form, nullptr);
    }
    void Click(QAbstractButton* box) {
        ASSERT_TRUE(box->isVisibleTo(form) && box->isEnabled());
        box->click();
    }
    TOtherOptionsForm* form = nullptr;
};

// Left-channel frames where the sound starts after at least 0.2 s below a whisper.
std::vector<size_t> Onsets(const std::vector<int16_t>& stereo) {
    std::vector<size_t> onsets;
    size_t quiet = 0;
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
        const int level = std::abs(int(stereo[2 * f]));
        if (level > 3000 && quiet >= 8820) onsets.push_back(f);
        quiet = level < 300 ? quiet + 1 : 0;
    }
    return onsets;
}

// Frames where a ringing sound strikes again: the louder channel's 5 ms peak jumps to at least
// half the file's peak and twice what it was 20 ms before; strikes closer than 0.2 s are one.
// The first strike opens the file and has nothing before it: the count starts after 0.25 s.
std::vector<size_t> Rises(const std::vector<int16_t>& stereo) {
    constexpr size_t kWindow = 220;
    std::vector<int> level;
    for (size_t f = 0; f + kWindow <= stereo.size() / 2; f += kWindow) {
        int top = 0;
        for (size_t i = f; i < f + kWindow; ++i)
            top = std::max({top, std::abs(int(stereo[2 * i])), std::abs(int(stereo[2 * i + 1]))});
        level.push_back(top);
    }
    const int peak = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    std::vector<size_t> rises;
    for (size_t w = 50; w < level.size(); ++w) {
        const bool strike = level[w] >= peak / 2 && level[w] >= 2 * level[w - 4];
        if (strike && (rises.empty() || w * kWindow - rises.back() > 8820))
            rises.push_back(w * kWindow);
    }
    return rises;
}

// At 120 BPM the click of the metronome, written to the file, starts every half second.
TEST_F(OtherOptionsFormRender, BuiltInClickEveryHalfSecond) {
    StartOn("0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
            "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 1\n2, 60, Note_off_c, 0, 60, 0\n"
            "2, 7680, Note_on_c, 0, 60, 1\n2, 7740, Note_off_c, 0, 60, 0\n2, 7740, End_track\n"
            "0, 0, End_of_file\n");
    Click(form->cbMetronome);
    Click(form->cbMetronomeToFile);
    form->cbMetronomeVol->setFocus();
    QTest::keyClick(form->cbMetronomeVol, Qt::Key_End); // "100 %"
    ASSERT_EQ(ws->SongOpts.Metronome.VolIndex, 10);
    RenderToFile(TempPath("click.wav"));
    const std::vector<size_t> onsets = Onsets(StereoSamples(TempPath("click.wav")));
    ASSERT_GE(onsets.size(), 12u);
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), 22050.0, 300.0) << i;
    engine::LiveValues().MetronomeOn = false;
}

// "Select sound": the dialog asks for a note, the docked keyboard's last pressed note and the
// chosen drum kit become the click, which the render then plays every half second.
TEST_F(OtherOptionsFormRender, SelectedDrumClicksEveryHalfSecond) {
    dialogs.realSoundSource = true;
    // No sound card here: the keyboard's engine plays to the real-time null device.
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    };
    StartOn("0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
            "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 1\n2, 60, Note_off_c, 0, 60, 0\n"
            "2, 7680, Note_on_c, 0, 60, 1\n2, 7740, Note_off_c, 0, 60, 0\n2, 7740, End_track\n"
            "0, 0, End_of_file\n");
    int pressed = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<browser::TfOpenSf2Dlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            return dialog->btnOpenSave->text() == "Select" && dialog->ListBox->count() > 0;
        }));
        EXPECT_EQ(dialog->windowTitle(), "Select SoundFont (and note) for Metronome");
        auto* keys = dialog->paKeyboard->findChild<TKeyboardForm*>();
        ASSERT_NE(keys, nullptr);
        EXPECT_TRUE(keys->ShowPressedNote);
        // A key in the middle of the keyboard, pressed and let go: the note to use.
        const QPoint middle(keys->width() / 2, keys->height() * 3 / 4);
        QTest::mousePress(keys, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(keys, Qt::LeftButton, {}, middle);
        pressed = keys->PressedNote;
        for (int row = 0; row < dialog->ListBox->count(); ++row)
            if (const RPresetData* p = dialog->Rows()[size_t(row)].Preset;
                p && p->Bank == 128 && p->Preset == 0)
                dialog->ListBox->setCurrentRow(row);
        ASSERT_EQ(dialog->Bank, 128);
        QTest::mouseClick(dialog->btnOpenSave, Qt::LeftButton);
    });
    Click(form->btnMetroSound);
    Pump();
    const std::string info =
        "The last note played on the keyboard will be used (and shown with green borders).";
    EXPECT_TRUE(std::any_of(ui.shown.begin(), ui.shown.end(),
                            [&](const auto& box) { return box.text == info; }));
    const MetronomeOptions& m = ws->SongOpts.Metronome;
    ASSERT_TRUE(m.HasPreset);
    EXPECT_EQ(m.Bank, 128);
    EXPECT_EQ(m.Preset, 0);
    EXPECT_GE(pressed, 36); // a drum of the kit
    EXPECT_LE(pressed, 81);
    EXPECT_EQ(m.Note, pressed);
    Click(form->cbUseSelectedMetroSound);
    Click(form->cbMetronome);
    Click(form->cbMetronomeToFile);
    form->cbMetronomeVol->setFocus();
    QTest::keyClick(form->cbMetronomeVol, Qt::Key_End);
    if (main->Ws.Live) {
        main->Ws.Live->Stop();
        main->Ws.Live.reset();
    }
    engine::OutputOptions().SpeakerDevice = {};
    RenderToFile(TempPath("drum.wav"));
    const std::vector<int16_t> drum = StereoSamples(TempPath("drum.wav"));
    const std::vector<size_t> onsets = Rises(drum);
    ASSERT_GE(onsets.size(), 12u) << "note " << pressed;
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), 22050.0, 300.0) << i;
    engine::LiveValues().MetronomeOn = false;
}

// A held chord of eight seconds with a three-second fade: steady before it, then falling.
TEST_F(OtherOptionsFormRender, ThreeSecondFadeEndsTheFileFalling) {
    StartOn("0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
            "2, 0, Start_track\n2, 0, Program_c, 0, 19\n2, 0, Note_on_c, 0, 60, 100\n"
            "2, 0, Note_on_c, 0, 64, 100\n2, 7680, Note_off_c, 0, 60, 0\n"
            "2, 7680, Note_off_c, 0, 64, 0\n2, 7680, End_track\n0, 0, End_of_file\n");
    Click(form->cbFadeOut);
    form->spedMidiFadeOut->setFocus();
    form->spedMidiFadeOut->selectAll();
    QTest::keyClicks(form->spedMidiFadeOut, "3");
    ASSERT_DOUBLE_EQ(ws->SongOpts.FadeOutSec, 3);
    EXPECT_GT(ws->Fade.BBTPos, 0u);
    EXPECT_EQ(ws->Fade.MidiFadeOutSamples, 3u * 44100);
    RenderToFile(TempPath("fade.wav"));
    const std::vector<double> env = RmsEnvelope(WithoutDc(StereoSamples(TempPath("fade.wav"))), 80);
    ASSERT_EQ(env.size(), 80u);
    const double steady = env[30], early = env[65], late = env[77];
    EXPECT_GT(steady, 300);
    EXPECT_NEAR(env[20], steady, steady * 0.2); // no fade yet
    EXPECT_LT(early, steady * 0.85) << early << " " << steady;
    EXPECT_LT(late, early * 0.7) << late << " " << early;
}

// Volume +6 is a factor of two: the same quiet chord rendered again after six steps up on the
// slider has twice the RMS and twice the peak, within 2 %.
TEST_F(OtherOptionsFormRender, VolumeSixStepsUpDoublesTheLevel) {
    StartOn("0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
            "2, 0, Start_track\n2, 0, Program_c, 0, 19\n2, 0, Note_on_c, 0, 60, 40\n"
            "2, 0, Note_on_c, 0, 64, 40\n2, 1920, Note_off_c, 0, 60, 0\n"
            "2, 1920, Note_off_c, 0, 64, 0\n2, 1920, End_track\n0, 0, End_of_file\n");
    RenderToFile(TempPath("plain.wav"));
    form->tbOutputVolume->setFocus();
    for (int step = 0; step < 6; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(ws->SongOpts.OutputVolume, 6);
    RenderToFile(TempPath("louder.wav"));
    const auto measure = [](const std::string& file) {
        const std::vector<int16_t> s = WithoutDc(StereoSamples(file));
        double sum = 0;
        int peak = 0;
        for (int16_t v : s) {
            sum += double(v) * v;
            peak = std::max(peak, std::abs(int(v)));
        }
        return std::pair(std::sqrt(sum / double(std::max<size_t>(s.size(), 1))), peak);
    };
    const auto [plainRms, plainPeak] = measure(TempPath("plain.wav"));
    const auto [louderRms, louderPeak] = measure(TempPath("louder.wav"));
    ASSERT_GT(plainRms, 100);
    ASSERT_LT(louderPeak, 32000) << "the doubled chord must not clip";
    EXPECT_NEAR(louderRms / plainRms, 2.0, 0.04);
    EXPECT_NEAR(double(louderPeak) / plainPeak, 2.0, 0.04);
}

} // namespace
} // namespace tv::test
