// Play range, loops, stop mark and metronome in whole test-mode renders.
#include "core/song.h"
#include "engine/render/render_extras.h"
#include "song_render_fixture.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>

#include <cmath>
#include <mutex>

namespace tv::engine {
namespace {

using test::SongRenderTest;

// 120 BPM at PPQN 480: one beat is 22050 frames.
constexpr int kBeatFrames = 22050;

class RenderLoopTest : public SongRenderTest {
protected:
    // Eight beats of short notes (0 .. 3360), the stop mark at bar 2 (tick 1920), no tail: the
    // list ends with the closing pedal and a beat at 3840.
    void EightBeats() {
        host.Settings.StopAtEnd = true;
        SoundTrack(1, 0);
        for (int beat = 0; beat < 8; ++beat)
            song.Note(1, beat * 480, 60, 240);
        Song().PlayRangeStop = 1920;
    }
    void Loop(int count, bool continueToEnd) {
        engine::LiveValues().LoopChecked = true;
        engine::LiveValues().LoopCount = count;
        host.Settings.ContAfterLoop = continueToEnd;
    }
    void TearDown() override {
        SongRenderTest::TearDown();
        engine::LiveValues().LoopChecked = false;
        engine::LiveValues().LoopCount = 0;
    }
    int Beats() const { return int(framesAtBeat.size()); }
    // The render's 16-bit output (interleaved) into out; frames counts the rendered frames.
    void CaptureOutput() {
        engine::TRender::Observer observer = engine::TRender::CurrentObserver();
        observer.OnPiece = [this](int start, int end) { frames += end - start; };
        observer.OnBlock = [this](const int16_t* f, int count) {
            out.insert(out.end(), f, f + 2 * count);
        };
        engine::TRender::SetObserver(observer);
    }
    // The largest left sample of frames from .. to - 1.
    int Loudest(size_t from, size_t to) const {
        int m = 0;
        for (size_t i = from; i < to && 2 * i < out.size(); ++i)
            m = std::max(m, std::abs(int(out[2 * i])));
        return m;
    }
    std::vector<int16_t> out;

    // Track 2 as an audio track of 16-bit mono samples at volume vol (percent), on a song of
    // four beats where nothing else sounds.
    TrackInfoRec& AudioTrack(const std::vector<int16_t>& samples, int vol) {
        host.Settings.StopAtEnd = true;
        SoundTrack(1, 0);
        song.Controller(1, 1920, 7, 100);
        const std::string path = test::TempPath("track.wav");
        {
            std::ofstream f(path, std::ios::binary);
            const std::vector<char> header(44, 0);
            f.write(header.data(), 44);
            f.write(reinterpret_cast<const char*>(samples.data()),
                    std::streamsize(2 * samples.size()));
        }
        TrackInfoRec& audio = song.Track(2, 1);
        audio.AudioData = new AudioTrackRec;
        audio.AudioData->FileName = path;
        audio.AudioData->HeaderSize = 44;
        audio.AudioData->NumSmpls = uint32_t(samples.size());
        audio.AudioData->Bits = 16;
        audio.AudioData->Chnls = 1;
        audio.AudioData->typ = 2;
        audio.NewVol = vol;
        return audio;
    }

    // A note of `length` ticks on track 1 and track 2 armed for recording into path.
    TrackInfoRec& ArmedSong(int length, const std::string& path) {
        host.Settings.StopAtEnd = true;
        SoundTrack(1, 0);
        song.Note(1, 0, 60, length);
        TrackInfoRec& armed = song.Track(2, 1);
        armed.AudioData = new AudioTrackRec;
        armed.AudioData->FileName = path;
        host.Settings.RecordTrack = 2;
        return armed;
    }
};

TEST_F(RenderLoopTest, StopMarkEndsThePass) {
    EightBeats();
    ASSERT_TRUE(Render());
    // Beats 0 .. 1920 are applied; nothing after the mark.
    EXPECT_EQ(Beats(), 5);
    EXPECT_EQ(frames, 4 * kBeatFrames);
}

TEST_F(RenderLoopTest, LoopCountGivesOneMorePass) {
    struct Case {
        int loops;
        bool continueToEnd;
        int wantBeats;
        int64_t wantFrames;
        std::vector<int> wantLoopsShown;
    } cases[] = {
        {2, false, 3 * 5, 3 * 4 * kBeatFrames, {1, 0}},
        // The last pass plays through the stop mark to the song's end.
        {1, true, 5 + 9, (4 + 8) * kBeatFrames, {0}},
        {0, false, 5, 4 * kBeatFrames, {}}, // a test render never loops forever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        song.Reset();
        frames = 0;
        framesAtBeat.clear();
        host.LoopsShown.clear();
        EightBeats();
        Loop(c.loops, c.continueToEnd);
        ASSERT_TRUE(Render());
        EXPECT_EQ(Beats(), c.wantBeats);
        EXPECT_EQ(frames, c.wantFrames);
        EXPECT_EQ(host.LoopsShown, c.wantLoopsShown);
        EXPECT_EQ(Song().PlayRangeStart, 0);
    }
}

// Each pass starts again at the range start with no note left from the pass before.
TEST_F(RenderLoopTest, ALoopStartsAtTheRangeStart) {
    EightBeats();
    Song().PlayRangeStart = 960;
    Loop(1, false);
    ASSERT_TRUE(Render());
    // Two passes over 960 .. 1920: two beats of frames each; the events before the range
    // start are applied without rendering.
    EXPECT_EQ(frames, 2 * 2 * kBeatFrames);
    EXPECT_EQ(Song().PlayRangeStart, 960);
}

// The built-in click sounds at every beat frame of a song without notes.
TEST_F(RenderLoopTest, MetronomeClicksAtTheBeatFrames) {
    host.Settings.StopAtEnd = true;
    host.Settings.Metronome = true;
    host.Settings.MetronomeToFile = true; // a test render takes the file's choice
    host.Settings.MetronomeVolIndex = 10;
    SoundTrack(1, 0);
    song.Controller(1, 1920, 7, 100); // beats 0 .. 1920 and nothing else sounds
    CaptureOutput();
    ASSERT_TRUE(Render());
    ASSERT_GE(out.size(), size_t(2 * 4 * kBeatFrames));
    for (int beat = 0; beat < 4; ++beat) {
        const size_t at = size_t(beat) * kBeatFrames;
        EXPECT_EQ(out[2 * at], 0) << beat; // the click starts with a zero crossing
        bool sounds = false;
        for (size_t i = at; i < at + 100; ++i)
            sounds = sounds || std::abs(out[2 * i]) > 1000;
        EXPECT_TRUE(sounds) << beat;
        for (size_t i = at - (beat ? 5000 : 0); i < at; ++i)
            ASSERT_EQ(out[2 * i], 0) << "silence before beat " << beat;
    }
}

// The fade starts at the first event at or after its tick and reaches silence after 1500 points
// of Ctr0 + 1 frames.
TEST_F(RenderLoopTest, FadeOutFromItsStartTickToSilence) {
    host.Settings.StopAtEnd = true;
    host.Settings.FadeOut = true;
    host.Settings.FadeLengthSamples = 1500 * 10;
    host.Settings.FadeStartTick = 900; // the beat at 960 starts it
    SoundTrack(1, 0);
    song.Note(1, 0, 60, 3840);
    CaptureOutput();
    ASSERT_TRUE(Render());
    const size_t start = 2 * kBeatFrames;
    ASSERT_GT(out.size(), 2 * (start + 20000));
    const int before = Loudest(start - 4000, start);
    EXPECT_GT(before, 100);
    EXPECT_LT(Loudest(start + 6000, start + 8000), before);  // falling
    EXPECT_EQ(Loudest(start + 1500 * 11, start + 20000), 0); // the curve has reached 0
}

// Every pass of a loop clicks on its first beat too (the jump back to the start is a seek, and
// beats met while seeking do not click).
TEST_F(RenderLoopTest, LoopPassesClickOnTheirFirstBeat) {
    host.Settings.Metronome = true;
    host.Settings.MetronomeToFile = true;
    host.Settings.MetronomeVolIndex = 10;
    host.Settings.StopAtEnd = true;
    SoundTrack(1, 0);
    song.Controller(1, 3840, 7, 100); // nothing sounds but the clicks
    Song().PlayRangeStop = 1920;
    Loop(2, false);
    CaptureOutput();
    ASSERT_TRUE(Render());
    EXPECT_EQ(frames, 12 * kBeatFrames);
    EXPECT_EQ(Beats(), 15);
    ASSERT_GE(out.size(), size_t(2 * 11 * kBeatFrames));
    for (int pass = 0; pass < 3; ++pass)
        for (int beat = 0; beat < 4; ++beat) {
            const size_t at = size_t(pass * 4 + beat) * kBeatFrames;
            EXPECT_GT(Loudest(at, at + 200), 1000) << "pass " << pass << " beat " << beat;
        }
}

// With the metronome's preset each beat plays a note on channel 9 that lasts at most half a
// second (the test preset loops).
TEST_F(RenderLoopTest, MetronomePresetNoteLastsHalfASecond) {
    Song().CurrentTempo = 1000000; // 60 BPM: a beat is one second
    host.Settings.StopAtEnd = true;
    host.Settings.Metronome = true;
    host.Settings.MetronomeToFile = true;
    host.Settings.MetronomeVolIndex = 10;
    host.Settings.UseSelectedMetroSound = true;
    host.Settings.MetronomePreset = preset;
    host.Settings.MetronomeNote = 60;
    SoundTrack(1, 0);
    song.Controller(1, 960, 7, 100);
    CaptureOutput();
    ASSERT_TRUE(Render());
    for (size_t beat = 0; beat < 2; ++beat) {
        const size_t at = beat * 44100;
        EXPECT_GT(Loudest(at, at + 20000), 100) << beat;
        EXPECT_EQ(Loudest(at + 24000, at + 44000), 0) << beat; // ended after half a second
    }
}

// An audio track is mixed into its channel with the track's volume and stops at its end.
TEST_F(RenderLoopTest, AudioTrackIsMixedToItsEnd) {
    std::vector<int16_t> samples(30000);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = int16_t(k % 2000);
    TrackInfoRec& audio = AudioTrack(samples, 50);
    CaptureOutput();
    ASSERT_TRUE(Render());
    ASSERT_GT(out.size(), size_t(2 * 40000));
    for (int k : {0, 1, 1999, 2001, 29999})
        EXPECT_EQ(out[size_t(2 * k)], std::nearbyint((k % 2000) * 0.5)) << k;
    for (size_t k = 30000; k < 40000; ++k)
        ASSERT_EQ(out[2 * k], 0) << k;
    EXPECT_EQ(audio.AudioData->MemFile, nullptr); // unmapped at the end
    delete audio.AudioData;
    audio.AudioData = nullptr;
}

// The master block beyond the 16-bit range is limited, not wrapped; halves round to even.
TEST_F(RenderLoopTest, TheOutputBlockIsLimitedToSixteenBits) {
    const std::vector<int16_t> samples = {32767, -32768, 20000, -16384, 3, -3, 1, 0};
    TrackInfoRec& audio = AudioTrack(samples, 150);
    CaptureOutput();
    ASSERT_TRUE(Render());
    ASSERT_GT(out.size(), 2 * samples.size());
    const int16_t expected[] = {32767, -32768, 30000, -24576, 4, -4, 2, 0};
    for (size_t k = 0; k < samples.size(); ++k) {
        EXPECT_EQ(out[2 * k], expected[k]) << k;
        EXPECT_EQ(out[2 * k + 1], expected[k]) << k; // a mono track plays on both sides
    }
    delete audio.AudioData;
    audio.AudioData = nullptr;
}

// Playing to the speakers records the armed audio track from the audio input: full buffers are
// stored when the main window is told, the rest at the end, and the sizes are patched.
TEST_F(RenderLoopTest, ArmedAudioTrackIsRecordedWhilePlaying) {
    const std::string path = test::TempPath("take.wav");
    TrackInfoRec& armed = ArmedSong(3840, path);
    NullAudioInDevice* input = nullptr;
    engine::RecordingInput() = [&]() -> std::unique_ptr<AudioInDevice> {
        auto d = std::make_unique<NullAudioInDevice>();
        input = d.get();
        return d;
    };
    std::vector<uint8_t> chunk(6000);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = uint8_t(i % 251);
    int stored = 0;
    std::mutex feeding; // reports come from the render, the speakers and the follow thread
    OnEvent = [&](const test::HostEvent& e) {
        if (e.What == test::HostEvent::Recorded) {
            EXPECT_EQ(e.A, 2);
            ++stored;
            Running()->StoreRecordedAudio();
        } else if (input && e.What != test::HostEvent::End) { // the input is gone at the end
            std::lock_guard lock(feeding);
            input->Feed(chunk.data(), chunk.size());
        }
    };
    ASSERT_TRUE(RenderTo(false, false, true));
    engine::RecordingInput() = [] { return std::make_unique<NullAudioInDevice>(); };
    OnEvent = {};

    const std::vector<uint8_t> file = test::ReadBytes(path);
    ASSERT_GT(file.size(), 44u + 2 * 44100u); // more than two full buffers
    EXPECT_GE(stored, 2);
    auto u32 = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    const uint32_t bytes = uint32_t(file.size() - 44);
    EXPECT_EQ(u32(4), bytes + 36);
    EXPECT_EQ(u32(40), bytes);
    EXPECT_EQ(bytes % chunk.size(), 0u); // whole chunks, in order
    for (size_t i = 0; i < bytes; ++i)
        ASSERT_EQ(file[44 + i], chunk[i % chunk.size()]) << i;
    EXPECT_TRUE(host.Errors().empty());
    delete armed.AudioData;
    armed.AudioData = nullptr;
}

// An input that cannot open is reported at the end; the render plays on.
TEST_F(RenderLoopTest, RecordingWithoutInputReportsAndPlaysOn) {
    struct NoInput : NullAudioInDevice {
        int Open(const AudioInFormat&, AudioPush&) override { return 2; }
    };
    const std::string path = test::TempPath("none.wav");
    TrackInfoRec& armed = ArmedSong(960, path);
    engine::RecordingInput() = [] { return std::make_unique<NoInput>(); };
    ASSERT_TRUE(RenderTo(false, false, true));
    engine::RecordingInput() = [] { return std::make_unique<NullAudioInDevice>(); };
    EXPECT_EQ(host.Errors(), std::vector<std::string>{"Could not open audio input"});
    EXPECT_GT(frames, 0);
    EXPECT_EQ(host.DoneCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    delete armed.AudioData;
    armed.AudioData = nullptr;
}

} // namespace
} // namespace tv::engine
