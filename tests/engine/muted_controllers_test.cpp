// The song render skips the hold pedal (controller 64) on every track while Track Edit's
// "Piano Hold (64)" box is ticked: a note held by the pedal then ends at its note-off.
#include "engine/render_settings.h"
#include "render_capture.h"

#include "banks/sf2_riff.h"

#include <string>

namespace tv::engine {
namespace {

constexpr int kFs = test::kRenderFs;
constexpr size_t kWindow = 500; // whole periods of the sine at key 60

class MutedControllersTest : public test::RenderCaptureTest {
protected:
    void TearDown() override {
        LiveValues().NoHoldPedal = false;
        LiveValues().NoLegato = false;
        RenderCaptureTest::TearDown();
    }
    double Level(double seconds) const {
        const size_t centre = size_t(seconds * kFs);
        return Rms(centre - kWindow / 2, centre + kWindow / 2);
    }
};

TEST_F(MutedControllersTest, PedalHeldNoteEndsAtItsNoteOffWhilePianoHoldIsMuted) {
    struct Case {
        std::string what;
        bool muted;
        bool soundsAfterNoteOff;
    } cases[] = {{"pedal heard", false, true}, {"pedal muted", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song.Reset();
        out.clear();
        host.Settings.StopAtEnd = true;
        LiveValues().NoHoldPedal = c.muted;
        // A looped sine that sustains while held and ends at once when released.
        PresetTrack(1, 0, Zone(test::waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}}));
        song.Controller(1, 0, 64, 127); // pedal down from the start ...
        song.Note(1, 0, 60, 240);       // ... a note of 0.25 s ...
        song.Controller(1, 960, 64, 0); // ... pedal up at 1 s
        song.Note(1, 1440, 72, 240);
        ASSERT_TRUE(Render());
        ASSERT_GT(Frames(), size_t(kFs));

        const double held = Level(0.1);
        ASSERT_GT(held, 100);
        const double after = Level(0.6); // between the note-off and the pedal's release
        if (c.soundsAfterNoteOff)
            EXPECT_NEAR(Db(after / held), 0, 1.0);
        else
            EXPECT_LT(after, held * 0.01);
    }
}

} // namespace
} // namespace tv::engine
