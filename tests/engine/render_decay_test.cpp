// A note that follows a released note on its channel decays as its zone says; only a note that
// really glides (a source note, a portamento time and another key) holds its level.
#include "engine/voice/lookup_tables.h"
#include "render_capture.h"

#include "banks/sf2_riff.h"

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

constexpr int kFs = test::kRenderFs;
constexpr size_t kSecondNote = 22050; // frame of tick 480 at 120 BPM
constexpr size_t kWindow = 500;       // RMS window: whole periods of the sine at key 60

class RenderDecayTest : public test::RenderCaptureTest {
protected:
    // A looped sine decaying to silence in one second (decay 0 timecents, sustain 100 dB).
    RPresetData& Decaying() {
        return Zone(test::waves::Sine(100, 10), 900, 1000,
                    {{gen::sampleModes, 1}, {gen::decayVolEnv, 0}, {gen::sustainVolEnv, 1000}});
    }
    // Level of the second note at `seconds` after its start, from a window centred there.
    double Level(double seconds) const {
        const size_t centre = kSecondNote + size_t(seconds * kFs);
        return Rms(centre - kWindow / 2, centre + kWindow / 2);
    }
    // The zone's decay from the table: the envelope `seconds` after the note's start.
    static double TableLevel(double seconds) {
        const LookupTables& t = Tables();
        const double attack = std::nearbyint(0.001 * kFs); // the default attack
        const double step = std::nearbyint(double(kFs) / t.EnvDecaySteps);
        const size_t i = size_t((seconds * kFs - attack) / step);
        return t.EnvDecayTable[std::min<size_t>(i, t.EnvDecayTable.size() - 1)];
    }
};

TEST_F(RenderDecayTest, SecondNoteDecaysUnlessItGlides) {
    struct Controller {
        int32_t tick, number, value;
    };
    struct Case {
        std::string what;
        std::vector<Controller> controllers;
        int secondKey;
        bool glides;
    } cases[] = {
        {"no portamento controllers", {}, 64, false},
        {"the same key again", {}, 60, false},
        {"portamento on without a time", {{0, 65, 127}, {0, 5, 0}}, 64, false},
        {"control note without a time", {{300, 84, 48}}, 64, false},
        {"portamento on with a time, same key", {{0, 65, 127}, {0, 5, 20}}, 60, false},
        {"portamento on with a time", {{0, 65, 127}, {0, 5, 20}}, 72, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song.Reset();
        out.clear();
        host.Settings.StopAtEnd = true;
        PresetTrack(1, 0, Decaying());
        for (const Controller& cc : c.controllers)
            song.Controller(1, cc.tick, cc.number, cc.value);
        song.Note(1, 0, 60, 240);
        song.Note(1, 480, c.secondKey, 1920);
        ASSERT_TRUE(Render());
        ASSERT_GT(Frames(), kSecondNote + kFs);

        const double early = Level(0.02);
        ASSERT_GT(early, 100);
        for (double t : {0.25, 0.5}) {
            const double fall = Db(Level(t) / early);
            if (c.glides)
                EXPECT_NEAR(fall, 0, 0.5) << t << " s";
            else
                EXPECT_NEAR(fall, Db(TableLevel(t) / TableLevel(0.02)), 1.0) << t << " s";
        }
    }
}

} // namespace
} // namespace tv::engine
