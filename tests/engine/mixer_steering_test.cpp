// The mixer steering a running render from the window thread: a track's notes end at once when
// it is muted, and a pan change is heard from the next piece on.
#include "core/song.h"
#include "song_render_fixture.h"

namespace tv::engine {
namespace {

class MixerSteering : public test::SongRenderTest {
protected:
    // One long note on track 1 over two bars.
    void LongNote() {
        SoundTrack(1, 0);
        song.Note(1, 0, 60, 3840);
    }
    // Renders, calling the steering at the second beat.
    void RenderSteeredAtBeat2(const std::function<void(TRender&)>& steer) {
        int seen = 0;
        OnEvent = [&](const test::HostEvent& e) {
            if (e.What == test::HostEvent::Beat && ++seen == 2) steer(*Running());
        };
        ASSERT_TRUE(Render());
        OnEvent = nullptr;
    }
};

TEST_F(MixerSteering, MutedTrackFallsSilentAtOnce) {
    LongNote();
    ASSERT_TRUE(Render());
    const int64_t sounding = nonZero;
    nonZero = 0;
    RenderSteeredAtBeat2([](TRender& r) {
        r.TrackNotesOff(1);
        r.TrackNotesOff(0);   // no such track
        r.TrackNotesOff(300); // out of range
    });
    EXPECT_GT(nonZero, 0);
    EXPECT_LT(nonZero, sounding / 2);
}

TEST_F(MixerSteering, PanChangeIsHeardWhilePlaying) {
    LongNote();
    ASSERT_TRUE(Render());
    const uint64_t centred = checksum;
    checksum = 1469598103934665603ull;
    RenderSteeredAtBeat2([](TRender& r) { r.ChangePan(0, -127); });
    EXPECT_NE(checksum, centred);
}

} // namespace
} // namespace tv::engine
