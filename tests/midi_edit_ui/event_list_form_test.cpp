// The event list window as the user meets it: filters clicked, the key question, the track
// selector, docking, following the play and the play's end, rows that go stale under a repaint,
// "Save as text" and the controller menu.
#include "core/common.h"
#include "editors/midi/event_texts.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/event_list_table.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/midi_edit_ui/window_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace tv::test {
namespace {

// Lists a track of six events in a TEventsForm and checks its rows, filters, track selector,
// docking and the way it follows a play. SetUp fills the tracks, and Form() builds the window at
// its first call, so settings written before that are the ones it reads. A test picks the track
// with ShowList, acts by clicks or by calls such as PlayStarted, and reads the result through
// Shown() and Cell(). Setting state.render stands for a playing song, the hooks stand for the host
// window, and ui gives the answers queued for questions.
class EventListViewForm : public MidiEditTest {
protected:
    static void SetUpTestSuite() { EnsureEditorWindowApp(); }
    void SetUp() override {
        MidiEditTest::SetUp();
        Common().IniFileName = ini;
        Tracks({0, 9});
        T(1).TrName = "Piano";
        T(2).TrName = "Drums";
        // Six events make eight rows, because each note adds one for its end: 0 + 96 = 96 and 48 +
        // 24 = 72. The tests' row numbers depend on this.
        T(1).Data = {TempoEv(0, 500000),        PcEv(0, 0, 0),
                     CcEv(0, 0, 7, 100),        NoteEv(0, 0, 60, 100, 96),
                     NoteEv(48, 0, 64, 90, 24), CcEv(200, 0, 10, 32)};
        T(2).Data = {NoteEv(0, 9, 36, 100, 10)};
        for (int t = 1; t <= 2; ++t)
            T(t).OrigTrack = uint16_t(t);
        // Track 3: a layer of track 2.
        T(3).ParentTrack = 2;
        // Tracks() was given two channels; the count is raised so that the layer is part of the
        // song.
        Song().NumTracks = 3;
    }
    void TearDown() override {
        // The form refers to the fixture's model, so it is destroyed first.
        form.reset();
        MidiEditTest::TearDown();
    }
    // Lists no track and leaves the edit commands unavailable, so that tests can check those
    // states and choose the track themselves.
    TEventsForm& Form() {
        if (!form) {
            form = std::make_unique<TEventsForm>(model, ini);
            form->resize(1100, 700);
            form->UpdateSelectTrackList();
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        return *form;
    }
    std::string Cell(int row, EventColumn column) {
        // Asks the table for the text directly, so a cell outside the visible part can be read
        // too.
        return Form().Table().CellText(row, int(column));
    }
    // The rows as the user reads them: "When Operation".
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (int r = 0; r < Form().Rows().Count(); ++r)
            out.push_back(Cell(r, EventColumn::When) + " " + Cell(r, EventColumn::Operation));
        return out;
    }
    void Click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void ClickRow(int row) {
        QTableView* view = Form().lvTrackEvents;
        // Nothing is scrolled here, so the row has to be in the visible part of the list already.
        const QRect rect = view->visualRect(Form().Table().index(row, 2));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::string ini = (std::filesystem::temp_directory_path() / "Tonvale.ini").string();
    std::unique_ptr<TEventsForm> form;
};

TEST_F(EventListViewForm, CellsOfATrack) {
    Form().ShowList(1);
    // Rows go by time, and those at the same tick keep the order of the track. The shorter second
    // note ends at 72, ahead of the first one's end at 96.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 METAEVENT ->", "0 program", "0 controller ->",
                                                 "0 note on", "48 note on", "72 note off",
                                                 "96 note off", "200 controller ->"}));
    EXPECT_EQ(Cell(5, EventColumn::Number), ""); // a note-off row
    // Numbers count events from 1, so event 4 is shown as 5.
    EXPECT_EQ(Cell(4, EventColumn::Number), "5");
    EXPECT_EQ(Cell(2, EventColumn::Data), "Volume (coarse) = 100");
    EXPECT_EQ(Cell(1, EventColumn::Chnl), "0");
    // The base is applied when a cell's text is asked for, so channel 0 reads as 1 without a new
    // ShowList.
    Options().MidiChannelBase = 1;
    EXPECT_EQ(Cell(1, EventColumn::Chnl), "1");
    EXPECT_EQ(Cell(1, EventColumn::Data), "1: Acoustic Grand");
    EXPECT_EQ(Form().lvTrackEvents->model()->headerData(1, Qt::Horizontal).toString(),
              "Bar:Beat:Tick");
    // This counts rows, the two note-offs included, not the track's six events.
    EXPECT_EQ(ui.status.back(), "Found 8 events");
    EXPECT_EQ(Form().btnDeleteEvent->property("tag").toInt(), 8);
    EXPECT_EQ(Form().lvTrackEvents->currentIndex().row(), 0);
}

TEST_F(EventListViewForm, FilterBoxesAndTheKeyQuestion) {
    Form().ShowList(1);
    // The box starts checked, so this click switches it off. The tempo box narrows the meta
    // events, so it is disabled without them.
    Click(Form().cbMetaEvents);
    EXPECT_FALSE(Form().cbOnlyTempo->isEnabled());
    Click(Form().cbControllers);
    Click(Form().cbMidiProgram);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"0 note on", "48 note on", "72 note off", "96 note off"}));
    Click(Form().cbNoteOn); // off: no notes even with every other box on
    EXPECT_FALSE(Form().cbNoteOff->isEnabled());
    // The note-off rows go together with the note-ons, although the note-off box itself was not
    // clicked.
    EXPECT_EQ(Form().Rows().Count(), 0);

    // Three answers for the three times the box is switched on; switching it off asks nothing.
    ui.Type({"64", "200", ""});
    Click(Form().cbNoteOn); // on: the key question
    ASSERT_EQ(ui.inputPrompts.size(), 1u);
    EXPECT_EQ(ui.inputPrompts[0], "Filter|Show only events for key (empty to show all)|");
    EXPECT_EQ(Form().NoteKeyFilter(), 64);
    // The note on key 64 is left, from 48 to 48 + 24 = 72.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"48 note on", "72 note off"}));
    Click(Form().cbNoteOn);
    EXPECT_EQ(Form().NoteKeyFilter(), -1); // unchecking clears it
    Click(Form().cbNoteOn);
    // MIDI keys run from 0 to 127, so 200 sets no filter and the four note rows come back.
    EXPECT_EQ(Form().NoteKeyFilter(), -1); // 200 is no key
    EXPECT_EQ(Form().Rows().Count(), 4);
    Click(Form().cbNoteOn);
    Click(Form().cbNoteOn);
    EXPECT_EQ(Form().NoteKeyFilter(), -1); // empty shows all

    Click(Form().btnNoEvents);
    EXPECT_EQ(Form().Rows().Count(), 0);
    EXPECT_FALSE(Form().cbMetaEvents->isChecked());
    // The filter group follows "Apply": the track has events, so it stays usable.
    Click(Form().btnAllEvents);
    EXPECT_EQ(Form().Rows().Count(), 8);
    // Left off by the button, as checking it would narrow the meta events again.
    EXPECT_FALSE(Form().cbOnlyTempo->isChecked());
    EXPECT_TRUE(Form().cbOnlyTempo->isEnabled());
}

TEST_F(EventListViewForm, TrackSelectorLayersAndChannelEditor) {
    std::vector<int> gridRows;
    // Stands for the host's track grid: the arrows report the wanted track here, and listing it
    // moves the selector on, which the next arrow click starts from.
    Form().hooks.SelectGridRow = [&](int track) {
        gridRows.push_back(track);
        Form().ShowList(track);
    };
    QComboBox* selector = Form().cbSelectTrack;
    ASSERT_EQ(selector->count(), 2); // the layer is no choice
    EXPECT_EQ(selector->itemText(1), "2: Drums");
    Form().ShowList(3); // a layer shows its parent
    EXPECT_EQ(Form().SelectorTrack(), 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0 note on", "10 note off"}));
    EXPECT_EQ(Form().spedMidiChannel->value(), 9);

    Click(Form().udSelectTrackNext); // wraps to the first track
    EXPECT_EQ(gridRows, std::vector<int>{1});
    EXPECT_EQ(Form().SelectorTrack(), 1);
    // Wraps the other way, from track 1 back to track 2.
    Click(Form().udSelectTrackPrev);
    EXPECT_EQ(gridRows, (std::vector<int>{1, 2}));

    Options().MidiChannelBase = 1;
    Form().ShowList(2);
    EXPECT_EQ(Form().spedMidiChannel->minimum(), 1);
    // The editor shows the stored channel plus the base: 9 + 1 = 10. Stored channels are not
    // changed by the option.
    EXPECT_EQ(Form().spedMidiChannel->value(), 10);
    T(2).MidiChnl = -1;
    Form().ShowList(2);
    // A spin box keeps its value within its range, so the minimum of 1 has to be lowered before -1
    // can show.
    EXPECT_EQ(Form().spedMidiChannel->value(), -1);
    EXPECT_FALSE(Form().spedMidiChannel->isEnabled());
    EXPECT_FALSE(Form().btnMidiChan->isEnabled());
}

TEST_F(EventListViewForm, EditPanelWaitsForItsCommandsThenFollowsTheRules) {
    T(1).Data[5].Silent = true;
    Form().ShowList(1);
    // Listing a track is not enough: both panels wait for SetEditCommandsAvailable.
    EXPECT_FALSE(Form().gbEditEvent->isEnabled());
    EXPECT_FALSE(Form().gbSearch->isEnabled());
    EXPECT_FALSE(Form().btnSaveAsText->isEnabled()); // no save dialog bound
    EXPECT_TRUE(Form().edTempo->isHidden());
    EXPECT_EQ(Form().spedBar->value(), 1);
    Form().SetEditCommandsAvailable(true);
    // The call takes effect at once, without listing the track again.
    EXPECT_TRUE(Form().btnApply->isEnabled());
    EXPECT_TRUE(Form().btnDuplicateEvent->isEnabled());
    EXPECT_TRUE(Form().btnRemoveSurplus->isEnabled());
    EXPECT_FALSE(Form().btnUndo->isEnabled()); // no undo bound
    state.render = true;                       // a song plays
    // Setting the flag does not notify the form, so the list is shown again to make it work out
    // its buttons anew.
    Form().ShowList(1);
    EXPECT_FALSE(Form().btnApply->isEnabled());
    EXPECT_FALSE(Form().btnRemoveSurplus->isEnabled());
}

TEST_F(EventListViewForm, UndockAndDockKeepTheScrollBox) {
    QWidget page;
    new QVBoxLayout(&page);
    page.show();
    std::vector<bool> tab;
    Form().hooks.SetTabVisible = [&](bool visible) { tab.push_back(visible); };
    Form().DockInto(&page);
    // Both states are tried, because a move that reset the box to a fixed state would go unnoticed
    // with just one of them.
    for (const bool scroll : {true, false}) {
        SCOPED_TRACE(scroll);
        tab.clear();
        Form().cbScrollToEvent->setChecked(scroll);
        Form().ShowAsWindow();
        EXPECT_TRUE(Form().isWindow());
        EXPECT_TRUE(Form().isVisible());
        EXPECT_EQ(Form().maximumWidth(), int(1100 * Common().ScreenScale));
        EXPECT_EQ(Form().cbScrollToEvent->isChecked(), scroll);
        // Closing the floating window puts the form back into the page instead of hiding it.
        Form().close();
        EXPECT_FALSE(Form().isWindow());
        EXPECT_EQ(Form().parentWidget(), &page);
        EXPECT_TRUE(Form().isVisible());
        EXPECT_EQ(Form().cbScrollToEvent->isChecked(), scroll);
        // The tab is hidden once on undocking and shown once on docking.
        EXPECT_EQ(tab, (std::vector<bool>{false, true}));
    }
    // The page is the form's parent and deletes its children when it goes out of scope; the
    // unique_ptr would then delete the form a second time.
    form.reset(); // before the page
}

TEST_F(EventListViewForm, FollowsThePlayAndReturnsToTheEditedRowAtItsEnd) {
    Form().SetEditCommandsAvailable(true);
    Form().ShowList(1);
    ClickRow(3);
    EXPECT_EQ(Form().currItem(), 3);
    // Row 3, selected before the play, is the one to come back to at its end, whatever the play
    // shows in between.
    Form().PlayStarted();
    state.render = true;
    EXPECT_FALSE(Form().gbEditEvent->isEnabled());
    ClickRow(1); // a selection while playing edits nothing
    EXPECT_EQ(Form().currItem(), 3);

    // The second argument is an event index, not a row. Event 4 is also in row 4 because no
    // note-off comes before it.
    Form().ShowPlayedEvent(1, 4); // the note at 48
    EXPECT_EQ(Form().currItem(), 4);
    EXPECT_EQ(Form().lvTrackEvents->currentIndex().row(), 4);
    // A call for a track that is not listed, or with an index past the track's end, leaves the
    // current row alone.
    Form().ShowPlayedEvent(2, 0);  // another track
    Form().ShowPlayedEvent(1, 99); // no such event
    EXPECT_EQ(Form().currItem(), 4);
    Click(Form().cbScrollToEvent);
    // Event 5 is in row 7, behind the two note-offs; with the box on, the list would move there.
    Form().ShowPlayedEvent(1, 5);
    EXPECT_EQ(Form().currItem(), 4); // the box is off

    // Cleared before PlayEnded, so that the edit panel can open again when the end is handled.
    state.render = false;
    Form().PlayEnded();
    EXPECT_TRUE(Form().gbEditEvent->isEnabled());
    EXPECT_EQ(Form().currItem(), 3);
    EXPECT_EQ(Form().lvTrackEvents->currentIndex().row(), 3);
}

TEST_F(EventListViewForm, ReplacedTrackUnderARepaintIsRebuilt) {
    Form().ShowList(1);
    ASSERT_EQ(Form().Rows().Count(), 8);
    // The array is replaced without the list being told: the old rows must not be read.
    T(1).Data = TrackEvents{CcEv(0, 0, 1, 2)};
    T(1).Data.shrink_to_fit();
    // repaint() paints at once, before the event loop can run, so the table meets the new array
    // with its old rows.
    Form().lvTrackEvents->viewport()->repaint();
    EXPECT_EQ(Cell(0, EventColumn::Data), "");
    // The rebuild is not part of the painting; it comes from the event loop, which runs during
    // this wait.
    QTest::qWait(10);
    EXPECT_TRUE(Form().Rows().Current(model));
    EXPECT_EQ(Shown(), std::vector<std::string>{"0 controller ->"});

    // The model's own edit moves the array (and its generation) on.
    TrackEvents many;
    for (int i = 0; i < 200; ++i)
        many.push_back(CcEv(i, 0, 1, 3));
    ASSERT_TRUE(model.InsertEvents(1, many));
    Form().lvTrackEvents->viewport()->repaint();
    QTest::qWait(10);
    EXPECT_TRUE(Form().Rows().Current(model));
    // One event from before plus the 200 inserted; a controller makes a single row.
    EXPECT_EQ(Form().Rows().Count(), 201);
}

TEST_F(EventListViewForm, SaveAsTextBesideTheSong) {
    const std::string song = (std::filesystem::temp_directory_path() / "song.mid").string();
    std::vector<std::string> asked;
    Form().hooks.MidiFileName = [&] { return song; };
    Form().hooks.SaveFileName = [&](const std::string& title, const std::string& filter,
                                    const std::string& start) -> std::optional<std::string> {
        asked.push_back(title + "|" + filter + "|" + start);
        // Returned without an extension: the form adds .txt, so the file read below is events.txt
        // in the song's folder.
        return ExtractFilePath(start) + "events"; // the default extension follows
    };
    Form().ShowList(1);
    Click(Form().btnSaveAsText);
    // The suggested name is the song's full path, extension included, followed by the track
    // number.
    EXPECT_EQ(asked,
              std::vector<std::string>{"Save events|Text files|*.txt|" + song + "-Track1.txt"});
    std::string text;
    ASSERT_TRUE(ReadWholeFile(ExtractFilePath(song) + "events.txt", text));
    EXPECT_EQ(text.substr(0, 14), "     # | Bar:B");
    // One header line and eight rows, each ended by a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
}

TEST_F(EventListViewForm, SettingsOfTheList) {
    struct Case {
        int stored;
        int width;
    };
    // 700 is taken as stored. 900 and 499 both give 760, so a width that is not accepted falls
    // back to one value and is not moved to the nearest limit.
    for (const Case c : {Case{700, 700}, Case{900, 760}, Case{499, 760}}) {
        DirectIniFile(ini).WriteInteger("Events list", "List width", c.stored);
        // The width is read by the constructor, so each case builds a new list after writing its
        // value.
        TEventsForm list(model, ini);
        EXPECT_EQ(list.ListWidth(), c.width) << c.stored;
    }
    DirectIniFile(ini).WriteBool("Events list", "Scroll to event", false);
    // This first call builds the form, so it has to come after the setting is written.
    Form();
    EXPECT_FALSE(Form().cbScrollToEvent->isChecked());
    Click(Form().cbScrollToEvent);
    // The default passed here is false, so true can come only from the file: the click itself
    // saved the setting.
    EXPECT_TRUE(DirectIniFile(ini).ReadBool("Events list", "Scroll to event", false));
}

TEST_F(EventListViewForm, ControllerMenuInFourColumns) {
    ControllerMenu menu(nullptr);
    std::vector<std::tuple<int, int, std::string>> chosen;
    QObject::connect(&menu, &ControllerMenu::chosen,
                     [&](int tag, int number, const QString& caption) {
                         chosen.emplace_back(tag, number, caption.toStdString());
                     });
    // Comes back unchanged as the first value of the chosen signal.
    menu.Tag = 2;
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (int n : {0, 31, 32, 64, 96, 127})
        ASSERT_TRUE(menu.Item(n)->isVisible()) << n;
    // Numbers run down the columns, 128 / 4 = 32 in each: 32 starts the second column level with
    // 0, while 31 ends the first one below 30.
    EXPECT_EQ(menu.Item(32)->y(), menu.Item(0)->y());
    EXPECT_GT(menu.Item(32)->x(), menu.Item(31)->x());
    EXPECT_GT(menu.Item(31)->y(), menu.Item(30)->y());
    EXPECT_EQ(menu.Item(96)->property("tag").toInt(), 96);
    EXPECT_EQ(menu.Item(7)->text(), "Volume (coarse)");
    QTest::mouseClick(menu.Item(7), Qt::LeftButton);
    EXPECT_EQ(chosen, (std::vector<std::tuple<int, int, std::string>>{{2, 7, "Volume (coarse)"}}));
    // The entry clicked becomes the checked one.
    EXPECT_EQ(menu.Checked(), 7);
}

// A real song's track as a musician meets it; the picture is written when
// TONVALE_SCREENSHOT_DIR names a folder.
TEST_F(EventListViewForm, RealSongTrack) {
    const std::string file = "/usr/share/planetblupi/music/music002.mid";
    if (!FileExists(file)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    // Read before the first Form() call, so the window is built on this song and not on the tracks
    // from SetUp.
    ASSERT_TRUE(Io().ReadFile(file, true));
    Form().UpdateSelectTrackList();
    Form().ShowList(2);
    ASSERT_GT(Form().Rows().Count(), 100);
    ClickRow(5);
    EXPECT_TRUE(Form().lvTrackEvents->isVisible());
    EXPECT_TRUE(Form().cbSelectTrack->isVisible());
    EXPECT_TRUE(Form().btnSaveAsText->isVisible());
    EXPECT_EQ(Form().cbSelectTrack->currentText().left(3), "2: ");
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    // The checks above have run by now, yet without the folder the test is reported as skipped.
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    EXPECT_TRUE(Form().grab().save(QString(folder) + "/event-list.png"));
}

} // namespace
} // namespace tv::test
