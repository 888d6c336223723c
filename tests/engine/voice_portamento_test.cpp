// Portamento: a new note glides linearly in step from the channel's last note over
// fs x portamento time x key distance samples; without time or previous note it starts at its
// own pitch. Controller 84 names the source note once.
#include "voice_loop_fixture.h"

#include "engine/render/channel_controllers.h"

#include <cmath>

namespace tv::test {
namespace {

constexpr int kFs = 44100;

class PortamentoTest : public VoiceLoopTest {
protected:
    // A looped sine of 100 points at 44.1 kHz, root 60: 441 Hz at step 1.
    RPresetData& Sine() {
        return Zone(waves::Sine(100, 10), 900, 1000,
                    {{gen::sampleModes, 1}, {gen::releaseVolEnv, -6000}});
    }
    static engine::WNoteWaveRec& Voice(TrackDataRec* e) { return *e->E->WTRz.at(0); }
};

TEST_F(PortamentoTest, GlidesLinearlyInStepFromTheLastNote) {
    RPresetData& p = Sine();
    VoiceRig rig;
    rig.Controller(0, 65, 127);
    rig.Controller(0, 5, 20);
    TrackDataRec* a = rig.NoteOn(&p, 0, 60);
    rig.Render(1000);
    rig.NoteOff(a);
    TrackDataRec* b = rig.NoteOn(&p, 0, 72);
    const double time = engine::PortamentoTime(20);
    const long count = std::lrint(kFs * time * 12);
    ASSERT_GT(count, 4000);
    engine::WNoteWaveRec& v = Voice(b);
    EXPECT_EQ(b->E->PortaNote, 60);
    EXPECT_EQ(long(v.WPortamentoCount0), count);
    rig.Render(1);
    EXPECT_NEAR(v.WcShiftFactor / 32768.0, 1.0 + 1.0 / count, 1e-4); // from the pitch of key 60
    for (int quarter = 1; quarter <= 4; ++quarter) {
        rig.Render(int(count / 4 + (quarter == 4 ? count % 4 - 1 : 0)), 700);
        const long done = quarter == 4 ? count : quarter * (count / 4) + 1;
        EXPECT_NEAR(v.WcShiftFactor / 32768.0, 1.0 + double(done) / count, 1e-4) << quarter;
        // A controller with a modulator (the default reverb-send one) recomputes the step from
        // its base: the glide goes on.
        if (quarter == 2) {
            EXPECT_FALSE(rig.Controller(0, 91, 64));
        }
    }
    EXPECT_EQ(v.WPortamentoCount0, 0u);
    const size_t from = rig.Left.size();
    rig.Render(kFs / 2);
    EXPECT_NEAR(Cents(ZeroCrossingFrequency(rig.Left, from, rig.Left.size(), kFs), 882), 0, 1);
}

TEST_F(PortamentoTest, NoGlideWithoutTimeOrPreviousNote) {
    RPresetData& p = Sine();
    {
        VoiceRig rig; // time 0
        rig.Controller(0, 65, 127);
        rig.Controller(0, 5, 0);
        rig.NoteOn(&p, 0, 60);
        TrackDataRec* b = rig.NoteOn(&p, 0, 72);
        EXPECT_EQ(Voice(b).WPortamentoCount0, 0u);
        EXPECT_NEAR(Voice(b).WcShiftFactor / 32768.0, 2.0, 1e-4);
    }
    {
        VoiceRig rig; // the first note of the channel
        rig.Controller(0, 65, 127);
        rig.Controller(0, 5, 20);
        TrackDataRec* b = rig.NoteOn(&p, 0, 72);
        EXPECT_LT(b->E->PortaNote, 1);
        EXPECT_EQ(Voice(b).WPortamentoCount0, 0u);
        rig.Render(kFs / 2);
        EXPECT_NEAR(Cents(ZeroCrossingFrequency(rig.Left, 100, rig.Left.size(), kFs), 882), 0, 1);
    }
}

TEST_F(PortamentoTest, PortamentoControlNoteIsUsedOnce) {
    RPresetData& p = Sine();
    VoiceRig rig;
    rig.Controller(0, 5, 20);
    rig.Controller(0, 84, 48); // portamento switch off: the control note still glides once
    TrackDataRec* a = rig.NoteOn(&p, 0, 60);
    EXPECT_EQ(a->E->PortaNote, 48);
    EXPECT_GT(Voice(a).WPortamentoCount0, 0u);
    EXPECT_EQ(rig.Channels().CPortaCtrl[0], 0);
    TrackDataRec* b = rig.NoteOn(&p, 0, 64);
    EXPECT_LT(b->E->PortaNote, 1);
}

} // namespace
} // namespace tv::test
