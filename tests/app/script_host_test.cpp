// The script API in the program: a script's render through the main window reaches the encoder
// at the bit rate it asked for, an existing output is skipped without a render, and a script
// that saves the open file has the run's end reopen it.

// The interpreter's headers use "slots" as a name: they come before Qt's.
#include "options/script/api_registration.h"
#include "tests/script/script_fixture.h"

#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/hosts/script_host.h"
#include "core/song.h"
#include "engine/output/encoder_outputs.h"
#include "engine/output/render_files.h"
#include "options/script_song_state.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

// Runs Pascal-like scripts against the started program. The members are declared in order of
// dependence: context is built from run and host, and engine is registered with context, so
// destruction in reverse order removes each user before what it uses.
class ScriptApiProgram : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked here before
        // the program is started.
        if (IsSkipped()) return;
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        host = std::make_unique<AppScriptHost>(*main);
        context = std::make_unique<ScriptApiContext>(ScriptApiContext{run, main->Doc, *host});
        // Registration has to precede the first compile, or the script's API names would be
        // unknown.
        RegisterScriptApi(engine, *context);
    }
    // Returns the compile or run error's message, or an empty string on success. A script that
    // fails to compile is not run.
    std::string RunScript(const std::string& body, const std::string& locals = "") {
        if (auto e = engine.compile(mainUnit(body, locals))) return e->message;
        if (auto e = engine.run("Main")) return e->message;
        return "";
    }

    script::ScriptRunState run;
    std::unique_ptr<AppScriptHost> host;
    std::unique_ptr<ScriptApiContext> context;
    script::Engine engine;
};

TEST_F(ScriptApiProgram, WriteAudioFileMp3At192) {
    if (!engine::EncoderAvailable(engine::ofMp3) || !HaveTool("ffprobe"))
        GTEST_SKIP() << "libmp3lame or ffprobe missing";
    // The real engine replaces the fixture's fake render here, because ffprobe needs an actual MP3
    // to measure.
    ws->RenderFactory = EngineRenderFactory();
    ws->Startup.HaveLameDll = true;
    const std::string dir = TempPath("script-audio");
    // The last argument is added to the song's name, giving song-A.mp3 in the folder passed.
    ASSERT_EQ(RunScript("WriteAudioFile(fMP3, fBR192, False, '" + dir + "', '-A');"), "");
    const std::string out = dir + "/song-A.mp3";
    ASSERT_TRUE(std::filesystem::exists(out));
    // The script call returns only with the render over, so the file can be measured at once.
    EXPECT_FALSE(main->RenderRunning());
    // ffprobe reports bits per second, so fBR192 must read back as 192000.
    EXPECT_EQ(test::Run("ffprobe -v error -select_streams a:0 -show_entries stream=bit_rate "
                        "-of csv=p=0 '" +
                        out + "'"),
              "192000\n");
}

TEST_F(ScriptApiProgram, ExecuteSkipsAnExistingFileWithoutRendering) {
    const std::string dir = TempPath("script-skip");
    std::filesystem::create_directories(dir);
    // One byte under the name the output would get is enough: the skip goes by the file's
    // existence, not its contents.
    std::ofstream(dir + "/song.wav") << "x";
    // The counter is static and may hold renders from earlier tests, so only its difference
    // counts.
    const int before = FakeRender::created;
    ASSERT_EQ(RunScript("a.SkipConverted := True; a.Folder := '" + dir + "'; a.Execute;",
                        "var a: RAudioData;\n"),
              "");
    EXPECT_EQ(FakeRender::created, before);
    EXPECT_TRUE(ws->Output.NoVoiceLimit); // set by the record's creation
    EXPECT_EQ(ws->Output.FileTags.TagProducer, "Tonvale2");
}

TEST_F(ScriptApiProgram, SavingTheOpenFileHasTheRunsEndReopenIt) {
    // Sets the velocity of each note to 33 and saves over the open song. If the read fails, Exit
    // leaves before SaveMidiFile and the flag checked below stays unset. GetFirstEvent guards the
    // repeat loop, which would otherwise run once on an empty track.
    ASSERT_EQ(RunScript("if ReadMidiFile('" + song +
                            "') <> 0 then Exit;\n"
                            "for t := 1 to GetNumTracks do begin\n"
                            "  if m.GetFirstEvent(t, 0) > 0 then repeat\n"
                            "    if m.IsNote then m.Velocity := 33;\n"
                            "  until not m.GetNextEvent;\n"
                            "  m.UpdateTrack;\n"
                            "end;\nSaveMidiFile;",
                        "var m: RMidiData; t: Integer;\n"),
              "");
    EXPECT_TRUE(run.ScriptSavedMainFile);
    ScriptRunEndHooks hooks;
    hooks.ReopenMainFile = [this] { main->OpenFile(true, false); };
    // The script changed its own RMidiData and the file, so the new velocities reach Song()
    // through this reopening.
    RestoreMainSongAfterScript(run, main->Doc, hooks);
    int notes = 0;
    // Tracks are numbered from 1, so the loop includes NumTracks itself.
    for (int t = 1; t <= Song().NumTracks; ++t)
        for (const TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data)
            if (ev.Ctrl == kNoteOn) {
                ++notes;
                EXPECT_EQ(ev.Vel, 33);
            }
    // The count keeps the velocity check from passing on a song with no notes.
    EXPECT_EQ(notes, 4);
}

} // namespace
} // namespace tv::test
