// Event times do not drift: in a song of 20,000 controllers between click notes, at three
// tempos, every note starts within one frame of its exact time, also with a speed factor,
// after a seek and in a second loop pass. The onsets are measured in the rendered frames.
#include "render_capture.h"

#include "banks/sf2_riff.h"

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

constexpr int kFs = test::kRenderFs;
constexpr int32_t kNoteGap = 480;      // one note per beat
constexpr int kNotes = 125;            // ticks 0 .. 59520
constexpr int kControllers = 20000;    // every 3 ticks from tick 1, between the notes
constexpr int32_t kSeekTarget = 19200; // note 40
constexpr int kSeekAfterNote = 100;
constexpr int32_t kLoopStop = 28800; // bar 16: notes 0 .. 59 in each pass

struct TempoChange {
    int32_t tick, micros;
};
const std::vector<TempoChange> kTempos = {{0, 500000}, {20160, 461538}, {40320, 689655}};

// Exact frame of a tick through the tempo map at the given speed factor.
double ExactFrame(int32_t tick, float speed) {
    long double frames = 0;
    for (size_t i = 0; i < kTempos.size() && kTempos[i].tick < tick; ++i) {
        const int32_t end = i + 1 < kTempos.size() ? std::min(tick, kTempos[i + 1].tick) : tick;
        frames += (long double)(end - kTempos[i].tick) * kTempos[i].micros * 1e-6L / 480 * kFs;
    }
    return double(frames / speed);
}

class RenderEventTimesTest : public test::RenderCaptureTest {
protected:
    void SetUp() override {
        RenderCaptureTest::SetUp();
        host.Settings.StopAtEnd = true;
        // A click: a short burst, then silence.
        std::vector<int16_t> click(256, 0);
        std::fill_n(click.begin(), 64, int16_t(20000));
        PresetTrack(1, 0, Zone(std::move(click), 0, 0));
        for (const TempoChange& t : kTempos)
            song.Tempo(1, t.tick, t.micros);
        for (int n = 0; n < kNotes; ++n)
            song.Note(1, n * kNoteGap, 60, 240);
        song.Track(2, 0);
        for (int c = 0; c < kControllers; ++c)
            song.Controller(2, 1 + 3 * c, 16, c % 128);
    }
    void TearDown() override {
        RenderCaptureTest::TearDown();
        LiveValues().TempoFactor = 1;
        LiveValues().LoopChecked = false;
        LiveValues().LoopCount = 0;
    }
    std::vector<int64_t> NoteOnsets() const { return Onsets(20, 2000); }

    // Onsets from index `first` on are the notes from `firstNote` on, the first at its found
    // frame: the largest distance of any onset from its exact place.
    static double WorstError(const std::vector<int64_t>& onsets, size_t first, int firstNote,
                             int count, float speed) {
        double worst = 0;
        const double origin = ExactFrame(firstNote * kNoteGap, speed);
        for (int k = 0; k < count; ++k) {
            const double want =
                double(onsets[first]) + ExactFrame((firstNote + k) * kNoteGap, speed) - origin;
            worst = std::max(worst, std::abs(double(onsets[first + size_t(k)]) - want));
        }
        return worst;
    }
};

TEST_F(RenderEventTimesTest, NotesStartWithinAFrameOfTheirExactTime) {
    struct Case {
        std::string what;
        float speed;
    } cases[] = {{"song tempo", 1.0f}, {"speed factor", 1.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        LiveValues().TempoFactor = c.speed;
        ASSERT_TRUE(Render());
        const std::vector<int64_t> onsets = NoteOnsets();
        ASSERT_EQ(onsets.size(), size_t(kNotes));
        EXPECT_LE(onsets[0], 2); // the first note at frame 0, its first sample audible
        EXPECT_LE(WorstError(onsets, 0, 0, kNotes, c.speed), 1.0);
    }
}

TEST_F(RenderEventTimesTest, AfterASeekNotesKeepTheirDistances) {
    const double seekAt = ExactFrame(kSeekAfterNote * kNoteGap, 1) + kFs / 4;
    bool sought = false;
    int64_t seekFrame = -1;
    AfterPiece = [&](int64_t done) {
        if (sought || double(done) < seekAt) return;
        sought = true;
        seekFrame = done;
        Running()->GoToWhen(kSeekTarget);
    };
    ASSERT_TRUE(Render());
    ASSERT_TRUE(sought);
    const std::vector<int64_t> onsets = NoteOnsets();
    const int after = kNotes - kSeekTarget / kNoteGap;
    ASSERT_EQ(onsets.size(), size_t(kSeekAfterNote + 1 + after));
    const size_t first = size_t(kSeekAfterNote + 1);
    EXPECT_LE(onsets[first] - seekFrame, 2); // the target's note starts where the seek was
    EXPECT_LE(WorstError(onsets, 0, 0, kSeekAfterNote + 1, 1), 1.0);
    EXPECT_LE(WorstError(onsets, first, kSeekTarget / kNoteGap, after, 1), 1.0);
}

TEST_F(RenderEventTimesTest, SecondLoopPassKeepsTheTimes) {
    LiveValues().LoopChecked = true;
    LiveValues().LoopCount = 1;
    Song().PlayRangeStop = kLoopStop;
    ASSERT_TRUE(Render());
    const std::vector<int64_t> onsets = NoteOnsets();
    const int perPass = kLoopStop / kNoteGap;
    ASSERT_EQ(onsets.size(), size_t(2 * perPass));
    // The second pass starts where the first one reached the stop mark.
    EXPECT_NEAR(double(onsets[size_t(perPass)] - onsets[0]), ExactFrame(kLoopStop, 1), 1.0);
    EXPECT_LE(WorstError(onsets, 0, 0, perPass, 1), 1.0);
    EXPECT_LE(WorstError(onsets, size_t(perPass), 0, perPass, 1), 1.0);
}

} // namespace
} // namespace tv::engine
