// The master gains in a rendered file: half the gain gives half the peak, and a volume
// automation replayed by the render changes the level at its point's tick.
#include "engine/render/automation.h"
#include "engine/render_settings.h"
#include "song_render_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/engine/encoder_test_util.h"
#include "tests/support/temp_files.h"

namespace tv::engine {
namespace {

using test::TempPath;

// Renders a long six-note chord to WAV files and measures their peaks with sox, so the master
// gains are judged by what reaches the file.
class MasterGainRender : public test::SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        // A skip here keeps the test body from running, but TearDown still follows.
        if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
        SoundTrack(1, 0);
        for (int key : {48, 55, 60, 64, 67, 72}) // four seconds at 120 BPM
            song.Note(1, 0, key, 480 * 8, 127);
        host.Settings.OutputFormat = ofWav;
    }
    // Gains and automation hooks are global. The hooks also refer to locals of the finished test,
    // so they must go before another render can call them.
    void TearDown() override {
        LiveValues().MasterVolL = LiveValues().MasterVolR = 1;
        Automation() = {};
        SongRenderTest::TearDown();
    }
    // The rendered file's largest sample (0..1) from seconds from to from + length.
    double MaxAmplitude(const std::string& wav, double from = 0, double length = 0) {
        std::string trim;
        // A length of 0 adds no trim, so the whole file is measured.
        if (length > 0) trim = " trim " + std::to_string(from) + " " + std::to_string(length);
        // sox writes the stat report to the error stream, hence the redirection; -n means no
        // output file.
        const std::string stat =
            test::Run("sox " + test::Quoted(wav) + " -n" + trim + " stat 2>&1");
        const size_t at = stat.find("Maximum amplitude:");
        EXPECT_NE(at, std::string::npos) << stat;
        // The label is 18 characters long, and stod skips the blanks after it.
        return at == std::string::npos ? 0 : std::stod(stat.substr(at + 18));
    }
    std::string RenderWav(const std::string& name) {
        host.Settings.OutputFileName = TempPath(name);
        EXPECT_TRUE(RenderTo(false, true, false));
        EXPECT_TRUE(host.Errors().empty()) << host.Errors()[0];
        return TempPath(name);
    }
};

TEST_F(MasterGainRender, HalfTheGainHalvesThePeak) {
    const double full = MaxAmplitude(RenderWav("full.wav"));
    LiveValues().MasterVolL = LiveValues().MasterVolR = 0.5f;
    const double half = MaxAmplitude(RenderWav("half.wav"));
    // Rules out a silent render, whose ratio would mean nothing.
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.01);
}

TEST_F(MasterGainRender, ReplayedVolumeAutomationChangesTheLevelAtItsTick) {
    SongSettings lists;
    auto point = [](int32_t when, int32_t position) {
        TAutoPar p;
        p.When = when;
        p.IValue = position;
        return p;
    };
    // Linear bar positions: 1000 = gain 1 from the start, 250 = gain 0.25 from beat 5 (2 s).
    lists.VolAutoL = lists.VolAutoR = {point(0, 1000), point(1920, 250)};
    AutomationHooks& a = Automation();
    a.Lists = &lists;
    a.UseExistingAuto = [] { return true; };
    // Index of the point waiting on each side, or -1 for none. MarkLevel only notes the point;
    // SetAutoVolumes turns it into a gain and clears it, so each mark is applied once.
    int due[2] = {-1, -1};
    a.MarkLevel = [&due](int side, size_t p) { due[side] = int(p); };
    a.SetAutoVolumes = [&] {
        for (int side = 0; side < 2; ++side) {
            if (due[side] < 0) continue;
            const float gain = float(lists.VolAutoL[size_t(due[side])].IValue) / 1000;
            (side == 0 ? LiveValues().MasterVolL : LiveValues().MasterVolR) = gain;
            due[side] = -1;
        }
    };
    const std::string wav = RenderWav("automation.wav");
    // The windows, 1.0 to 1.8 s and 2.5 to 3.3 s, keep clear of the change at 2 s and of the
    // chord's end at 4 s.
    const double before = MaxAmplitude(wav, 1.0, 0.8);
    const double after = MaxAmplitude(wav, 2.5, 0.8);
    ASSERT_GT(before, 0.01);
    EXPECT_NEAR(after / before, 0.25, 0.02);
}

} // namespace
} // namespace tv::engine
