// A track's first volume or pan controller sets its channel from the render's start only when
// it comes no later than the track's first note; a later one acts at its own time and the
// channel starts at volume 100, pan centre.
#include "render_capture.h"

#include "banks/sf2_riff.h"

#include <array>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

constexpr int kFs = test::kRenderFs;

class RenderStartVolumePanTest : public test::RenderCaptureTest {
protected:
    // The channel gain of a volume and the left/right share of a pan (linear law).
    static double VolumeGain(int vol) { return double(vol * vol) / (127.0 * 127.0); }
    static double Share(int pan, int side) {
        const double left = 0.5 - (pan - 64) / 128.0;
        return side == 0 ? left : 1 - left;
    }
    // Levels of both sides over 0.3 s from `seconds`.
    std::array<double, 2> Levels(double seconds) const {
        const size_t from = size_t(seconds * kFs);
        const size_t to = from + size_t(0.3 * kFs);
        return {Rms(from, to, 0), Rms(from, to, 1)};
    }
};

TEST_F(RenderStartVolumePanTest, LateFirstControllerActsAtItsTime) {
    struct Controller {
        int32_t tick, number, value;
    };
    struct Sound {
        int vol, pan; // what the channel plays with
    };
    struct Case {
        std::string what;
        std::vector<Controller> controllers;
        int32_t firstNote; // tick of the early note; the late one is at 3.5 s
        Sound early, late;
    } cases[] = {
        {"no controllers", {}, 480, {127, 64}, {127, 64}},
        {"pan at 3 s", {{2880, 10, 0}}, 480, {127, 64}, {127, 0}},
        {"volume at 3 s", {{2880, 7, 40}}, 480, {100, 64}, {40, 64}},
        {"volume at tick 0, note at tick 0", {{0, 7, 40}}, 0, {40, 64}, {40, 64}},
        {"volume at the first note's tick", {{480, 7, 40}}, 480, {40, 64}, {40, 64}},
        {"pan before the first note", {{240, 10, 0}}, 480, {127, 0}, {127, 0}},
        {"pan early, volume late", {{0, 10, 127}, {2880, 7, 40}}, 480, {100, 127}, {40, 127}},
    };
    RPresetData& sine = Zone(test::waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}});
    double reference = 0; // one side of the first case's early note
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        song.Reset();
        out.clear();
        host.Settings.StopAtEnd = true;
        TrackInfoRec& track = PresetTrack(1, 0, sine);
        // The track's values as the song's analysis takes them from its first controllers.
        bool volSeen = false, panSeen = false;
        for (const Controller& cc : c.controllers) {
            song.Controller(1, cc.tick, cc.number, cc.value);
            if (cc.number == 7 && !volSeen) track.DefVol = uint16_t(cc.value), volSeen = true;
            if (cc.number == 10 && !panSeen) track.DefPan = int8_t(cc.value - 64), panSeen = true;
        }
        song.Note(1, c.firstNote, 60, 480);
        song.Note(1, 3360, 60, 480);
        ASSERT_TRUE(Render());
        ASSERT_GT(Frames(), size_t(4 * kFs));

        const double start = c.firstNote / 960.0 + 0.1;
        const auto early = Levels(start), late = Levels(3.6);
        if (reference == 0) reference = early[0] / (VolumeGain(127) * Share(64, 0));
        ASSERT_GT(reference, 100);
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side == 0 ? "left" : "right");
            const double wantEarly = reference * VolumeGain(c.early.vol) * Share(c.early.pan, side);
            const double wantLate = reference * VolumeGain(c.late.vol) * Share(c.late.pan, side);
            EXPECT_NEAR(early[size_t(side)], wantEarly, 0.02 * reference + 1);
            EXPECT_NEAR(late[size_t(side)], wantLate, 0.02 * reference + 1);
        }
    }
}

} // namespace
} // namespace tv::engine
