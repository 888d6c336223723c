// A tuning stored in an arrangement reaches the rendered pitch: the arrangement's keys are
// read as an open reads them, and the note comes out higher by the stored cents.
#include "engine/tuning/tuning_section_host.h"
#include "platform/ini_file.h"
#include "song_render_fixture.h"
#include "voice_measure.h"

#include <numeric>

namespace tv::test {
namespace {

class TuningRenderTest : public SongRenderTest {
protected:
    std::vector<float> left;

    void SetUp() override {
        SongRenderTest::SetUp();
        // A ramp of 1000 frames looped over whole periods: a clean 44.1 Hz at key 60.
        RSampleData& s = bank.AddSample(8000, 2000, 7000);
        RInstData& inst = bank.AddInstrument();
        ModelBank::AddSplit(inst, &s, {{54, 1}});
        RPresetData& ramp = bank.AddPreset(0, 1);
        ModelBank::AddLayer(ramp, &inst);
        preset = &ramp;
        engine::TRender::SetObserver(
            {.OnStart = {}, .OnPiece = {}, .OnBlock = [this](const int16_t* f, int count) {
                 for (int i = 0; i < count; ++i)
                     left.push_back(f[2 * i]);
             }});
    }
    void TearDown() override {
        engine::VoiceSettings().TuningScale.fill(0);
        SongRenderTest::TearDown();
    }
    // The frequency of one rendered note, its steady middle part with the offset removed.
    double RenderedFrequency(int key) {
        left.clear();
        song.Reset();
        SoundTrack(1, 0);
        song.Note(1, 0, key, 960);
        EXPECT_TRUE(Render());
        std::vector<float> x(left.begin() + 8000, left.begin() + 40000);
        const float mean = std::accumulate(x.begin(), x.end(), 0.0f) / float(x.size());
        for (float& v : x)
            v -= mean;
        return ZeroCrossingFrequency(x, 0, x.size(), 44100);
    }
};

TEST_F(TuningRenderTest, StoredTuningRaisesTheRenderedNote) {
    const double plain = RenderedFrequency(61);
    ASSERT_NEAR(plain, 44.1 * std::pow(2.0, 1 / 12.0), 0.5);

    MemIniFile arr;
    arr.SetText("[Options]\nTuning root key=0\n[SCALA scale]\nSource file=quarter.scl\n"
                "Description=Quarter\nScala Size=2\nScale cents=0;150;1200\n"
                "Key map=1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11\n");
    engine::ScaleTuning tuning; // the voice start's table
    engine::TuningSectionHost sections(tuning);
    ArrangementSectionHost& host = sections;
    host.ReadSongOptions(arr);
    EXPECT_FLOAT_EQ(engine::VoiceSettings().TuningScale[61], 50);

    const double tuned = RenderedFrequency(61);
    EXPECT_NEAR(Cents(tuned, plain), 50, 1);
    // Keys the tuning leaves alone keep their pitch.
    EXPECT_NEAR(Cents(RenderedFrequency(62), plain), 100, 1);
}

} // namespace
} // namespace tv::test
