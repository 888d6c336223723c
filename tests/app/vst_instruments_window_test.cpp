// The instrument chooser in the program: the track grid's "VST Instr" button opens it under
// itself for the focused track, or the options' instruments page when none are listed.
#include "app_fixture.h"

#include "app/windows/vst_instruments_window.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "player/track_texts.h"
#include "player/ui/track_grid_model.h"
#include "player/ui/track_list.h"
#include "vst/ui/instrument_chooser.h"
#include "vst/vst_plugin.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace tv::test {
namespace {

// Checks where the instrument chooser is placed and what a click on the track grid's button does
// to the focused track. The placement is tested as plain arithmetic; the window tests start the
// program with a song through Open(), which leaves a focused track with an enabled button. From
// there the options' instrument list decides the path: one entry leads to the chooser, an empty
// list to the options dialog. A click returns only after the window it opened has closed, so those
// tests queue their checks first and close the window from inside them.
TEST(ChooserPlace, BelowAboveAndRightAligned) {
    const QRect area(0, 0, 1000, 800);
    const QSize size(300, 200);
    struct Case {
        QRect button;
        QPoint at;
    };
    // A button at y 100 and 20 high puts the chooser at 120. At y 700 it would end at 720 + 200 =
    // 920, past 800, so it goes above, at 700 - 200 = 500. At x 900 it would reach 1200, so its
    // right edge meets the button's: 950 - 300 = 650. Ending exactly at 1000 and 800 still counts
    // as fitting.
    const Case cases[] = {
        {QRect(100, 100, 50, 20), QPoint(100, 120)}, // below
        {QRect(100, 700, 50, 20), QPoint(100, 500)}, // above: the bottom would leave the area
        {QRect(900, 100, 50, 20), QPoint(650, 120)}, // right-aligned with the button
        {QRect(900, 700, 50, 20), QPoint(650, 500)},
        {QRect(700, 580, 300, 20), QPoint(700, 600)}, // exactly fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooserPosition(c.button, size, area), c.at)
            << c.button.x() << "," << c.button.y();
}

class VstChooserWindow : public ThreeTrackSongTest {
protected:
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        setup = main->Windows.Get<TSetupForm1>();
        chooser = main->Windows.Get<TfVSTInstruments>();
        ASSERT_NE(setup, nullptr);
        ASSERT_NE(chooser, nullptr);
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Song().TrackInfo[size_t(t)].NumNotes > 0) {
                // The grid is addressed by row, not by track number, so the track is converted
                // first.
                main->TrackInfoGrid->SetCurrentGridRow(main->GetRowForTrack(t));
                main->EnableButtons1(t, false);
                break;
            }
        // Read back from the window, so the tests use the track the button will act on. It indexes
        // TrackInfo, where tracks count from 1.
        track = main->GetFocusedTrack();
        ASSERT_GE(track, 1);
        button = main->TrackInfoGrid->HeaderButton("btnAssignVSTi");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
    }
    TSetupForm1* setup = nullptr;
    TfVSTInstruments* chooser = nullptr;
    QToolButton* button = nullptr;
    int track = 0;
};

TEST_F(VstChooserWindow, ButtonOpensTheChooserAndRemoveDropsTheInstrument) {
    Open();
    auto record = std::make_unique<TVstRecord>();
    record->Name = "Alpha";
    record->FilePath = "/nowhere/Alpha.so";
    record->DLLType = T64BIT;
    setup->VstInsts().push_back(std::move(record));
    // The track only points at this local, so the pointer must be gone before the test returns;
    // here the Remove button has to clear it.
    TVSTPlugin plugin;
    plugin.FVSTFileName = "/nowhere/Alpha.so";
    Song().TrackInfo[size_t(track)].VSTInstrument = &plugin;
    bool shown = false;
    // Queued before the click, so it fires in the event loop that runs while the chooser is open.
    QTimer::singleShot(0, chooser, [&] {
        shown = chooser->isVisible();
        EXPECT_EQ(chooser->TrackNr, track);
        EXPECT_FALSE(chooser->noMenu);
        EXPECT_EQ(chooser->ShownEntries(), (std::vector<int>{0}));
        EXPECT_TRUE(chooser->ButtonOf(0)->isChecked());
        EXPECT_TRUE(chooser->btnRemove->isEnabled());
        const QPoint buttonBottom = button->mapToGlobal(QPoint(0, button->height()));
        // Either the chooser's top touches the button's bottom edge or its bottom touches the
        // button's top edge, depending on the room on the screen.
        EXPECT_TRUE(chooser->pos().y() == buttonBottom.y() ||
                    chooser->pos().y() + chooser->frameSize().height() ==
                        button->mapToGlobal(QPoint(0, 0)).y());
        chooser->btnRemove->click();
    });
    button->click();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(Song().TrackInfo[size_t(track)].VSTInstrument, nullptr);
}

// The grid's sound cell names a track's instrument by its plug-in, not by a placeholder.
TEST_F(VstChooserWindow, GridNamesTheInstrumentsPlugIn) {
    Open();
    TVSTPlugin plugin;
    plugin.FVSTFileName = "/nowhere/Alpha.so";
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    ti.VSTInstrument = &plugin;
    ti.VSTIInstance = 1;
    const TrackGridModel& grid = main->TrackInfoGrid->Model();
    int row = 0;
    // Rows need not follow track numbers, so the track's row is searched for.
    while (row < grid.rowCount() && grid.TrackOfRow(row) != track)
        ++row;
    EXPECT_EQ(grid.index(row, colSoundFile).data().toString(), "[VSTi] Alpha(1)");
    // Cleared before the local plug-in goes out of scope.
    ti.VSTInstrument = nullptr;
}

TEST_F(VstChooserWindow, WithoutInstrumentsTheOptionsAssign) {
    Open();
    ASSERT_EQ(setup->NumVSTInst(), 0);
    bool onPage = false;
    QTimer::singleShot(0, setup, [&] {
        onPage = setup->isVisible() && setup->PageControl1->currentWidget() == setup->VSTInstr;
        // Closing the dialog is what lets the click below return.
        setup->reject();
    });
    button->click();
    EXPECT_TRUE(onPage);
    EXPECT_TRUE(setup->VstRegistry().AssignVSTI);
    EXPECT_FALSE(chooser->isVisible());
    // The flag outlives the rejected dialog, so it is reset by hand.
    setup->VstRegistry().AssignVSTI = false;
}

// The chooser's "Manage VST Instruments": the options on the instruments page, shown for
// managing only, with "Assign to track" locked (tag 1) until the dialog closes.
TEST_F(VstChooserWindow, ManageShowsTheInstrumentsPageWithoutAssigning) {
    Open();
    ASSERT_TRUE(chooser->hooks.Manage);
    bool managed = false;
    // A repeating poll works whether Manage blocks until the dialog closes or returns before it is
    // shown.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, setup, [&] {
        if (!setup->isVisible()) return;
        poll.stop();
        managed = true;
        EXPECT_EQ(setup->PageControl1->currentWidget(), setup->VSTInstr);
        EXPECT_EQ(setup->btnAssignVSTiTag, 1);
        EXPECT_FALSE(setup->btnAssignVSTi->isEnabled());
        setup->reject();
    });
    poll.start(10);
    chooser->hooks.Manage();
    // Being hidden is not enough, since the dialog is also hidden before it opens.
    ASSERT_TRUE(WaitFor([&] { return managed && !setup->isVisible(); }));
    EXPECT_EQ(setup->btnAssignVSTiTag, 0);
    EXPECT_FALSE(setup->VstRegistry().AssignVSTI);
}

} // namespace
} // namespace tv::test
