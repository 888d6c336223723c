// Script renders: the request made for every format and bit-rate value, output names,
// RAudioData's settings, skipping existing files, the wait, WriteAudioFile's arguments and
// the encoder formats asked for on demand.
#include "options/script/api_audio_data.h"
#include "tests/script_api/script_api_fixture.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

// MakeRenderRequest needs no script or host, so this is a plain TEST. For the formats that take a
// rate, values from 64 up are the rate itself with preset 0. Smaller ones select a preset and
// leave the rate at 128: the preset is the value plus 1, so 3 gives 4, up to the limit of 5, and
// -1 gives 2.
TEST(ScriptApiRender, RequestForEveryFormatAndBitRate) {
    struct Case {
        int format, bitRate, wantRate, wantPreset;
    } cases[] = {
        {0, 192, 128, 0}, {0, 3, 128, 0}, // WAV takes no rate
        {3, 192, 128, 0}, {4, 2, 128, 0}, // nor do FLAC and APE
        {1, 192, 192, 0}, {1, 64, 64, 0},  {1, 320, 320, 0}, {1, -1, 128, 2},
        {1, 0, 128, 1},   {1, 1, 128, 2},  {1, 2, 128, 3},   {1, 3, 128, 4},
        {1, 4, 128, 5},   {1, 63, 128, 5}, // presets stop at 5
        {2, 96, 96, 0},   {2, 4, 128, 5},  {5, 256, 256, 0}, {5, 0, 128, 1},
        {6, 128, 128, 0}, {6, -1, 128, 2},
    };
    for (const Case& c : cases) {
        const ScriptRenderRequest r = MakeRenderRequest(c.format, c.bitRate);
        EXPECT_EQ(r.OutputFormat, c.format);
        EXPECT_EQ(r.BitRate, c.wantRate) << c.format << " " << c.bitRate;
        EXPECT_EQ(r.VBRPreset, c.wantPreset) << c.format << " " << c.bitRate;
    }
}

// The output sits beside the MIDI file unless a folder is given, and the added text goes between
// the name and the new extension. Just the last extension is replaced, so a.b.mid becomes a.b.ogg.
TEST(ScriptApiRender, OutputNames) {
    struct Case {
        const char* midi;
        const char* folder;
        const char* add;
        int format;
        const char* name;
    } cases[] = {
        {"/m/song.mid", "", "-A", 1, "/m/song-A.mp3"},
        {"/m/song.mid", "/out/audio", "", 0, "/out/audio/song.wav"},
        {"/m/song.kar", "/out", "_x", 3, "/out/song_x.flac"},
        {"/m/a.b.mid", "", "", 2, "/m/a.b.ogg"},
        {"/m/song.mid", "", "", 4, "/m/song.ape"},
        {"/m/song.mid", "", "", 5, "/m/song.wma"},
        {"/m/song.mid", "", "", 6, "/m/song.m4a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioOutputName(c.midi, c.folder, c.add, c.format), c.name) << c.midi;
}

// These tests drive the host through scripts. The requests it received are in renders, the pauses
// in waits, and the encoders it claims to have in encoders, indexed by format number.
class ScriptApiAudio : public ScriptApiTest {};

TEST_F(ScriptApiAudio, RecordSettingsAndTheirRanges) {
    // the values of the bit-rate constants only
    ASSERT_EQ(Run("Log(a.BitRate); a.BitRate := 100; Log(a.BitRate); a.BitRate := 4;"
                  "Log(a.BitRate); a.BitRate := -2; Log(a.BitRate); a.BitRate := 320;"
                  "Log(a.BitRate); a.Format := 9; Log(a.Format); a.Format := 6; Log(a.Format);"
                  "a.Format := -1; Log(a.Format); Log(a.TagProducer); a.NormalizeAudio := True;"
                  "a.TagGenre := 'Pop/Rock';",
                  "var a: RAudioData;\n"),
              "");
    // The two fields treat bad values differently. BitRate keeps its last good value: 100 leaves
    // 128 and -2 leaves 4. Format falls back to 0, even from the valid 6 set just before the -1.
    EXPECT_EQ(log, (Lines{"128", "128", "4", "4", "320", "0", "6", "0", "Tonvale2"}));
    // The script never sets this one; it is switched on by using RAudioData.
    EXPECT_TRUE(host.settings[ScriptAudioSetting::NoVoiceLimit]);
    EXPECT_TRUE(host.settings[ScriptAudioSetting::NormalizeMaxPeak]);
    EXPECT_EQ(host.tags[ScriptAudioTag::Genre], "Pop/Rock");
}

TEST_F(ScriptApiAudio, ExecuteRendersAndWaitsInShortRounds) {
    const std::string dir = TempPath("exec");
    doc.MidiFileName = dir + "/song.mid";
    // The render needs three rounds to finish, and the three waits of 5 below show that Execute
    // returns only after it is done.
    host.renderRounds = 3;
    ASSERT_EQ(Run("a.Format := 1; a.BitRate := fBR192; a.FileNameAdd := '-A';"
                  "a.Folder := '" +
                      dir + "/audio'; Log(a.Execute);",
                  "var a: RAudioData;\n"),
              "");
    ASSERT_EQ(host.renders.size(), 1u);
    EXPECT_EQ(host.renders[0].AudioFileName, dir + "/audio/song-A.mp3");
    EXPECT_EQ(host.renders[0].BitRate, 192);
    EXPECT_EQ(host.waits, (std::vector<int>{5, 5, 5}));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/audio")); // made for the render
}

TEST_F(ScriptApiAudio, SkipConvertedWithAnExistingFileReturnsAtOnce) {
    const std::string dir = TempPath("skip");
    std::filesystem::create_directories(dir);
    // WAV is the default format, so this is the very name Execute would write. The content does
    // not matter, as the file merely has to exist.
    std::ofstream(dir + "/song.wav") << "x";
    doc.MidiFileName = dir + "/song.mid";
    ASSERT_EQ(Run("a.SkipConverted := True; a.Execute; a.SkipConverted := False; a.Execute;",
                  "var a: RAudioData;\n"),
              "");
    EXPECT_EQ(host.renders.size(), 1u); // only the second
}

TEST_F(ScriptApiAudio, PendingIteratorChangesReachTheRenderSorted) {
    Track1({NoteEv(0, 0, 60, 100, 10), NoteEv(10, 0, 61, 100, 10)});
    // The script leaves out UpdateTrack on purpose, so Execute itself has to apply the pending
    // changes. The note 61 moves to 0 and the note 60 to 20, which swaps their order.
    ASSERT_EQ(Run("m.GetFirstEvent(1, 1); m.AbsTickTime := 0; m.GetFirstEvent(1, 0);"
                  "m.AbsTickTime := 20; a.Execute;",
                  "var m: RMidiData; a: RAudioData;\n"),
              "");
    ASSERT_EQ(host.renders.size(), 1u);
    EXPECT_EQ(T(1).Data[0].Note, 61); // re-sorted before the render
    EXPECT_EQ(T(1).Data[1].When, 20);
    EXPECT_EQ(T(1).Data[1].Note, 60);
}

TEST_F(ScriptApiAudio, WriteAudioFileArguments) {
    const std::string dir = TempPath("write");
    doc.MidiFileName = dir + "/song.mid";
    // Without an MP3 encoder fMP3 would evaluate to -1, and the third call would render nothing.
    host.encoders[1] = true;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/song.wav") << "x";
    // The arguments are format, bit rate, normalising, folder, added text and skipping. Skipping
    // is on by default, so the first call stops at the existing song.wav. In the third call the
    // numbers given for folder and added text are ignored, and the name comes from the MIDI file.
    // The format -1 does nothing and is no error.
    ASSERT_EQ(Run("WriteAudioFile(fWAV);" // exists: skipped
                  "WriteAudioFile(fWAV, fBR192, True, '" +
                  dir +
                  "', '-B', False);"
                  "WriteAudioFile(fMP3, fBRVarHigh, False, 5, 6);" // not strings
                  "WriteAudioFile(-1);"),
              "");
    ASSERT_EQ(host.renders.size(), 2u);
    EXPECT_EQ(host.renders[0].AudioFileName, dir + "/song-B.wav");
    EXPECT_EQ(host.renders[1].AudioFileName, dir + "/song.mp3");
    // fBRVarHigh is 3, which MakeRenderRequest turns into preset 4.
    EXPECT_EQ(host.renders[1].VBRPreset, 4);
    EXPECT_FALSE(host.settings[ScriptAudioSetting::NormalizeMaxPeak]);
    EXPECT_NE(Run("WriteAudioFile(0, 1, True, '', '', True, 7);"), "");
}

TEST_F(ScriptApiAudio, MissingEncoderWarnsOnceThenStaysMinusOne) {
    host.encoders[3] = true;
    // An encoder is looked for when a script first uses its constant. fMP3 appears three times
    // here, once in lower case, but warns once. Its value of -1 makes WriteAudioFile render
    // nothing, so a script can go on without the encoder.
    ASSERT_EQ(Run("Log(fMP3); WriteAudioFile(fMP3, fBR192); Log(fmp3); Log(fFLAC); Log(fOGG);"),
              "");
    EXPECT_EQ(log, (Lines{"-1", "-1", "3", "-1"}));
    ASSERT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(host.warnings[0],
              "You lack the MP3 library file libmp3lame.so.0. Cannot convert to MP3.");
    EXPECT_EQ(host.warnings[1], "You lack some OGG library files. Cannot convert to OGG.");
    EXPECT_TRUE(host.renders.empty());
    host.encoders[1] = true; // settled for the program run
    ASSERT_EQ(Run("Log(fMP3);"), "");
    // The answer from the first lookup is kept across runs, so the encoder that has since appeared
    // changes neither the value nor the number of warnings.
    EXPECT_EQ(log, (Lines{"-1"}));
    EXPECT_EQ(host.warnings.size(), 2u);
}

} // namespace
} // namespace tv::test
