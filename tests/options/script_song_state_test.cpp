// The main song while a script reads MIDI files of its own: put aside once per run, and back
// at the run's end (reopened instead when the script saved it).
#include "options/script_song_state.h"

#include "core/song.h"
#include "core/song_document.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Works on the global song, with hooks that only write down their calls, so a test can check which
// of them ran and in what order.
struct ScriptSongState : ::testing::Test {
    SongGlobals& song = Song();
    SongDocument doc;
    script::ScriptRunState state;
    std::vector<std::string> calls;
    ScriptRunEndHooks hooks;

    void SetUp() override {
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        song.MidiIO = std::make_unique<TMidiIO>();
        song.MidiIO->Filename = "/songs/main.mid";
        song.NumMidiTracks = 2;
        song.NumTracks = 3;
        song.CurrentTempo = 400000;
        for (int t = 1; t <= 3; ++t) {
            song.TrackInfo[size_t(t)].TrName = "Main " + std::to_string(t);
            // Track t gets 10 * t events (10, 20, 30), so a track restored into the wrong place
            // shows up by its size.
            song.TrackInfo[size_t(t)].Data.resize(size_t(t) * 10);
        }
        doc.MidiFileName = "/songs/main.mid";
        doc.ArrFileName = "/songs/main.tvarr";
        hooks.ClearEventIndex = [this] { calls.push_back("clear index"); };
        hooks.ReopenMainFile = [this] { calls.push_back("reopen " + doc.MidiFileName); };
        hooks.RefreshMainView = [this] { calls.push_back("refresh"); };
    }
    void TearDown() override {
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        song.NumTracks = song.NumMidiTracks = 0;
        song.MidiIO.reset();
    }
    // What a script's own file leaves in the table: five tracks with events.
    void ScriptReadsItsFile() {
        // The save has to come first: the lines below overwrite the track table, the tempo and the
        // file name it must keep.
        SaveMainSongForScript(state, doc);
        song.NumMidiTracks = song.NumTracks = 5;
        song.CurrentTempo = 600000;
        for (int t = 1; t <= 5; ++t) {
            song.TrackInfo[size_t(t)].TrName = "Script";
            song.TrackInfo[size_t(t)].Data.resize(7);
        }
        doc.MidiFileName = "/other/script.mid";
    }
};

TEST_F(ScriptSongState, ScriptEditorSavesOnceAndRestoresTheMainSong) {
    ScriptReadsItsFile();
    EXPECT_TRUE(state.ScriptMidiLoaded);
    ASSERT_TRUE(state.ScriptMidiIO);
    EXPECT_EQ(state.ScriptMidiIO->DoSplitTracks, 14);
    // The save itself empties the arrangement name, as nothing else in the helper touches it.
    EXPECT_TRUE(doc.ArrFileName.empty());
    // By now the table holds the script's five tracks, so a repeated save would replace the three
    // of the main song.
    SaveMainSongForScript(state, doc); // a second file of the same run saves nothing more
    EXPECT_EQ(state.Saved.Tracks.size(), 3u);
    // Saved.Tracks counts from 0, so element 2 is track 3.
    EXPECT_EQ(state.Saved.Tracks[2].TrName, "Main 3");

    RestoreMainSongAfterScript(state, doc, hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear index", "refresh"}));
    EXPECT_FALSE(state.ScriptMidiIO);
    EXPECT_EQ(doc.MidiFileName, "/songs/main.mid");
    EXPECT_EQ(doc.ArrFileName, "/songs/main.tvarr");
    EXPECT_EQ(song.NumMidiTracks, 2);
    EXPECT_EQ(song.NumTracks, 3);
    EXPECT_EQ(song.CurrentTempo, 400000);
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(song.TrackInfo[size_t(t)].TrName, "Main " + std::to_string(t));
        EXPECT_EQ(song.TrackInfo[size_t(t)].Data.size(), size_t(t) * 10);
    }
    // The script's tracks beyond the main song's leave no events behind.
    EXPECT_TRUE(song.TrackInfo[4].Data.empty());
    EXPECT_TRUE(song.TrackInfo[5].Data.empty());
}

// When the script has saved the main file, the copy put aside may be out of date, so the file is
// read again between clearing the index and the refresh.
TEST_F(ScriptSongState, ScriptEditorReopensTheMainFileTheScriptSaved) {
    ScriptReadsItsFile();
    state.ScriptSavedMainFile = true;
    RestoreMainSongAfterScript(state, doc, hooks);
    // The hook reads doc.MidiFileName when it is called. Seeing "/songs/main.mid" and not
    // "/other/script.mid" proves that the name is put back before the reopen.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"clear index", "reopen /songs/main.mid", "refresh"}));
    EXPECT_EQ(doc.ArrFileName, "/songs/main.tvarr");
}

TEST_F(ScriptSongState, ScriptEditorRunWithoutOwnFileLeavesTheSong) {
    // A run that saved nothing has nothing to restore: the event index is not cleared, the tracks
    // keep their events, and only the refresh is called.
    state.BeginRun();
    RestoreMainSongAfterScript(state, doc, hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh"}));
    EXPECT_EQ(song.NumTracks, 3);
    EXPECT_EQ(song.TrackInfo[2].Data.size(), 20u);
    EXPECT_EQ(doc.ArrFileName, "/songs/main.tvarr");
}

} // namespace
} // namespace tv
