// Closing the main window: refusals, the order of the close, the guarded groups and the
// settings written.
#include "app/startup/shut_down.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::ScriptedUi;

// Plays the main window and keeps a diary of what the close asks of it. The steps append a short
// word to `calls` before returning their preset answer, so a test can compare the whole order in
// one expectation. The plain questions, such as ArrangementChanged and PlaylistChanged, leave no
// entry, so how often they are asked stays free.
class RecordingHost : public ShutDownHost {
public:
    bool Terminating() override { return terminating; }
    bool SoundFontEditorFreed() override { return log("editor"), editorFrees; }
    bool SaveMidiFileIfChanged() override { return log("midi"), midiSaved; }
    bool ArrangementChanged() override { return arrChanged; }
    bool HasSongWithTracks() override { return true; }
    bool SaveArr() override { return log("arr"), arrSaved; }
    bool ArrangementInUse() override { return arrInUse; }
    void SaveDefaultOptions() override { log("defaults"); }
    void StopEngines() override { log("engines"); }
    // Logged before the throw, so `calls` shows that the step was reached even when it fails;
    // ReleaseTracks does the same.
    void StopDdeServer() override {
        log("dde");
        if (ddeThrows) throw std::runtime_error("dde");
    }
    void RemoveInstanceMarker() override { log("marker"); }
    bool PlaylistChanged() override { return playlistChanged; }
    void SavePlaylist() override { log("playlist"); }
    void RemoveExtractedFiles() override { log("extracted"); }
    CloseSettings CollectSettings() override { return log("settings"), settings; }
    void ReleaseTracks() override {
        log("tracks");
        if (trackThrows) throw std::runtime_error("tracks");
    }
    void FreeBanks() override { log("banks"); }
    void FreeSong() override { log("song"); }
    void FreeMarkers() override { log("markers"); }

    void log(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> calls;
    // With these defaults nothing refuses the close. The arrangement is unchanged and in use, so
    // neither "arr" nor "defaults" is expected unless a test changes a flag.
    bool editorFrees = true, midiSaved = true, arrChanged = false, arrSaved = true;
    bool arrInUse = true, ddeThrows = false, trackThrows = false, playlistChanged = false;
    bool terminating = false;
    CloseSettings settings;
};

class ShutDown : public ::testing::Test {
protected:
    void SetUp() override {
        ini = test::TempPath("Tonvale.ini");
        // Values of an earlier run. The tests tell from them whether a close replaced a key, kept
        // it or left the file alone.
        WriteFileAtomic(ini, "[Options]\nWindow coords=1,2,3,4\n[Files]\nLast 2=/old.mid\n"
                             "[Most recent files]\nCount=1\n0=/x.mid\n");
        // The lambda holds `this`, so TearDown has to take the capture away before the fixture is
        // destroyed.
        SetLogCapture([this](const std::string& line) { debugLog.push_back(line); });
    }
    void TearDown() override { SetLogCapture(nullptr); }
    std::string Text() {
        std::string text;
        ReadWholeFile(ini, text);
        return text;
    }

    std::string ini;
    std::vector<std::string> debugLog;
    RecordingHost host;
    ScriptedUi ui;
};

TEST_F(ShutDown, XThenTheCloseBoxClosesOnTheSecondRequest) {
    // Both calls get the same variable by reference. The first refuses without asking the host
    // anything, and the flag no longer blocks the second.
    bool cannotClose = true; // X or Shift+X pressed
    EXPECT_FALSE(FormCloseQuery(cannotClose, host));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(FormCloseQuery(cannotClose, host));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"editor", "midi", "engines"}));
}

TEST_F(ShutDown, CloseQueryRefusals) {
    struct Case {
        bool editorFrees, midiSaved, arrChanged, arrSaved, arrInUse, closes;
        std::vector<std::string> calls;
    };
    // Each refusal ends the list at the step that refused, so "engines" appears only in rows that
    // close. The last row has no arrangement in use, which adds "defaults".
    const Case cases[] = {
        {false, true, false, true, true, false, {"editor"}},
        {true, false, false, true, true, false, {"editor", "midi"}},
        {true, true, true, false, true, false, {"editor", "midi", "arr"}},
        {true, true, true, true, true, true, {"editor", "midi", "arr", "engines"}},
        {true, true, false, true, false, true, {"editor", "midi", "defaults", "engines"}},
    };
    for (const Case& c : cases) {
        // A fresh host per row, because `calls` would otherwise still hold the steps of the row
        // before.
        RecordingHost h;
        h.editorFrees = c.editorFrees;
        h.midiSaved = c.midiSaved;
        h.arrChanged = c.arrChanged;
        h.arrSaved = c.arrSaved;
        h.arrInUse = c.arrInUse;
        bool cannotClose = false;
        EXPECT_EQ(FormCloseQuery(cannotClose, h), c.closes);
        EXPECT_EQ(h.calls, c.calls);
    }
}

TEST_F(ShutDown, RestartAsksNothingAndLeavesTheSettingsFileAlone) {
    // The settings file was reset for the new run: this one must not write it back.
    const std::string before = Text();
    // The query learns of the restart through the host, while FormClose gets its own flag below;
    // both have to say so.
    host.terminating = true;
    // In CloseQueryRefusals a changed arrangement leads to "arr" and an unused one to "defaults".
    // During a restart both are skipped.
    host.arrChanged = true;
    host.arrInUse = false;
    bool cannotClose = false, terminating = true;
    ASSERT_TRUE(FormCloseQuery(cannotClose, host));
    FormClose(terminating, ini, host);
    // The one entry comes from the query. FormClose adds none when its flag is already set.
    EXPECT_EQ(host.calls, std::vector<std::string>{"engines"});
    EXPECT_EQ(Text(), before);
}

TEST_F(ShutDown, CancelledArrangementSaveLeavesTheSettingsFileAlone) {
    const std::string before = Text();
    host.arrChanged = true;
    host.arrSaved = false;
    bool cannotClose = false, terminating = false;
    // FormClose may run only after the query agreed. The cancelled save makes the query return
    // false, so `terminating` stays false as well.
    if (FormCloseQuery(cannotClose, host)) FormClose(terminating, ini, host);
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(terminating);
}

// An exception ends its own group but not the close. "dde" throws, so marker, playlist and
// extracted are skipped, yet the settings are still collected. "tracks" throws, yet banks, song
// and markers are still freed.
TEST_F(ShutDown, CloseRunsOnceInOrderAndSurvivesFailingGroups) {
    host.ddeThrows = true;
    host.trackThrows = true;
    host.playlistChanged = true;
    bool terminating = false;
    FormClose(terminating, ini, host);
    EXPECT_TRUE(terminating);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"dde", "settings", "tracks", "banks", "song", "markers"}));
    EXPECT_TRUE(ui.shown.empty()); // the failing group ended before the play-list question
    // A failed group leaves two lines, its number and then the exception's text. Group 2, the
    // settings, succeeded and so leaves none.
    EXPECT_EQ(debugLog, (std::vector<std::string>{">> FormClose", "FormClose 1 X", "dde",
                                                  "FormClose 3 X!", "tracks", "<< FormClose"}));
    host.calls.clear();
    // The first call set `terminating`, and that flag turns a second close into a no-op.
    FormClose(terminating, ini, host);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ShutDown, PlaylistQuestionAndUnwritableSettings) {
    host.playlistChanged = true;
    // The answer must be queued before FormClose runs, since the question comes up inside it.
    ui.Answer({mrYes});
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini); // cannot be read or written as a file
    bool terminating = false;
    FormClose(terminating, ini, host);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Save the playlist?"});
    // "settings" is missing because the settings group fails before it asks the host for them. The
    // groups on either side of it run in full.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dde", "marker", "playlist", "extracted",
                                                    "tracks", "banks", "song", "markers"}));
    EXPECT_NE(std::find(debugLog.begin(), debugLog.end(), "FormClose 2 X!"), debugLog.end());
}

TEST_F(ShutDown, SettingsWrittenAtClose) {
    CloseSettings& s = host.settings;
    s.ScreenScale = 1.5f;
    // Positions are stored divided by the screen scale and rounded: 15 / 1.5 = 10, 30 / 1.5 = 20,
    // 1500 / 1.5 = 1000 and 901 / 1.5 = 600.67, which becomes 601.
    s.Top = 15, s.Left = 30, s.Width = 1500, s.Height = 901;
    s.MidiFileName = ini; // any existing file
    // The volumes are written as whole percentages, 0.755 as 76 and 1.0 as 100; "Left Volume 2"
    // keeps the exact fraction.
    s.SynthRack = CloseSettings::Rack{true, 0.755, 1.0, 2};
    // The leading flag is inverted in the file: false here gives "1;10;20", true below gives
    // "0;5;6". Entry 1 is left unset, so "Track edit" gets no key.
    s.Floating[0] = ToolWindowPlace{false, 10, 20};
    s.Floating[2] = ToolWindowPlace{true, 5, 6};
    // The first two entries are menu items, not files. They are left out, and numbering starts at
    // 0 with "/a.mid", which gives a count of 4 - 2 = 2.
    s.MostRecentItems = std::vector<std::string>{"Clear list", "-", "/a.mid", "/b.t2arr"};
    // The height is scaled like the window: 69 / 1.5 = 46.
    s.MiniPianoroll = CloseSettings::MiniAllNotes{true, 69, false};
    s.UserMixerValues = std::array<int, 5>{1, 2, 3, 4, 5};
    s.NewColors = true;
    // Written as lower-case hex without padding, so 0x10 becomes "10".
    s.TrackColors = {0xff, 0x10, 0xabcdef};
    ui.Answer({mrYes});
    bool terminating = false;
    FormClose(terminating, ini, host);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Do you want to save this color set?"});
    MemIniFile f(ini);
    EXPECT_EQ(f.ReadString("Options", "Window coords"), "10,20,1000,601");
    EXPECT_EQ(f.ReadString("Options", "Window state"), "0");
    EXPECT_EQ(f.ReadString("Options", "Left Volume"), "76");
    EXPECT_EQ(f.ReadString("Options", "Right Volume"), "100");
    EXPECT_EQ(f.ReadFloat("Options", "Left Volume 2", 0), 0.755);
    EXPECT_EQ(f.ReadString("Options", "Current synth page"), "2");
    EXPECT_EQ(f.ReadString("Floating tabs", "Synth"), "1;10;20");
    EXPECT_EQ(f.ReadString("Floating tabs", "VU meters"), "0;5;6");
    EXPECT_FALSE(f.ValueExists("Floating tabs", "Track edit"));
    EXPECT_EQ(f.ReadString("Files", "Last 2"), ini);
    EXPECT_EQ(f.ReadSection("Most recent files"), (std::vector<std::string>{"Count", "0", "1"}));
    EXPECT_EQ(f.ReadString("Most recent files", "Count"), "2");
    EXPECT_EQ(f.ReadString("Most recent files", "1"), "/b.t2arr");
    EXPECT_EQ(f.ReadString("Track Colors", "All new"), "ff,10,abcdef");
    EXPECT_EQ(f.ReadString("Options", "Mini Pianoroll Height"), "46");
    EXPECT_EQ(f.ReadString("Options", "User mixer values"), "1|2|3|4|5");
}

TEST_F(ShutDown, MinimizedPreviewAndEmptyRecentList) {
    CloseSettings& s = host.settings;
    s.WindowState = 1;
    // Present but empty, unlike a list that was not set. The count is still the size less two,
    // hence -2, and the old entry 0 disappears.
    s.MostRecentItems.emplace();
    s.MidiFileName = ini;
    // While a preview plays, the song name is not stored although the file exists, so "Last 2"
    // keeps its old value.
    s.PreviewPlaying = true;
    s.NewColors = true;
    ui.Answer({mrNo});
    bool terminating = false;
    FormClose(terminating, ini, host);
    MemIniFile f(ini);
    EXPECT_EQ(f.ReadString("Options", "Window state"), "0");
    // The coordinates from SetUp survive: a minimized window's position is not written, and its
    // state is stored as 0.
    EXPECT_EQ(f.ReadString("Options", "Window coords"), "1,2,3,4");
    EXPECT_EQ(f.ReadString("Files", "Last 2"), "/old.mid");
    EXPECT_EQ(f.ReadSection("Most recent files"), std::vector<std::string>{"Count"});
    EXPECT_EQ(f.ReadString("Most recent files", "Count"), "-2");
    EXPECT_FALSE(f.SectionExists("Track Colors"));
    // Keys of windows that do not exist keep their values.
    for (const char* key : {"Hide Mixer Panel", "Show mini pianoroll", "Left Volume 2",
                            "Current page", "User mixer values", "Assign To All"})
        EXPECT_FALSE(f.ValueExists("Options", key)) << key;
}

} // namespace
} // namespace tv
