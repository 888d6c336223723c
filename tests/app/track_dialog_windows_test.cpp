// The track dialogs in the program: the arrangement's track order at an open, the grid's
// "Track", "VOL" and "PAN" buttons reaching their dialogs, the concatenation's position dialog
// with a real second song, and "Assign file" answering the sound assignment.
#include "app_fixture.h"

#include "app/song_files/concat_midi_command.h"
#include "app/windows/track_dialog_windows.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/assign_file_dialog.h"
#include "editors/midi/ui/concat_dialog.h"
#include "editors/midi/ui/track_order_dialog.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

class TrackOrderInProgram : public ThreeTrackSongTest {
protected:
    bool Open(const std::string& path) {
        main->Doc.MidiFileName = path;
        return main->OpenFile(true, false) == 0;
    }
    // The song's arrangement with the stored order.
    std::string Arrangement(const std::string& order) {
        // A full save comes first so the arrangement belongs to this song; then only the order key
        // is replaced and written back to disk.
        Common().ArrFolder = TempPath("");
        EXPECT_TRUE(SaveArr(SaveSender::Other, main->Doc, main->Settings, main->DocHost));
        MemIniFile arr(main->Doc.ArrFileName);
        arr.WriteString("Arrangement", "Tracks order", order);
        EXPECT_TRUE(arr.UpdateFile());
        return main->Doc.ArrFileName;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // TrackInfo is indexed by track number from 1; track 1 is left out of the list.
        for (int t = 2; t <= 4; ++t)
            names.push_back(Song().TrackInfo[size_t(t)].TrName);
        return names;
    }
    QToolButton* Button(const char* name) { return main->TrackInfoGrid->HeaderButton(name); }
};

TEST_F(TrackOrderInProgram, TheOpenAppliesAWholeStoredOrderAndIgnoresADuplicatingOne) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    const std::vector<std::string> fileOrder = Names();
    ASSERT_EQ(fileOrder, (std::vector<std::string>{"Piano", "Bass", "Drums"}));
    // Track 1 appears twice and track 2 not at all, so the list is no permutation and the file's
    // order must stay.
    ASSERT_TRUE(Open(Arrangement("1,1,3,4")));
    EXPECT_EQ(Names(), fileOrder);
    // Each place names the track that moves there: place 2 takes Drums from 4, place 3 Piano from
    // 2 and place 4 Bass from 3.
    ASSERT_TRUE(Open(Arrangement("1,4,2,3")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Drums", "Piano", "Bass"}));
    EXPECT_EQ(main->TrackInfoGrid->model()->rowCount(), 4);
}

TEST_F(TrackOrderInProgram, HeaderButtonsOpenTheirDialogs) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    std::vector<std::string> shown;
    // Replaces the modal run, which would wait for a user; the title is noted and Rejected answers
    // for the dialog.
    TrackDialogWindowsOf(*main).RunModal = [&](QDialog& dialog) {
        shown.push_back(dialog.windowTitle().toStdString());
        return int(QDialog::Rejected);
    };
    main->SetTracksInfoGridRow(3);
    for (const char* name : {"btnVol", "btnPan", "btnTracks"}) {
        ASSERT_NE(Button(name), nullptr) << name;
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
        QTest::mouseClick(Button(name), Qt::LeftButton);
    }
    // Three buttons were clicked but only two titles came through RunModal: the track order opens
    // as a window of its own, fetched from Windows below.
    EXPECT_EQ(shown, (std::vector<std::string>{"Insert New Volume Controller",
                                               "Insert New Pan Controller"}));
    auto* order = main->Windows.Get<TOrgTracksForm>();
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->isVisible());
    // Bass is in the focused row 3, so one step up swaps tracks 2 and 3 in the song while the
    // dialog is still open; Cancel has to put the old order back.
    QTest::mouseClick(order->btnUp, Qt::LeftButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "Piano", "Drums"}));
    QTest::mouseClick(order->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass", "Drums"}));
}

TEST_F(TrackOrderInProgram, ConcatenationTakesPositionAlignmentAndTranspositionFromTheDialog) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // A second song as CSV: format 1, four tracks, 480 ticks per quarter note, each track in G
    // major with a single note 67 from tick 480 to 960.
    std::string csv = "0, 0, Header, 1, 4, 480\n";
    for (int t = 1; t <= 4; ++t) {
        const std::string n = std::to_string(t);
        csv += n + ", 0, Start_track\n" + n + ", 0, Key_signature, 1, \"major\"\n" + n +
               ", 480, Note_on_c, 0, 67, 100\n" + n + ", 960, Note_off_c, 0, 67, 0\n" + n +
               ", 960, End_track\n";
    }
    dialogs.opens.push_back(
        OpenSongChoice{CsvMidi(csv + "0, 0, End_of_file\n", TempPath("g.mid"))});
    std::string firstNote, second;
    TrackDialogWindowsOf(*main).RunModal = [&](QDialog& dialog) {
        // The cast to a reference throws on any other dialog type. The hook has to show the dialog
        // itself before it clicks and types.
        auto& concat = dynamic_cast<TfrmConcatMidi&>(dialog);
        concat.show();
        firstNote = concat.laFirstNote->text().toStdString();
        concat.spedBar->setValue(3);
        concat.spedBeat->setValue(1);
        concat.spedTicks->setValue(0);
        // The click goes near the left edge, onto the box itself, as the middle of a wide check
        // box can miss its clickable part.
        QTest::mouseClick(concat.cbAlignFirstNote, Qt::LeftButton, {},
                          QPoint(8, concat.cbAlignFirstNote->height() / 2));
        // Five presses raise the transposition by 5 semitones, so note 67 is looked for as 72
        // below.
        concat.spedTranspose->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(concat.spedTranspose, Qt::Key_Up);
        second = concat.laSecond->text().toStdString();
        QTest::mouseClick(concat.btnOK, Qt::LeftButton);
        return concat.result();
    };
    ConcatMidiCommandOf(*main).ConcatMIDIfileClick();
    // Tick 480 is one quarter note into the song, hence bar 1, beat 2, tick 0.
    EXPECT_EQ(firstNote, "First note found at 001:02:000");
    EXPECT_EQ(second, "Second: C Maj"); // G major up a fourth
    const TrackEvents& piano = Song().TrackInfo[2].Data;
    const auto added = std::find_if(piano.begin(), piano.end(), [](const TrackDataRec& e) {
        return e.Ctrl == kNoteOn && e.Note == 72;
    });
    // Bar 3 starts after two bars of four beats, 2 * 4 * 480 = 3840. Without the alignment the
    // note would keep its lead of 480 ticks and land on 4320.
    ASSERT_NE(added, piano.end());
    EXPECT_EQ(added->When, 3840); // its first note, at tick 480, lands on bar 3
}

TEST_F(TrackOrderInProgram, AssignFileAnswersTheSoundAssignment) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    TrackDialogWindowsOf(*main).RunModal = [](QDialog& dialog) {
        auto& assign = dynamic_cast<TAssignFileDlg&>(dialog);
        assign.show();
        QTest::mouseClick(assign.rbCurrentOnly, Qt::LeftButton, {},
                          QPoint(8, assign.rbCurrentOnly->height() / 2));
        QTest::mouseClick(assign.btnOK, Qt::LeftButton);
        return assign.result();
    };
    // The answer 1 stands for the "current only" button; nothing in the script chose the whole
    // track, so that stays false.
    const AssignFileChoice choice = main->Assignment.Host().DialogsHost().AssignFileDialog(2);
    EXPECT_EQ(choice.AssignTo, 1);
    EXPECT_FALSE(choice.ToWholeTrack);
}

} // namespace
} // namespace tv::test
