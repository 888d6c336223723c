// Opening songs through the open dialog, a damaged song, the change flags and track focus,
// and shut-down: the render stopped, [Files] "Last 2" written, the first close refused after X.
#include "app_fixture.h"

#include "core/song.h"
#include "platform/ini_file.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace tv::test {
namespace {

// The tests share one three-track MIDI file, made before the program starts so that it can be
// passed as a start argument or named inside an arrangement.
class Songs : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        first = MakeThreeTrackSong(TempPath("first.mid"));
    }
    std::string first;
};

TEST_F(Songs, OpenDialogOpensAnotherSong) {
    StartProgram({first});
    // The song may still be loading when StartProgram returns, so the tests wait for its tracks
    // before touching the grid or the document.
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    const std::string second = CsvMidi("0, 0, Header, 0, 1, 96\n1, 0, Start_track\n"
                                       "1, 0, Title_t, \"Solo\"\n1, 0, Program_c, 2, 40\n"
                                       "1, 0, Note_on_c, 2, 64, 90\n1, 96, Note_off_c, 2, 64, 0\n"
                                       "1, 96, End_track\n0, 0, End_of_file\n",
                                       TempPath("second.mid"));
    // The recording dialog answers from this queue, so the choice must be there before the click.
    // One entry serves one dialog.
    dialogs.opens.push_back(OpenSongChoice{second, true});
    main->btnOpenDlg->click();
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    // The dialog is offered the song that is open at the time.
    EXPECT_EQ(dialogs.openRequests[0], "Open Midi or Arrangement|" + first);
    EXPECT_EQ(main->Doc.MidiFileName, second);
    // A single-track file is split: its meta events, then the channel's track.
    EXPECT_EQ(Song().NumTracks, 2);
    EXPECT_EQ(main->TrackInfoGrid->rowCount(), 2);
    EXPECT_EQ(main->TrackInfoGrid->CellText(2, colChannel).toStdString(), "2");
    // Rows count from 1 and row 1 holds the meta events, so the notes are in row 2. Program 40 is
    // shown padded to three digits.
    EXPECT_EQ(main->TrackInfoGrid->CellText(2, colProgram).toStdString(), "040=Violin");
    EXPECT_EQ(main->TrackInfoGrid->CellText(2, colSoundFile).toStdString(), "TimGM6mb.sf2");
    EXPECT_NE(main->windowTitle().toStdString().find("second.mid"), std::string::npos);

    // A cancelled dialog changes nothing.
    main->OpenMidiFile1->trigger();
    EXPECT_EQ(main->Doc.MidiFileName, second);
    EXPECT_EQ(Song().NumTracks, 2);
}

// A file that cannot be read as a song says so in one box that names it and why; the open
// song stays open, unchanged.
TEST_F(Songs, DamagedSongSaysWhyOnceAndKeepsTheOpenSong) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    const std::string title = main->windowTitle().toStdString();
    struct Case {
        const char* file;
        const char* bytes;
        const char* reason;
    };
    // The cases fail at different depths: no known header at all, a MIDI signature with nonsense
    // after it, and a RIFF container of another kind. The bytes are written as a C string, which
    // ends at the first zero, so the RIFF size is made of non-zero bytes.
    for (const Case& c : {Case{"notes.mid", "Remember to buy milk\n", "it is not a MIDI file"},
                          Case{"bad.mid", "MThd this is not a song", "its MIDI header is damaged"},
                          Case{"riff.mid", "RIFF\x10\x20\x30\x40WAVEfmt ",
                               "it is a RIFF file without MIDI data"}}) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so that comparing the whole list proves there was exactly one
        // box.
        ui.shown.clear();
        std::ofstream(TempPath(c.file)) << c.bytes;
        dialogs.opens.push_back(OpenSongChoice{TempPath(c.file), true});
        QTest::mouseClick(main->btnOpenDlg, Qt::LeftButton);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not open " + TempPath(c.file) + ": " +
                                                       c.reason + "."});
        EXPECT_EQ(main->Doc.MidiFileName, first);
        EXPECT_EQ(Song().NumTracks, 4);
        EXPECT_EQ(main->TrackInfoGrid->rowCount(), 4);
        EXPECT_EQ(main->windowTitle().toStdString(), title);
        EXPECT_FALSE(main->Doc.ArrChanged);
    }
}

TEST_F(Songs, ChangeFlagsAndFocus) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(main->GetFocusedTrack(), 2); // the first track with notes
    main->TrackInfoGrid->SetCurrentGridRow(4);
    EXPECT_EQ(main->GetFocusedTrack(), 4);
    EXPECT_EQ(main->GetSelectedTrack(), 4);
    EXPECT_EQ(main->GetTrackForRow(3), 3);

    // While a file is loading, both change calls must leave their flags alone; otherwise a song
    // just opened would already count as edited.
    main->Doc.FileLoading = true;
    main->ArrHasChanged(true);
    main->MidiHasChanged(true);
    EXPECT_FALSE(main->Doc.ArrChanged);
    EXPECT_FALSE(main->Doc.MidiChanged);
    main->Doc.FileLoading = false;

    // Saving is offered only once the MIDI data has changed, so the calls made during loading must
    // not have enabled it.
    EXPECT_FALSE(main->SaveMIDIfile1->isEnabled());
    main->MidiHasChanged(true);
    EXPECT_TRUE(main->Doc.MidiChanged);
    EXPECT_TRUE(main->SaveMIDIfile1->isEnabled());
    EXPECT_NE(main->windowTitle().toStdString().find("first.mid*"), std::string::npos);
    main->ArrHasChanged(true);
    EXPECT_TRUE(main->Doc.ArrChanged);
    // No arrangement file is open, so the caption uses this placeholder for the changed
    // arrangement.
    EXPECT_NE(main->windowTitle().toStdString().find("New Arrangement"), std::string::npos);
}

TEST_F(Songs, ClosingStopsTheRenderAndRemembersTheSong) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    main->btnPlayToLine->click();
    ASSERT_TRUE(main->RenderRunning());
    main->close();
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(ws->Program.Terminating);
    // Closing also lets go of the song's MIDI object.
    EXPECT_EQ(Song().MidiIO, nullptr);
    const DirectIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("Files", "Last 2", ""), first);
    // The focused track is stored too: 2, the first one with notes. The default of 0 makes a
    // missing key fail.
    EXPECT_EQ(ini.ReadInteger("Files", "Track", 0), 2);
}

TEST_F(Songs, TheFirstCloseAfterTheExitKeyIsRefused) {
    StartProgram({first});
    // The flag holds for one close only: the refused attempt uses it up and the next goes through.
    main->CannotClose = true;
    main->close();
    EXPECT_TRUE(main->isVisible());
    main->close();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(Songs, LastFileOpensAtTheNextStart) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // The order matters: closing writes the last file to the settings, and the new workspace then
    // starts without an argument and has to take the song from there.
    Close();
    NewWorkspace();
    StartProgram();
    EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(main->Doc.MidiFileName, first);
    EXPECT_TRUE(ui.shown.empty()); // not started with a file: no question
}

TEST_F(Songs, ArrangementGivesItsTrackTheStoredPreset) {
    const std::string arr = TempPath("first.t2arr");
    // The entry has the form path>bank:preset, so ">0:40" picks preset 40 of bank 0, the Violin,
    // for track 3. Track 2 has no entry and keeps the preset of its own program.
    std::ofstream(arr) << "[File]\nVersion=2502\n[Arrangement]\nMidi file=" << first
                       << "\nTrack 3 Sf2 Prog=" << TimGm6mbPath() << ">0:40\n";
    StartProgram({arr});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(main->Doc.ArrFileName, arr);
    EXPECT_TRUE(main->Doc.HasArrangement);
    EXPECT_EQ(main->TrackInfoGrid->CellText(3, colName).toStdString(), "Bass");
    EXPECT_EQ(main->TrackInfoGrid->CellText(3, colPreset).toStdString(), "Violin");
    EXPECT_EQ(main->TrackInfoGrid->CellText(2, colPreset).toStdString(), "Piano 1");
    Close();
    // With an arrangement open, its path is remembered and not that of the MIDI file it names.
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Last 2", ""), arr);
}

TEST_F(Songs, ArrangementBankThatMovedIsAskedForOnce) {
    const std::string arr = TempPath("moved.t2arr");
    // Both tracks name the same missing bank, so a single answer must serve both. Bank 128 holds
    // the drum kits, hence "Standard" for track 4.
    std::ofstream(arr) << "[File]\nVersion=2502\n[Arrangement]\nMidi file=" << first
                       << "\nTrack 3 Sf2 Prog=" << TempPath("gone/Other.sf2") << ">0:40"
                       << "\nTrack 4 Sf2 Prog=" << TempPath("gone/Other.sf2") << ">128:0\n";
    // Queued before the start, since the question comes up while the arrangement is loading.
    ui.Choose({TimGm6mbPath()});
    StartProgram({arr});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(ui.openDialogs.size(), 1u);
    EXPECT_EQ(main->TrackInfoGrid->CellText(3, colPreset).toStdString(), "Violin");
    EXPECT_EQ(main->TrackInfoGrid->CellText(4, colPreset).toStdString(), "Standard");
    EXPECT_EQ(main->TrackInfoGrid->CellText(3, colSoundFile).toStdString(), "TimGM6mb.sf2");
    // Other boxes may be shown during the start as well, so the message is searched for instead of
    // being expected at a fixed place.
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The Arrangement has changed: some SoundFonts have been replaced or the "
                        "path has changed."),
              texts.end());
    // The replaced bank counts as an edit, so the new path can be saved with the arrangement.
    EXPECT_TRUE(main->Doc.ArrChanged);
}

} // namespace
} // namespace tv::test
