// A song render with a track on a VST instrument: the notes arrive at their sample positions,
// the output is mixed into the track's channel at full scale, and the end sends its pedal off
// and flushes the instrument.
#include "tests/engine/fake_vst_plugin.h"
#include "tests/engine/song_render_fixture.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST_F(SongRenderTest, VstInstrumentTrackPlaysItsNotesAtTheirSamples) {
    FakeVstPlugin synth;
    synth.Gain = 0;
    TrackInfoRec& track = song.Track(1, 2);
    track.VSTInstrument = &synth.Plugin;
    track.NewVol = 100;
    song.Note(1, 96, 60, 48, 127);  // frame 4410 at 120 bpm, 44.1 kHz
    song.Note(1, 960, 64, 48, 127); // frame 44100: the 22nd block, at 1092
    song.Note(1, 1920, 67, 960, 127);
    std::vector<int16_t> left;
    engine::TRender::SetObserver(
        {.OnStart = {}, .OnPiece = {}, .OnBlock = [&](const int16_t* f, int count) {
             for (int i = 0; i < count; ++i)
                 left.push_back(f[2 * i]);
         }});
    ASSERT_TRUE(Render());

    std::vector<int> sounding;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] != 0) sounding.push_back(int(i));
    ASSERT_GE(sounding.size(), 3u);
    EXPECT_EQ(sounding[0], 4410);
    EXPECT_EQ(left[4410], 32767);
    EXPECT_EQ(sounding[1], 44100);
    EXPECT_EQ(sounding[2], 88200);

    // Note-on, note-off pairs, then the end's hold-off and the off of the key still held.
    const std::vector<SentEvent> events = synth.AllEvents();
    ASSERT_GE(events.size(), 7u);
    EXPECT_EQ(events[0].Status, 0x92);
    EXPECT_EQ(events[0].Delta, 4410 % 2048);
    EXPECT_EQ(events[2].Delta, 44100 % 2048);
    EXPECT_EQ(events[2].Status, 0x92);
    EXPECT_EQ(events[3].Status, 0x82);
    EXPECT_EQ(events[3].Data2, 0);
    // The song's closing pedal and the end's notes-off: pedal-offs on the track's channel, and
    // never a byte that is not MIDI data.
    const SentEvent& last = events.back();
    EXPECT_EQ(last.Status, 0xB2);
    EXPECT_EQ(last.Data1, 64);
    EXPECT_EQ(last.Data2, 0);
    for (const SentEvent& e : events) {
        EXPECT_LT(e.Data1, 128);
        EXPECT_LT(e.Data2, 128);
    }
    EXPECT_GE(synth.MainsOff, 1); // flushed at the end
    EXPECT_EQ(Song().TrackInfo[1].VSTIEventsIx, -1);
}

// The instrument's output goes to its first track's channel, which carries no note itself.
TEST_F(SongRenderTest, VstInstrumentIsHeardThroughAFirstChannelWithoutNotes) {
    FakeVstPlugin synth;
    synth.Gain = 0;
    song.Track(1, 3).VSTInstrument = &synth.Plugin;
    song.Controller(1, 0, 7, 100);
    song.Track(2, 4).VSTInstrument = &synth.Plugin;
    song.Note(2, 96, 60, 48, 127);
    int64_t sounding = 0;
    engine::TRender::SetObserver(
        {.OnStart = {}, .OnPiece = {}, .OnBlock = [&](const int16_t* f, int count) {
             for (int i = 0; i < 2 * count; ++i)
                 sounding += f[i] != 0;
         }});
    ASSERT_TRUE(Render());
    EXPECT_EQ(sounding, 2); // the impulse, left and right, once
}

} // namespace
} // namespace tv::test
