// Track names, the program menu, "SoundFont Info", re-activation and reloading, the external
// editor, the SoundFont-editor item and adding a second MIDI file, on the running program.
#include "app_fixture.h"

#include "app/song_files/concat_midi_command.h"
#include "app/song_files/reload_commands.h"
#include "app/tracks/program_menu.h"
#include "app/tracks/track_name_commands.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "core/common.h"
#include "core/file_types.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "player/ui/track_name_dialog.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Runs the song and track commands on a fully started program with a four-track song open. Each
// test opens the song, focuses a track where needed, prepares the answers to the coming questions,
// calls the command and then compares the messages, the global song and the document's flags.
// Answers must be prepared first, since a command may stay inside a dialog until it is closed. The
// second fixture builds on the first and adds small generated MIDI files for joining songs.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

class TrackSongCommands : public ThreeTrackSongTest {
protected:
    void Open() {
        StartProgram({song});
        // A failed ASSERT leaves only this helper, not the calling test. Messages from the start
        // are cleared afterwards, so that tests count just their own.
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        ui.shown.clear();
    }
    void Focus(int track) { main->SetTracksInfoGridRow(track); }
    // Answers the name dialog when it shows: the text, the revert boxes, OK or Cancel.
    // Answers the name dialog once it shows: the text, the revert boxes, OK or Cancel.
    void AnswerNameDialog(const QString& text, bool ok, bool revertAll = false) {
        // To be called before the command: a modal dialog runs its own event loop, and the timer
        // fires inside it every 10 ms until the dialog is found.
        auto* timer = new QTimer(main.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer, text, ok, revertAll] {
            auto* dialog = qobject_cast<TfEditTrackName*>(QApplication::activeModalWidget());
            if (!dialog) return; // the grid repaints before the dialog shows
            timer->deleteLater();
            // Stopped before the dialog is closed, so a late tick cannot answer a second dialog.
            // The timer is deleted later because its own signal is still being handled.
            timer->stop();
            // The editing state is true only while the dialog is open, so it has to be sampled
            // here. The shown name is read before the new text replaces it.
            editingSeen = TrackNameCommandsOf(*main).NameEditing();
            shownName = dialog->edName->text();
            revertEnabled = dialog->cbRevert->isEnabled();
            revertAllEnabled = dialog->cbRevertAll->isEnabled();
            dialog->edName->setText(text);
            dialog->cbRevertAll->setChecked(revertAll);
            ok ? dialog->accept() : dialog->reject();
        });
        timer->start(10);
    }
    int NameEvents(int track) {
        int n = 0;
        // Meta event type 3 is the track name in the standard MIDI file format.
        for (const TrackDataRec& e : Track(track).Data)
            n += e.Ctrl == kMeta && e.Note == 3;
        return n;
    }
    std::string MenuText(int index) {
        // The index counts the two fixed entries at the top, so the first program change is at 2.
        return ProgramMenuOf(*main).pmPrograms->actions()[index]->text().toStdString();
    }

    // Values seen in the last answered dialog. They are not reset between dialogs in a test.
    bool editingSeen = false;
    QString shownName;
    bool revertEnabled = false, revertAllEnabled = false;
};

TEST_F(TrackSongCommands, RenameInsertsOneNameEventAndLeavesTheEditingState) {
    Open();
    const int piano = 2;
    Focus(piano);
    const int before = NameEvents(piano);
    ASSERT_EQ(before, 1);
    // The file gives the track its name event already: a new name adds none.
    AnswerNameDialog("Grand", true);
    // Returns only after the timer has closed the dialog, so the editing state must be off again
    // by the next check.
    TrackNameCommandsOf(*main).RenameTrackClick();
    EXPECT_TRUE(editingSeen);
    EXPECT_FALSE(TrackNameCommandsOf(*main).NameEditing());
    EXPECT_EQ(shownName, "Piano");
    EXPECT_EQ(Track(piano).TrName, "Grand");
    EXPECT_EQ(NameEvents(piano), before);

    // The tempo track has none: one is inserted, once, and the MIDI data changed.
    Focus(1);
    const int events = int(Track(1).Data.size());
    AnswerNameDialog("Conductor", true);
    TrackNameCommandsOf(*main).RenameTrackClick();
    EXPECT_TRUE(revertAllEnabled); // track 2 was renamed
    // Track 1 has not been renamed yet, so there is nothing to revert for it alone, while
    // reverting all is possible because of the piano track.
    EXPECT_FALSE(revertEnabled);
    EXPECT_EQ(NameEvents(1), 1);
    // One event more in total shows that the name event was the only thing added.
    EXPECT_EQ(int(Track(1).Data.size()), events + 1);
    EXPECT_TRUE(main->Doc.MidiChanged);
    // The second rename finds the event inserted by the first and must not add another.
    AnswerNameDialog("Conductor 2", true);
    TrackNameCommandsOf(*main).RenameTrackClick();
    EXPECT_EQ(NameEvents(1), 1);

    // Cancel and the same text change nothing and end the editing state too.
    AnswerNameDialog("Never", false);
    TrackNameCommandsOf(*main).RenameTrackClick();
    EXPECT_EQ(Track(1).TrName, "Conductor 2");
    EXPECT_FALSE(TrackNameCommandsOf(*main).NameEditing());

    // Revert for all tracks brings the file's names back without name events.
    AnswerNameDialog("x", true, true);
    TrackNameCommandsOf(*main).RenameTrackClick();
    // TrName0 keeps the name from the file. The typed "x" is ignored when the box for all tracks
    // is ticked, and the name event inserted earlier stays in the data.
    EXPECT_EQ(Track(1).TrName, Track(1).TrName0);
    EXPECT_EQ(Track(piano).TrName, "Piano");
    EXPECT_EQ(NameEvents(1), 1);
}

TEST_F(TrackSongCommands, ProgramMenuListsFiftyOfSeventyThreeAndChoosesAnEntry) {
    Open();
    TrackInfoRec& piano = Track(2);
    // A real entry serves as the template, so the 73 copies keep its bank and differ only in time,
    // preset number and the cleared preset pointer.
    const TProgsRec first = piano.Progs.at(0);
    piano.Progs.clear();
    for (int i = 0; i < 73; ++i) {
        TProgsRec p = first;
        p.When = i * 480;
        p.DefPreset = uint8_t(i);
        // Cleared so that the check after choosing an entry can tell that the preset was looked up
        // then.
        p.PPreset = nullptr;
        piano.Progs.push_back(p);
    }
    piano.currProg = 0;
    ProgramMenu& menu = ProgramMenuOf(*main);
    menu.pmProgramsPopup(2);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "This track contains 73 Midi Program changes, which is more than can be displayed "
              "here.Go to the \"Midi events\" list to see them all and removes surplus events.");
    const QList<QAction*> items = menu.pmPrograms->actions();
    // Two fixed entries, fifty program changes and one closing line make 53. The closing line is
    // therefore at index 52 and counts the remaining 73 - 50 = 23.
    ASSERT_EQ(items.size(), 2 + 50 + 1);
    EXPECT_EQ(MenuText(2).substr(0, 41), "000000 0001.01: 000:000-Acoustic Grand =>");
    EXPECT_NE(MenuText(2).find(" => TimGM6mb.sf2 / "), std::string::npos);
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(MenuText(52), "... and 23 more ...");

    // Item 3 belongs to program change 3 - 2 = 1. Choosing it must update the track's current
    // program and preset, move the check mark and select the preset.
    items[3]->trigger();
    EXPECT_EQ(piano.currProg, 1);
    EXPECT_EQ(piano.DefPreset, 1);
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    EXPECT_TRUE(piano.Progs[1].PPreset); // looked up on choosing
    EXPECT_EQ(Selection().SelectedPreset, piano.Progs[1].PPreset);
    // Opening it again rebuilds the entries behind the two fixed ones.
    menu.pmProgramsPopup(2);
    // The same count shows that the old entries were replaced and not added to. The actions are
    // fetched afresh, since pointers from the first list may no longer be valid.
    EXPECT_EQ(menu.pmPrograms->actions().size(), 2 + 50 + 1);
    EXPECT_TRUE(menu.pmPrograms->actions()[3]->isChecked());
}

TEST_F(TrackSongCommands, SoundFontInfoShowsTheBankButNothingForAnInstrument) {
    Open();
    Focus(2);
    TrackNameCommandsOf(*main).SoundFontInfo1Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    // A search from the end limited to position 0 is a test for "starts with".
    EXPECT_EQ(ui.shown[0].text.rfind("File = TimGM6mb.sf2\nInternal name = ", 0), 0u);
    EXPECT_NE(ui.shown[0].text.find("\nSF spec version = 2."), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("\nNumber of presets = "), std::string::npos);
    ui.shown.clear();
    Track(2).VSTInstrument = reinterpret_cast<TVSTPlugin*>(&Track(2)); // only tested for null
    TrackNameCommandsOf(*main).SoundFontInfo1Click();
    // Cleared before the check, so the made-up pointer does not stay in the song when the program
    // is closed.
    Track(2).VSTInstrument = nullptr;
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(TrackSongCommands, RemovingTheFxBusMarksTheArrangement) {
    Open();
    Focus(3);
    // Track 3 plays on channel 1, so its bus is stored at that index. Zero stands for no bus.
    main->Doc.MidiChnlToVSTBus[1] = 4;
    main->Doc.HasArrangement = true;
    TrackNameCommandsOf(*main).RemoveVSTbusClick();
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[1], 0);
    EXPECT_TRUE(main->Doc.ArrChanged);
}

TEST_F(TrackSongCommands, ChangedFileIsOfferedForReloadAndYesToAllSilencesLaterOnes) {
    Open();
    ReloadCommands& reload = ReloadCommandsOf(*main);
    // Adds to the file's present time, so each call makes the file newer than any earlier state.
    auto touch = [this](int hours) {
        fs::last_write_time(song, fs::last_write_time(song) + std::chrono::hours(hours));
    };
    touch(1);
    ui.Answer({mrNo});
    main->ApplicationEvents1Activate();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text,
              "The MIDI file \"" + song + "\" has changed. Do you want to reload?");
    EXPECT_FALSE(reload.Memory.ReloadAllPlain);

    ui.shown.clear();
    ui.Answer({mrYesToAll});
    main->ApplicationEvents1Activate();
    // The file was not touched again: a change answered with No is offered once more at the next
    // activation.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(reload.Memory.ReloadAllPlain);
    // The answer for plain songs and the one for arrangements with their own MIDI data are
    // remembered separately. That is why the last part of this test is asked again.
    EXPECT_FALSE(reload.Memory.ReloadAllArr);
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // The stored age has to follow the reload, or the same change would be found again at each
    // activation.
    EXPECT_EQ(Song().MidiIO->File_Age, MyFileAge(song));

    ui.shown.clear();
    touch(2);
    main->ApplicationEvents1Activate();
    EXPECT_TRUE(ui.shown.empty()); // reloaded without asking
    EXPECT_EQ(Song().MidiIO->File_Age, MyFileAge(song));

    // A song whose MIDI data live in the arrangement asks its own question.
    main->Doc.ArrHasMidiData = true;
    touch(3);
    ui.Answer({mrNo});
    main->ApplicationEvents1Activate();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("but the arrangement contains the actual midi data"),
              std::string::npos);
    main->Doc.ArrHasMidiData = false;
}

TEST_F(TrackSongCommands, ReloadCommandsReadTheFileAgainOrSayWhy) {
    Open();
    ReloadCommands& reload = ReloadCommandsOf(*main);
    reload.ReOpenMIDIfileClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Done!"});
    EXPECT_EQ(Song().NumMidiTracks, 4);
    ui.shown.clear();
    const std::string name = main->Doc.MidiFileName;
    // Only the name is changed, which is enough to make the reload fail, and it is put back at the
    // end. The message has to name the path that could not be read.
    main->Doc.MidiFileName = TempPath("gone.mid");
    reload.ReOpenMIDIfileClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not read file " + TempPath("gone.mid")});
    main->Doc.MidiFileName = name;
}

TEST_F(TrackSongCommands, ExternalEditorGetsTheFileAsOneArgument) {
    Open();
    const std::string folder = TempPath("editor/");
    fs::create_directories(folder);
    const std::string record = folder + "args.txt";
    const std::string editor = folder + "editor.sh";
    // The script writes the number of its arguments and then each one on a line of its own, so a
    // path split at its spaces would show up in the count.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << "'\n";
    fs::permissions(editor, fs::perms::owner_all);
    ReloadCommands& reload = ReloadCommandsOf(*main);

    // No editor is set in the ini file yet, so the command must explain this and start nothing.
    reload.OpenExternalEditorClick();
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"No Midi Editor defined. Go to Setup to define it."});

    DirectIniFile(SettingsFile()).WriteString("Options", "External MIDI Editor", editor);
    // Quotes, spaces, a semicolon and a command substitution would all change the path if a shell
    // were to read it. The script must receive it letter for letter.
    const std::string odd = TempPath("it's; rm -rf x \"$(y)\".mid");
    fs::copy_file(song, odd, fs::copy_options::overwrite_existing);
    const std::string name = main->Doc.MidiFileName;
    main->Doc.MidiFileName = odd;
    reload.OpenExternalEditorClick();
    main->Doc.MidiFileName = name;
    // The editor runs beside the program. The redirection creates the record empty before anything
    // is printed, so the size is tested as well as the file's existence.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }, 10));
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, odd);

    ui.shown.clear();
    // With the MIDI data inside the arrangement there is no current file to hand over, so a
    // message appears instead.
    main->Doc.ArrHasMidiData = true;
    reload.OpenExternalEditorClick();
    main->Doc.ArrHasMidiData = false;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text.rfind("The MIDI data is now stored in the Arrangement file", 0), 0u);
}

TEST_F(TrackSongCommands, SoundFontEditorTakesOnlySoundFontTwoBanks) {
    Open();
    ReloadCommands& reload = ReloadCommandsOf(*main);
    std::vector<int> used;
    // Takes the place of the real editor and keeps the bank and preset it is given. The bass track
    // uses bank 0, preset 33.
    reload.Hooks.UseSoundFont = [&](TSf2Riff*, int bank, int preset) {
        used = {bank, preset};
        return true;
    };
    Focus(3);
    reload.mnuDalmikClick();
    EXPECT_EQ(used, (std::vector<int>{0, 33}));
    EXPECT_TRUE(ui.shown.empty());
    TSf2Riff* bank = Track(3).Progs.at(Track(3).currProg).Sf2;
    ASSERT_TRUE(bank);
    // The type is changed on the loaded bank itself, only for this one call, and set back before
    // the message is checked.
    bank->FileType = ftype::Dls;
    reload.mnuDalmikClick();
    bank->FileType = ftype::Sf2;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Invalid file type for Dalmik"});
}

TEST_F(TrackSongCommands, RewriteWithBackupKeepsThePreviousArrangement) {
    Open();
    Common().ArrFolder = TempPath("");
    main->SaveArrangement1->trigger();
    const std::string arr = main->Doc.ArrFileName;
    ASSERT_TRUE(FileExists(arr));
    std::string first;
    ReadWholeFile(arr, first);
    // Run twice, so the second run has to cope with the files that the first one left.
    ReloadCommandsOf(*main).mRewriteBackupClick();
    ReloadCommandsOf(*main).mRewriteBackupClick();
    std::string backup;
    ASSERT_TRUE(ReadWholeFile(arr + "_BUP", backup));
    EXPECT_TRUE(FileExists(arr));
    EXPECT_FALSE(backup.empty());
}

// A picture of the program menu over the grid for people to look at, written only when asked.
TEST_F(TrackSongCommands, ScreenshotOfTheProgramMenu) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    Open();
    main->resize(1100, 600);
    TrackInfoRec& piano = Track(2);
    const TProgsRec first = piano.Progs.at(0);
    const uint8_t programs[] = {0, 4, 48, 19, 73, 0};
    piano.Progs.clear();
    for (size_t i = 0; i < std::size(programs); ++i) {
        TProgsRec p = first;
        // Entries lie 4 * 480 = 1920 ticks apart. The fourth gets 240 more and lands at 3 * 1920 +
        // 240 = 6000, so the picture also shows a position between the regular ones.
        p.When = int32_t(i) * 4 * 480 + (i == 3 ? 240 : 0);
        p.DefPreset = programs[i];
        p.ArrPreset = programs[i];
        p.PPreset = nullptr;
        TSf2Riff* bank = p.Sf2;
        // These entries are built by hand, so their presets have to be looked up here for the menu
        // to name them.
        main->Assignment.Find_Preset(2, bank, p.ArrPreset, p.ArrBank, true, false, p.PPreset,
                                     false);
        piano.Progs.push_back(p);
    }
    piano.currProg = 2;
    // The count is kept beside the list and does not follow it by itself.
    piano.numProgs = uint16_t(piano.Progs.size());
    main->TrackInfoGrid->Rebuild();
    Pump();
    ProgramMenuOf(*main).PopupFor(2);
    for (int i = 0; i < 30; ++i)
        Pump();
    // The menu is a top-level window of its own and would be absent from a picture of the main
    // window, so the whole screen is taken.
    const QPixmap shot = main->screen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QString(folder) + "/program-menu.png"));
    ProgramMenuOf(*main).pmPrograms->hide();
}

// Adding a second file: the questions, what No and failures leave, and the merge.
class ConcatCommand : public TrackSongCommands {
protected:
    // Writes a format 1 song with 480 ticks to the quarter, where each track holds one note 72
    // from tick 0 to 480. The track count is part of the file name, so files of different sizes do
    // not overwrite each other.
    std::string SecondFile(int tracks) {
        std::string csv = "0, 0, Header, 1, " + std::to_string(tracks) + ", 480\n";
        for (int t = 1; t <= tracks; ++t) {
            const std::string n = std::to_string(t);
            csv += n + ", 0, Start_track\n" + n + ", 0, Note_on_c, 0, 72, 100\n" + n +
                   ", 480, Note_off_c, 0, 72, 0\n" + n + ", 480, End_track\n";
        }
        return CsvMidi(csv + "0, 0, End_of_file\n",
                       TempPath("second" + std::to_string(tracks) + ".mid"));
    }
    // Copies the events, so the result can be compared after a command has run.
    std::vector<TrackEvents> AllData() {
        std::vector<TrackEvents> data;
        for (int t = 1; t <= Song().NumTracks; ++t)
            data.push_back(Track(t).Data);
        return data;
    }
};

TEST_F(ConcatCommand, NoAndFailuresLeaveTheSongAsItWas) {
    Open();
    const std::vector<TrackEvents> before = AllData();
    ConcatMidiCommand& command = ConcatMidiCommandOf(*main);
    dialogs.opens.push_back(OpenSongChoice{TempPath("missing.mid")});
    command.ConcatMIDIfileClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not concatenate file"});
    ui.shown.clear();
    // Two tracks against the song's four bring up the question about the different number. No has
    // to leave each event list, the track count and the changed flag as they were.
    dialogs.opens.push_back(OpenSongChoice{SecondFile(2)});
    ui.Answer({mrNo});
    command.ConcatMIDIfileClick();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "The second file does not have the same number of tracks as the "
                                "old one.Only tracks found in the first file will be updated. "
                                "Continue?");
    EXPECT_EQ(AllData(), before);
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_FALSE(main->Doc.MidiChanged);
}

TEST_F(ConcatCommand, MergedSongIsReanalysedAndMarkedChanged) {
    Open();
    ConcatMidiCommand& command = ConcatMidiCommandOf(*main);
    const int32_t end = Song().MidiIO->FullStopWhen;
    const int notes = Track(2).NumNotes;
    dialogs.opens.push_back(OpenSongChoice{SecondFile(2)});
    ui.Answer({mrYes});
    std::optional<ConcatDialogSetup> asked;
    // Accepts the position that the command proposes. The setup is kept to prove that the dialog
    // was asked for.
    command.PositionDialog = [&](const ConcatDialogSetup& setup) {
        asked = setup;
        ConcatChoice choice;
        choice.Bar = setup.Bar, choice.Beat = setup.Beat, choice.Tick = setup.Tick;
        return std::optional<ConcatChoice>(choice);
    };
    command.ConcatMIDIfileClick();
    ASSERT_TRUE(asked);
    EXPECT_EQ(Song().NumTracks, 4);
    // The second file gives track 2 exactly one note. The song still has four tracks, although the
    // file brings only two.
    EXPECT_EQ(Track(2).NumNotes, notes + 1);
    // The last event must not lie before the old end of the song, so the new data were added
    // behind it and not laid over the beginning.
    EXPECT_EQ(Track(2).Data.back().When >= end, true);
    EXPECT_TRUE(main->Doc.MidiChanged);
}

} // namespace
} // namespace tv::test
