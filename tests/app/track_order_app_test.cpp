// The track dialogs in the program: the arrangement's track order at an open, and the grid's
// "Track", "VOL" and "PAN" buttons reaching their dialogs.
#include "app_fixture.h"

#include "app/windows/track_dialog_windows.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/track_order_dialog.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

// Opens a three-track song in the running program and checks that track order changes reach the
// song and that the grid's header buttons reach their dialogs. An arrangement is saved first, then
// its stored order is edited on disk, and opening it again applies or ignores that order. Names()
// reads the result from the global song, where track 1 comes before the three named tracks.
class TrackOrderInProgram : public ThreeTrackSongTest {
protected:
    bool Open(const std::string& path) {
        main->Doc.MidiFileName = path;
        return main->OpenFile(true, false) == 0;
    }
    // The song's arrangement with the stored order.
    std::string Arrangement(const std::string& order) {
        Common().ArrFolder = TempPath("");
        EXPECT_TRUE(SaveArr(SaveSender::Other, main->Doc, main->Settings, main->DocHost));
        // Changes to this ini object stay in memory until UpdateFile writes them, so the open that
        // follows depends on that call.
        MemIniFile arr(main->Doc.ArrFileName);
        arr.WriteString("Arrangement", "Tracks order", order);
        EXPECT_TRUE(arr.UpdateFile());
        return main->Doc.ArrFileName;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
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
    // Track 1 appears twice and track 2 is missing, so the file's order has to stay.
    ASSERT_TRUE(Open(Arrangement("1,1,3,4")));
    EXPECT_EQ(Names(), fileOrder);
    // Each number names the file track that moves to that place: 4, 2, 3 puts Drums first, then
    // Piano and Bass.
    ASSERT_TRUE(Open(Arrangement("1,4,2,3")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Drums", "Piano", "Bass"}));
    EXPECT_EQ(main->TrackInfoGrid->model()->rowCount(), 4);
}

TEST_F(TrackOrderInProgram, HeaderButtonsOpenTheirDialogs) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    std::vector<std::string> shown;
    // Records the titles and answers Rejected, so no dialog waits for a user and no controller is
    // inserted.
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
    // Only two titles are expected, because the track order window does not pass through RunModal
    // and is fetched from the window list below.
    EXPECT_EQ(shown, (std::vector<std::string>{"Insert New Volume Controller",
                                               "Insert New Pan Controller"}));
    auto* order = main->Windows.Get<TOrgTracksForm>();
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->isVisible());
    // Bass, the focused row 3, changes places with Piano at once in the song, and Cancel has to
    // bring the old order back.
    QTest::mouseClick(order->btnUp, Qt::LeftButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bass", "Piano", "Drums"}));
    QTest::mouseClick(order->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Piano", "Bass", "Drums"}));
}

} // namespace
} // namespace tv::test
