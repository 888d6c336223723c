// Binding WAV files to audio tracks: the file name, a new recording's record, the sample-rate
// question, unusable files, and the record read again after a recording.
#include "core/song.h"
#include "player/audio_track_binding.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/silent_wav.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

class AudioTrackBindingTest : public testing::Test {
protected:
    void SetUp() override {
        for (int t = 1; t <= 3; ++t)
            DefaultTrack(t);
        Song().NumTracks = 3;
    }
    void TearDown() override {
        for (int t = 1; t <= 3; ++t) {
            FreeAudio(t);
            DefaultTrack(t);
        }
        Song().NumTracks = 0;
    }
    static void FreeAudio(int t) {
        delete Song().TrackInfo[size_t(t)].AudioData;
        Song().TrackInfo[size_t(t)].AudioData = nullptr;
    }
    static TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
    test::ScriptedUi ui;
    int armed = 0;
    int rate = 44100;
};

TEST_F(AudioTrackBindingTest, FileNameGetsWavUnlessItHasIt) {
    const struct {
        const char* name;
        const char* bound;
    } cases[] = {
        {"take", "take.wav"},
        {"take.mp3", "take.mp3.wav"},
        {"take.wav", "take.wav"},
        {"Take.WAV", "Take.WAV"},
        {"my.take.wav.bak", "my.take.wav.bak.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioTrackFileName(c.name), c.bound) << c.name;
}

TEST_F(AudioTrackBindingTest, NewNameIsARecordingArmedWhenNothingIsArmed) {
    const std::string name = test::TempPath("take.mp3");
    ASSERT_TRUE(BindAudioTrack(2, name, false, true, armed, rate));
    const AudioTrackRec* a = T(2).AudioData;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FileName, name + ".wav");
    EXPECT_EQ(T(2).TrName, "take.mp3.wav");
    EXPECT_EQ(a->SampleRate, 44100);
    EXPECT_EQ(a->Bits, 16);
    EXPECT_EQ(a->Chnls, 2);
    EXPECT_EQ(a->typ, 3);
    EXPECT_EQ(a->NumSmpls, 0);
    EXPECT_EQ(a->HeaderSize, 44); // the header a recording writes
    EXPECT_EQ(armed, 2);
    EXPECT_TRUE(ui.shown.empty());

    // Another new recording does not take the arm from the armed track.
    ASSERT_TRUE(BindAudioTrack(3, test::TempPath("second"), false, true, armed, rate));
    EXPECT_EQ(armed, 2);
}

TEST_F(AudioTrackBindingTest, OtherRateAsksToChangeTheEngineRate) {
    const std::string wav = test::TempPath("in48.wav");
    test::WriteSilentWav(wav, 48000, 2, 16, 4800);
    const std::string question = "The audio file has a sample rate (48000) different from the "
                                 "current arrangement rate (44100).\nDo you want to change the "
                                 "arrangement rate?";
    // No: the file is not used, with the error box.
    ui.Answer({mrNo});
    EXPECT_FALSE(BindAudioTrack(1, wav, false, false, armed, rate));
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{question, "Could not use audio file - unknow format"}));
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(ui.shown[1].type, DlgType::Error);
    EXPECT_EQ(T(1).AudioData, nullptr);
    EXPECT_EQ(rate, 44100);

    // Yes: the engine takes the file's rate.
    ui.shown.clear();
    ui.Answer({mrYes});
    ASSERT_TRUE(BindAudioTrack(1, wav, false, false, armed, rate));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(rate, 48000);
    ASSERT_NE(T(1).AudioData, nullptr);
    EXPECT_EQ(T(1).AudioData->NumSmpls, 4800);
    EXPECT_EQ(T(1).AudioData->SampleRate, 48000);
    EXPECT_TRUE(T(1).AudioData->Active);
    EXPECT_EQ(T(1).TrName, "in48.wav");
    EXPECT_EQ(armed, 0);
}

TEST_F(AudioTrackBindingTest, UnusableFileIsRefused) {
    const std::string text = test::TempPath("text.wav");
    std::ofstream(text) << "not a wave file";
    const std::string int32 = test::TempPath("mono32.wav");
    test::WriteSilentWav(int32, 44100, 1, 32,
                         10); // 32-bit integer samples: the render cannot mix them
    for (const std::string& file : {text, int32}) {
        for (const bool quiet : {false, true}) {
            ui.shown.clear();
            EXPECT_FALSE(BindAudioTrack(1, file, quiet, true, armed, rate));
            EXPECT_EQ(T(1).AudioData, nullptr);
            EXPECT_EQ(ui.Texts(),
                      quiet ? std::vector<std::string>{}
                            : std::vector<std::string>{"Could not use audio file - unknow format"});
        }
    }
    // ArmNew arms before the file is looked at; the caller drops the track and the arm.
    EXPECT_EQ(armed, 1);
    EXPECT_FALSE(BindAudioTrack(4, text, false, false, armed, rate)); // beyond NumTracks
    EXPECT_FALSE(BindAudioTrack(1, "", false, false, armed, rate));
}

// After a recording the record describes the file written, not the placeholder.
TEST_F(AudioTrackBindingTest, RecordIsReadAgainFromTheRecordedFile) {
    const std::string wav = test::TempPath("rec.wav");
    ASSERT_TRUE(BindAudioTrack(1, wav, false, true, armed, rate));
    EXPECT_FALSE(RereadAudioTrack(1)); // nothing recorded yet: unchanged
    EXPECT_EQ(T(1).AudioData->NumSmpls, 0);
    test::WriteSilentWav(wav, 44100, 2, 16, 12345);
    ASSERT_TRUE(RereadAudioTrack(1));
    EXPECT_EQ(T(1).AudioData->HeaderSize, 44);
    EXPECT_EQ(T(1).AudioData->NumSmpls, 12345);
    EXPECT_TRUE(T(1).AudioData->Active);
    EXPECT_FALSE(RereadAudioTrack(2)); // no audio track
}

} // namespace
} // namespace tv
