// The track grid on the main window: rows of MIDI, layer and audio tracks, selection by
// clicks, row buttons that follow scrolling, the activity while a render plays and the
// commands it enables.
#include "app_fixture.h"

#include "core/song.h"
#include "engine/render_globals.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace tv::test {
namespace {

// Takes a track number, which in this file often differs from the grid row because the layer track
// is inserted between the others.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

// Twelve tracks without a file: MIDI tracks 1..10 on channels 0..9 (track 4 without notes,
// track 5 without channel), track 11 a layer of track 2 and track 12 an audio track.
class TrackGrid : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The expected texts group thousands with a comma, as in "12,345", so the locale must not
        // depend on the machine. TearDown returns to the system's locale.
        QLocale::setDefault(QLocale::c());
        for (int t = 1; t <= 12; ++t) {
            DefaultTrack(t);
            TrackInfoRec& ti = Track(t);
            ti.OrigTrack = static_cast<uint16_t>(t);
            ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(t - 1);
            // The count differs for each track so that a cell text identifies its track. It is
            // independent of the data, which holds a single note-on.
            ti.NumNotes = 10 * t;
            ti.TrName = "Track " + std::to_string(t);
            TrackDataRec note;
            note.Ctrl = kNoteOn;
            ti.Data.assign(1, note);
            ti.Progs.assign(1, TProgsRec{});
        }
        // These special cases overwrite what the loop has set, so they must come after it. Channel
        // 32 of the layer lies outside the sixteen MIDI channels 0 to 15.
        Track(4).NumNotes = 0;
        Track(5).MidiChnl = -1;
        Track(11).ParentTrack = 2;
        Track(11).MidiChnl = 32;
        // The track keeps a pointer to a member of the fixture, so the record has to live as long
        // as the song uses it.
        Track(12).AudioData = &audio;
        Song().NumMidiTracks = 10;
        Song().NumTracks = 12;
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true; // the window alone, without the start-up's files and boxes
        main->resize(1000, 700);
        main->show();
        Grid().Rebuild();
        Pump();
    }
    // The window is destroyed before the tracks it shows are reset, and the base class comes last.
    void TearDown() override {
        main.reset();
        for (int t = 1; t <= 12; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        QLocale::setDefault(QLocale::system());
        AppTest::TearDown();
    }
    TrackList& Grid() { return *main->TrackInfoGrid; }
    // Rows count from 1 here and from 0 in the model. The events go to the viewport, whose
    // coordinates visualRect uses, and sendEvent returns only after they are handled, so a test
    // can read the selection at once. The row has to be in view for the point to hit it.
    void Click(int gridRow, Qt::KeyboardModifiers modifiers) {
        const QPoint at = Grid().visualRect(Grid().Model().index(gridRow - 1, colName)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, Grid().viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(Grid().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Grid().viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(Grid().viewport(), &release);
    }
    // The rows are collected in track order, and the layer, track 11, is in row 3; without the
    // sort the lists could not be compared.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Track(t).Selected) rows.push_back(Track(t).GridRow);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    AudioTrackRec audio;
};

TEST_F(TrackGrid, LivesOnTheTrackPageWithRowsForMidiLayerAndAudioTracks) {
    ASSERT_NE(main->PageControl1, nullptr);
    EXPECT_EQ(main->PageControl1->count(), 5);
    EXPECT_EQ(main->PageControl1->tabText(3), "&4 Plug && Play");
    EXPECT_EQ(main->PageControl1->currentWidget(), main->tabTracksInfo);
    EXPECT_TRUE(main->tabTracksInfo->isAncestorOf(&Grid()));
    // Entry 0 is unused. The layer, track 11, goes right below its parent in row 3, which moves
    // tracks 3 to 10 down by one, while track 12 stays in row 12.
    const int rows[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 3, 12};
    for (int t = 1; t <= 12; ++t)
        EXPECT_EQ(Track(t).GridRow, rows[t]) << t;
    EXPECT_EQ(Grid().rowCount(), 12);
    // A layer shows its parent's number with an L instead of its own.
    EXPECT_EQ(Grid().CellText(3, colTrack).toStdString(), "002L");
    EXPECT_EQ(Grid().CellText(12, colTrack).toStdString(), "012");
    EXPECT_EQ(Grid().CellText(12, colBank).toStdString(), "-");
    // Row 11 holds track 10, which has 10 * 10 = 100 notes. The changed count below appears
    // without a rebuild, so the cell text is made from the song when asked for.
    EXPECT_EQ(Grid().CellText(11, colNotes).toStdString(), "100");
    Track(10).NumNotes = 12345;
    EXPECT_EQ(Grid().CellText(11, colNotes).toStdString(), "12,345");
    // The header buttons sit over their columns; column 11 holds three side by side.
    const QToolButton* name = Grid().HeaderButton("btnTrackname");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->width(), Grid().columnWidth(colName));
    const QToolButton* sf2 = Grid().HeaderButton("btnSelSF2File");
    const QToolButton* vsti = Grid().HeaderButton("btnAssignVSTi");
    const QToolButton* out = Grid().HeaderButton("btnMidiOutPort");
    // The three buttons follow each other without a gap from the left edge of the column, and the
    // last one is a pixel wider than the middle one.
    EXPECT_EQ(sf2->x(), Grid().horizontalHeader()->sectionViewportPosition(colSoundFile));
    EXPECT_EQ(vsti->x(), sf2->x() + sf2->width());
    EXPECT_EQ(out->x(), vsti->x() + vsti->width());
    EXPECT_EQ(out->width(), vsti->width() + 1);
    // The spread columns fill the grid.
    int total = 0;
    for (int c = 0; c < kTrackColumns; ++c)
        total += Grid().columnWidth(c);
    EXPECT_EQ(total, Grid().viewport()->width());
}

TEST_F(TrackGrid, PlainCtrlAndShiftClicks) {
    struct Case {
        int row;
        Qt::KeyboardModifiers keys;
        std::vector<int> selected;
    };
    // The cases build on each other, as each click starts from the selection the previous one
    // left. The last one clicks row 9 with Ctrl while it is already selected: it stays selected
    // and only the current row changes.
    const Case cases[] = {
        {5, Qt::NoModifier, {5}},
        {2, Qt::ControlModifier, {2, 5}},
        {8, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7, 8}}, // down from the last selected row
        {9, Qt::NoModifier, {9}},
        {6, Qt::ShiftModifier, {6, 7, 8, 9}}, // up from it
        {9, Qt::ControlModifier, {6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Click(c.row, c.keys);
        EXPECT_EQ(SelectedRows(), c.selected);
        EXPECT_EQ(Grid().CurrentGridRow(), c.row);
        // The focus is compared as a track, so the row must be translated first: row 8, for
        // example, is track 7.
        EXPECT_EQ(main->GetFocusedTrack(), main->GetTrackForRow(c.row));
    }
    Click(5, Qt::NoModifier); // track 4: no notes
    EXPECT_EQ(main->StatusPanel0->text().toStdString(), "** No notes in track! **");
    // Row 4 is track 3, which has notes, so the message must disappear again.
    Click(4, Qt::NoModifier);
    EXPECT_EQ(main->StatusPanel0->text().toStdString(), "");
}

TEST_F(TrackGrid, RowButtonsFollowScrollingAndNeedNotesAndAChannel) {
    // The argument is a track number, not a row, so 11 means the layer in row 3. Track 5 has no
    // buttons at all, whereas track 4 has them but hidden.
    const TrackRowButtons& first = Grid().RowButtons(1);
    const TrackRowButtons& last = Grid().RowButtons(12);
    ASSERT_NE(first.btnMute, nullptr);
    EXPECT_EQ(Grid().RowButtons(5).btnMute, nullptr); // no channel
    ASSERT_NE(Grid().RowButtons(4).btnMute, nullptr);
    EXPECT_FALSE(Grid().RowButtons(4).btnMute->isVisible()); // no notes
    EXPECT_FALSE(Grid().RowButtons(4).btnSolo->isVisible());
    EXPECT_EQ(Grid().RowButtons(11).btnSolo->toolTip().toStdString(), "Play track 2 LAYER solo");
    EXPECT_EQ(first.btnSolo->toolTip().toStdString(), "Play track 1 solo");
    EXPECT_EQ(first.btnMute->toolTip().toStdString(), "Mute/Play track 1");

    main->resize(1000, 300); // a few rows in view
    Pump();
    Grid().scrollToTop();
    Pump();
    const QRect cell = Grid().visualRect(Grid().Model().index(0, colPlay));
    EXPECT_TRUE(first.btnMute->isVisible());
    // The mute button starts 2 pixels inside the cell and solo starts at its width plus 3, which
    // leaves one pixel between them.
    EXPECT_EQ(first.btnMute->pos(), cell.topLeft() + QPoint(2, 2));
    EXPECT_EQ(first.btnSolo->x(), cell.left() + first.btnMute->width() + 3);
    EXPECT_FALSE(last.btnMute->isVisible());

    Grid().scrollToBottom();
    Pump();
    EXPECT_FALSE(first.btnMute->isVisible());
    EXPECT_FALSE(first.btnSolo->isVisible());
    EXPECT_TRUE(last.btnMute->isVisible());
    // At the bottom the last row ends with the view, and its buttons sit on its row.
    const QRect lastCell = Grid().visualRect(Grid().Model().index(Track(12).GridRow - 1, colPlay));
    EXPECT_EQ(last.btnMute->pos(), lastCell.topLeft() + QPoint(2, 2));
    // A view a few pixels taller at the bottom moves the rows down without a scroll (the scroll
    // bar keeps its value); the buttons follow.
    Grid().resize(Grid().width(), Grid().height() + 4);
    Pump();
    const QRect movedCell = Grid().visualRect(Grid().Model().index(Track(12).GridRow - 1, colPlay));
    EXPECT_EQ(last.btnMute->pos(), movedCell.topLeft() + QPoint(2, 2));

    // While a file loads the buttons stay where they are.
    main->Doc.FileLoading = true;
    // The scroll brings row 1 into view, but its button stays hidden because placing is held back
    // during loading. After the flag is cleared, the explicit call catches up.
    Grid().scrollToTop();
    Pump();
    EXPECT_FALSE(first.btnMute->isVisible());
    main->Doc.FileLoading = false;
    Grid().PlaceTrackButtons();
    EXPECT_TRUE(first.btnMute->isVisible());
    EXPECT_FALSE(last.btnMute->isVisible());
}

TEST_F(TrackGrid, ProgramButtonOnlyForTracksWithSeveralPrograms) {
    // The list and numProgs are two separate values and have to be changed together, here and when
    // shrinking below.
    Track(3).Progs.resize(3);
    Track(3).numProgs = 3;
    Track(5).Progs.resize(2); // no channel: the button is never placed
    Track(5).numProgs = 2;
    Grid().Rebuild();
    Pump();
    const QToolButton* programs = Grid().RowButtons(3).btnMidiProgs;
    ASSERT_NE(programs, nullptr);
    EXPECT_EQ(programs->toolTip().toStdString(), "Select MIDI Program change (3)");
    // Track 3 sits in grid row 4 because of the layer above it, so the model row is taken from
    // GridRow.
    const QRect cell = Grid().visualRect(Grid().Model().index(Track(3).GridRow - 1, 8));
    EXPECT_EQ(programs->pos(), cell.topLeft() + QPoint(1, 1));
    EXPECT_TRUE(programs->isVisible());
    EXPECT_EQ(Grid().RowButtons(5).btnMidiProgs, nullptr);
    // With one program left there is nothing to choose; creating the buttons of this track again
    // has to remove the old one.
    Track(3).Progs.resize(1);
    Track(3).numProgs = 1;
    Grid().CreateTrackButtons(3);
    EXPECT_EQ(Grid().RowButtons(3).btnMidiProgs, nullptr);
}

TEST_F(TrackGrid, ActivityWhileARenderRuns) {
    Track(1).MaxNotesPlaying.Push(5);
    Track(2).MaxNotesPlaying.Push(3);
    Track(2).Play = false; // muted: shows 0, keeps its value
    // Without a render the call must not take the waiting 5 over into the displayed value.
    main->ShowTrack_Activity(50);
    EXPECT_EQ(Track(1).MaxNotesPlaying0, 0); // no render: nothing happens
    ws->Render = std::make_unique<FakeRender>(*ws, RenderRequest{});
    // The peak is global engine state, so it is set back to 0 at the end and does not reach other
    // tests.
    engine::RunState().VoicePeak = 2000;
    std::vector<std::string> gauge;
    // The gauge jumps to a new maximum at once and then loses a tenth on each call: 2000, 1800,
    // 1620, 1458.
    for (int voices : {2000, 0, 0, 0}) {
        main->ShowTrack_Activity(voices);
        gauge.push_back(main->prMaxPolyphony->format().toStdString());
    }
    EXPECT_EQ(gauge, (std::vector<std::string>{"2,000", "1,800", "1,620", "1,458"}));
    // The label still reads 2,000 after three calls with 0 voices, so it does not sink along with
    // the gauge.
    EXPECT_EQ(main->laVoices->text().toStdString(), "2,000");
    // The muted track's value of 3 is still waiting after four calls.
    EXPECT_FALSE(Track(2).MaxNotesPlaying.Empty());
    Track(1).MaxNotesPlaying.Push(7);
    main->ShowTrack_Activity(0);
    EXPECT_EQ(Track(1).MaxNotesPlaying0, 7);
    EXPECT_EQ(Grid().CellText(1, colNotes).toStdString(), "7"); // notes sounding now
    // Stopping switches the notes column from the 7 sounding notes back to the track's total of
    // 10.
    main->PlayStop();
    EXPECT_EQ(Grid().CellText(1, colNotes).toStdString(), "10");
    engine::RunState().VoicePeak = 0;
}

TEST_F(TrackGrid, CommandsFollowTheFocusedTrack) {
    QToolButton* sf2 = Grid().HeaderButton("btnSelSF2File");
    QToolButton* channel = Grid().HeaderButton("btnMidiChannel");
    // The song has twelve tracks, so 13 is the first number past the end.
    main->EnableButtons1(13, false); // no such track: the track commands go off
    EXPECT_FALSE(sf2->isEnabled());
    main->Doc.MidiFileName = "song.mid";
    Click(1, Qt::NoModifier);
    EXPECT_TRUE(sf2->isEnabled());
    EXPECT_TRUE(channel->isEnabled());
    EXPECT_EQ(Grid().HeaderButton("btnSelPreset")->text().toStdString(), "SF2 Preset");
    // Row 12 is also track 12, since the layer moves only the rows between its parent and its own
    // number. An audio track takes neither a sound font nor a MIDI channel.
    Click(12, Qt::NoModifier); // the audio track
    EXPECT_FALSE(sf2->isEnabled());
    EXPECT_FALSE(channel->isEnabled());
    main->Doc.MidiFileName.clear();
}

} // namespace
} // namespace tv::test
