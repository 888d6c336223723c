// A loop dragged in the wave view over a sample of a TimGM6mb copy, written to the sample and
// saved, as sf2dump lists it.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"

#include <QTest>

#include <cmath>

namespace tv {
namespace {

using SfEditWaveViewPeers = test::EditorWindow;

TEST_F(SfEditWaveViewPeers, DraggedLoopSavedAppearsInSf2dump) {
    if (!test::HaveTool("sf2dump")) GTEST_SKIP() << "sf2dump missing";
    TBrelundForm& ed = Editor();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    RSampleData* sd = bank.AllSamples[0].get();
    ASSERT_TRUE(bank.GetRSampleDataWav(sd));

    TWaveView view;
    view.resize(1000, 400);
    view.show();
    WaveViewSample s;
    s.Wave = std::span<const int16_t>(sd->Wave()->data(), sd->NumSamples);
    s.WorkingLength = sd->NumSamples;
    s.SampleRate = sd->SampleRate;
    s.Loop = {sd->Startloop, sd->Endloop};
    view.ShowSample(s);
    Pump();
    QWidget* box = view.PaintBox1;
    // Pixels per sample: NumSamples values span NumSamples - 1 steps across the box, less one
    // pixel scaled by the DPI. At 96 DPI a box of 951 pixels leaves 950.
    const double perSample =
        (box->width() - box->logicalDpiX() / 96.0) / double(sd->NumSamples - 1);
    for (auto [button, sample] :
         {std::pair{Qt::LeftButton, 1000}, std::pair{Qt::RightButton, 5000}}) {
        // A press and release on one spot must set a loop point without any movement. Rounding to
        // a whole pixel can shift it by several samples, hence the tolerance of 10 below.
        const QPoint at(int(std::lround(sample * perSample)), 50);
        QTest::mousePress(box, button, {}, at);
        QTest::mouseRelease(box, button, {}, at);
    }
    const WaveLoop loop = view.Loop();
    EXPECT_NEAR(double(loop.Start), 1000, 10);
    EXPECT_NEAR(double(loop.End), 5000, 10);

    // What "Update SoundFont with changes" writes into the sample header.
    sd->Startloop = uint32_t(loop.Start);
    sd->Endloop = uint32_t(loop.End);
    sd->Changed = true;
    ed.Sf2HasChanged();
    const std::string name = sd->SName;
    ui.Answer({mrNo}); // no backup
    ed.Save1Click();
    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    // The search starts behind the "Samples (" heading, so the same name in an earlier list is not
    // taken; a missing heading gives npos and the assertion stops the test.
    const size_t at = dump.find("\t" + name + " (", dump.find("Samples ("));
    ASSERT_NE(at, std::string::npos);
    const std::string text = dump.substr(at, dump.find("Sample Type", at) - at);
    const size_t start = std::stoul(text.substr(text.find("Start: ") + 7));
    // The dump counts from the start of the whole sample data, the view from the start of this
    // sample. With a start of 200 and a loop at 1000 the dump must show 1200, and the comma keeps
    // 12005 from matching.
    EXPECT_NE(text.find("Start Loop: " + std::to_string(start + loop.Start) + ","),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("End Loop: " + std::to_string(start + loop.End)), std::string::npos)
        << text;
}

} // namespace
} // namespace tv
