// The piano roll as the user sees it: notes in their tracks' colours at their ticks and keys,
// hidden and shown by the view options, the grid's signature change, the ruler's signatures,
// bars, markers and program changes, the overview's region, the edited-track choice and the
// play following.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "editors/midi/ui/piano_roll_track_combo.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

const QColor kGreenLine(0x00, 0x80, 0x00);

class PianoRollViewPaint : public PianoRollTest {
protected:
    void SetUp() override {
        PianoRollTest::SetUp();
        ReadSong();
        MakeRoll();
    }
};

TEST_F(PianoRollViewPaint, NotesInTrackColourAtTheirPlace) {
    const QImage image = RollImage();
    // Track 1 (edited, so bordered black): ticks 96..192 are x 32..63, key 60's centre 476.
    EXPECT_EQ(RollPixel(image, 48, 476), Bgr(kRed));
    EXPECT_EQ(RollPixel(image, 32, 476), QColor(Qt::black));
    EXPECT_EQ(RollPixel(image, 63, 476), QColor(Qt::black));
    EXPECT_EQ(ColumnsOf(image, 20, 80, 476, Bgr(kRed)) + ColumnsOf(image, 20, 80, 476, Qt::black),
              32);
    // The row above and below the note's 6 pixels is free of it.
    EXPECT_NE(RollPixel(image, 48, 472), Bgr(kRed));
    EXPECT_NE(RollPixel(image, 48, 480), Bgr(kRed));
    // Track 2's note of length 0 at tick 192 on key 62 (centre 460) is 2 pixels wide.
    ASSERT_EQ(Song().TrackInfo[2].Data.front().NLength, 0);
    EXPECT_EQ(ColumnsOf(image, 56, 80, 460, Bgr(kBlue)), 2);
    EXPECT_EQ(RollPixel(image, 64, 460), Bgr(kBlue));
}

TEST_F(PianoRollViewPaint, MutedTrackHiddenUntilShownAndOnlySelected) {
    Song().TrackInfo[2].Play = false;
    roll->RepaintAll();
    EXPECT_EQ(ColumnsOf(RollImage(), 56, 80, 460, Bgr(kBlue)), 0);
    ASSERT_TRUE(roll->cbShowMuted->isVisible() && roll->cbShowMuted->isEnabled());
    QTest::mouseClick(roll->cbShowMuted, Qt::LeftButton);
    EXPECT_EQ(ColumnsOf(RollImage(), 56, 80, 460, Bgr(kBlue)), 2);

    // Only the edited track: track 2 goes from roll and overview, track 1 stays.
    const QImage before = roll->pbAllNotes->Image();
    QTest::mouseClick(roll->cbShowOnlySelected, Qt::LeftButton);
    const QImage image = RollImage();
    EXPECT_EQ(ColumnsOf(image, 56, 80, 460, Bgr(kBlue)), 0);
    EXPECT_EQ(RollPixel(image, 48, 476), Bgr(kRed));
    const auto count = [](const QImage& im, const QColor& c) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += im.pixelColor(x, y) == c ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(before, Bgr(kBlue)), 0);
    EXPECT_EQ(count(roll->pbAllNotes->Image(), Bgr(kBlue)), 0);
    EXPECT_GT(count(roll->pbAllNotes->Image(), Bgr(kRed)), 0);

    // Set by the program, the box changes nothing.
    roll->cbShowOnlySelected->setChecked(false);
    EXPECT_EQ(ColumnsOf(RollImage(), 56, 80, 460, Bgr(kBlue)), 0);
}

TEST_F(PianoRollViewPaint, ViewOptionsOfTheMenuAndTheKeyPanel) {
    // Key 61 (C#, row 58, y 464..471) lies in band 4; with dark keys it is darker.
    const QColor band = Bgr(DefaultOctaveColors()[4]);
    EXPECT_EQ(RollPixel(RollImage(), 300, 467), band);
    ASSERT_TRUE(roll->btnView->isVisible() && roll->btnView->isEnabled());
    roll->miDarkKeys->trigger();
    EXPECT_EQ(RollPixel(RollImage(), 300, 467), Bgr(DarkKeyColor(DefaultOctaveColors()[4])));
    EXPECT_EQ(RollPixel(RollImage(), 300, 475), band); // key 60 stays white

    // Borders for all tracks: track 2's note gets a black frame too.
    EXPECT_EQ(RollPixel(RollImage(), 64, 460), Bgr(kBlue));
    roll->miAllBorders->trigger();
    EXPECT_EQ(RollPixel(RollImage(), 64, 460), QColor(Qt::black));

    // The note-end box and menu item keep each other in step.
    roll->cbNoteEnds->setChecked(true);
    EXPECT_TRUE(roll->miNoteEnds->isChecked());
    EXPECT_TRUE(roll->Look().ShowNoteEnds);

    // "<" folds the key and scale panel to its header, ">" opens it again.
    roll->PRPageControl->setCurrentIndex(6);
    QApplication::processEvents();
    ASSERT_TRUE(roll->btnKeyScale->isVisible());
    QTest::mouseClick(roll->btnKeyScale, Qt::LeftButton);
    EXPECT_EQ(roll->btnKeyScale->text(), ">");
    EXPECT_LT(roll->paKeyScale->height(), 50);
    QTest::mouseClick(roll->btnKeyScale, Qt::LeftButton);
    EXPECT_EQ(roll->btnKeyScale->text(), "<");
    EXPECT_GE(roll->paKeyScale->height(), 50);
    EXPECT_GE(roll->paKeyScale->height(), roll->paKeyScale->sizeHint().height());
}

TEST_F(PianoRollViewPaint, GreenLineAtSignatureChangeAndBeatLines) {
    const QImage image = RollImage();
    // 4/4 ends at tick 384 = x 128, where 3/4 starts: a green line 2 pixels wide.
    const int y = roll->VertPosition() + 3;
    EXPECT_EQ(RollPixel(image, 128, y), kGreenLine);
    EXPECT_EQ(RollPixel(image, 129, y), kGreenLine);
    // Bars of 3/4 end every 96 pixels in black, beats between them in gray.
    EXPECT_EQ(RollPixel(image, 224, y), QColor(Qt::black));
    EXPECT_EQ(RollPixel(image, 160, y), QColor(0x80, 0x80, 0x80));

    // The edit cursor: a black line at its tick, not while a song renders.
    std::vector<int32_t> rackCursor;
    roll->hooks.MoveRackCursor = [&](int32_t tick) { rackCursor.push_back(tick); };
    roll->SetCursorPos(150); // x 50
    EXPECT_EQ(RollPixel(RollImage(), 50, y), QColor(Qt::black));
    EXPECT_EQ(roll->CursorTick(), 150);
    EXPECT_EQ(rackCursor, std::vector<int32_t>{150});
    roll->viewHooks.RenderRunning = [] { return true; };
    roll->RepaintAll();
    EXPECT_NE(RollPixel(RollImage(), 50, y), QColor(Qt::black));
}

TEST_F(PianoRollViewPaint, RulerShowsSignaturesBarsMarkersAndPrograms) {
    const QImage ruler = roll->pbMarkers->grab().toImage();
    const int h = ruler.height();
    const auto columnHas = [&](int x, const QColor& c) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            n += ruler.pixelColor(x, y) == c ? 1 : 0;
        return n;
    };
    const auto areaHas = [&](int x0, int x1, int y0, int y1, const QColor& c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += ruler.pixelColor(x, y) == c ? 1 : 0;
        return n;
    };
    // The first signature in red at the left, the new one right of its bar line at x 128.
    EXPECT_GT(areaHas(2, 30, h - 12, h, Qt::red), 0);
    EXPECT_GT(areaHas(130, 156, h - 12, h, Qt::red), 0);
    EXPECT_GT(columnHas(128, Qt::black), h / 2);
    // Bar labels "2.1" are dark text right of their lines; none right of tick 0.
    const auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(ruler.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkIn(130, 150), 0);
    EXPECT_EQ(darkIn(2, 30), 0);
    // The marker at tick 700 (x 233) in blue, the program change at tick 480 (x 160) in red.
    EXPECT_GT(columnHas(233, Qt::blue), h / 2);
    EXPECT_GT(columnHas(160, Qt::red), h / 2);
    // The bar lines play following scrolls to.
    int next = -1, last = -1;
    for (int x = 128; x < ruler.width(); x += 96) {
        if (next < 0 && x > roll->ClientWidth() / 2) next = x;
        last = x;
    }
    EXPECT_EQ(roll->NextWholeBarX(), next);
    EXPECT_EQ(roll->LastWholeBarX(), last);
}

TEST_F(PianoRollViewPaint, OverviewRegionAfterMoveWithNegativeLeft) {
    roll->MoveAllNotesRegion(-30, 50);
    EXPECT_EQ(roll->pbAllNotes->RegionLeft(), 1);
    EXPECT_EQ(roll->pbAllNotes->RegionWidth(), 50);
    const QImage image = roll->pbAllNotes->grab().toImage();
    const QColor frame(0x20, 0x20, 0xA0);
    const int middle = image.height() / 2;
    EXPECT_TRUE(image.pixelColor(1, middle) == frame || image.pixelColor(2, middle) == frame);
    EXPECT_TRUE(image.pixelColor(51, middle + 8) == frame ||
                image.pixelColor(50, middle + 8) == frame);
    EXPECT_NE(image.pixelColor(20, middle), frame);
    // A width of -1 keeps the width; a wider one is cut to the overview.
    roll->MoveAllNotesRegion(10, -1);
    EXPECT_EQ(roll->pbAllNotes->RegionWidth(), 50);
    roll->MoveAllNotesRegion(0, 100000);
    EXPECT_EQ(roll->pbAllNotes->RegionWidth(), roll->pbAllNotes->width());
}

// Zoomed to 128 pixels a quarter, so that the song is wider than the view.
class PianoRollViewFollow : public PianoRollTest {
protected:
    void SetUp() override {
        PianoRollTest::SetUp();
        ReadSong();
        MakeRoll("[Pianoroll]\nVertical Zoom=4\nHorizontal zoom=128\n");
    }
};

TEST_F(PianoRollViewFollow, ScrollsByTheFollowModeAndMovesThePlayLine) {
    ASSERT_EQ(roll->Look().QuartWidth, 128);
    const int half = roll->ClientWidth() / 2;
    // By ticks, smoothly in the middle: the play position stays in the middle of the view.
    roll->ScrollTo = 2;
    roll->ScrollSmoothMode = 0;
    roll->FollowPlayPosition(480); // 5 quarters: x 640
    EXPECT_EQ(roll->HorzPosition(), 640 - half);
    EXPECT_TRUE(roll->stPlayPos->isVisible());
    EXPECT_EQ(roll->stPlayPos->x(), half);
    EXPECT_GT(roll->pbAllNotes->RegionLeft(), 0);
    // Line only: the view stays, the line moves on.
    roll->ScrollTo = 0;
    roll->FollowPlayPosition(528); // x 704
    EXPECT_EQ(roll->HorzPosition(), 640 - half);
    EXPECT_EQ(roll->stPlayPos->x(), 704 - (640 - half));
    // Smoothly, left: the play position 5 pixels from the left edge.
    roll->ScrollTo = 2;
    roll->ScrollSmoothMode = 3;
    roll->FollowPlayPosition(384); // x 512
    EXPECT_EQ(roll->HorzPosition(), 507);
    EXPECT_EQ(roll->stPlayPos->x(), 5);
    // Playing ended: the line goes.
    roll->ShowPlayLine(-1);
    EXPECT_FALSE(roll->stPlayPos->isVisible());
}

TEST_F(PianoRollViewPaint, GridResolutionHint) {
    Song().MidiIO->PPQN = 480;
    roll->SetGridPosition(4);
    EXPECT_EQ(roll->tbGrid->toolTip(), "1/16 (120)");
    EXPECT_EQ(roll->laGrid->text(), "Grid resolution = 1/16");
    EXPECT_EQ(roll->Look().PPQNDivision, 4);
    roll->SetGridPosition(8);
    EXPECT_EQ(roll->tbGrid->toolTip(), "1/64 (30)");
}

TEST_F(PianoRollViewPaint, EditedTrackChoice) {
    std::vector<int> gridRows;
    roll->hooks.SelectGridTrack = [&](int t) { gridRows.push_back(t); };
    Song().TrackInfo[2].UndoData.emplace_back(Song().TrackInfo[2].Data, nullptr);
    Song().TrackInfo[2].Play = false;
    roll->UpdateEditTrackMenu();
    EXPECT_EQ(EditTrackCombo::ItemText(1), "1: Piano");
    EXPECT_EQ(EditTrackCombo::ItemText(2), "2: Bass *");
    EXPECT_EQ(EditTrackCombo::StateText(1), "");
    EXPECT_EQ(EditTrackCombo::StateText(2), "MU");
    Song().TrackInfo[2].Active = false;
    EXPECT_EQ(EditTrackCombo::StateText(2), "IA");
    EXPECT_EQ(roll->udEditTrack->maximum(), 1);

    // The up-down wraps: down from the first track goes to the last; the grid follows.
    roll->udEditTrack->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(roll->EditTrack(), 2);
    EXPECT_EQ(roll->laTrackName->text(), "Bass");
    EXPECT_EQ(roll->laUndoCount->text(), "1");
    EXPECT_EQ(gridRows, std::vector<int>{2});
    // Chosen by the program, the grid is not told.
    roll->SelectTrack(1);
    EXPECT_EQ(roll->EditTrack(), 1);
    EXPECT_EQ(gridRows, std::vector<int>{2});
    roll->SelectTrack(7); // no such track
    EXPECT_EQ(roll->EditTrack(), 1);
}

TEST_F(PianoRollViewPaint, SoloButtonAsksForThePlay) {
    int plays = 0;
    roll->hooks.PlaySolo = [&] { ++plays; };
    roll->UpdateEditTrackMenu();
    ASSERT_TRUE(roll->btnPlaySolo->isVisible() && roll->btnPlaySolo->isEnabled());
    QTest::mouseClick(roll->btnPlaySolo, Qt::LeftButton);
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(roll->SoloDown());
}

class PianoRollViewSettings : public PianoRollTest {};

TEST_F(PianoRollViewSettings, WrittenAtCloseAndRestored) {
    ReadSong();
    const std::string ini = (std::filesystem::temp_directory_path() / "roll.ini").string();
    const std::string arr = (std::filesystem::temp_directory_path() / "roll.arr").string();
    std::ofstream(ini) << "[Pianoroll]\nVertical Zoom=6\nGrid size=3\nHorizontal zoom=64\n"
                          "Show dark keys=1\n";
    std::ofstream(arr) << "[Song]\nName=kept\n";
    Common().IniFileName = ini;
    {
        const MemIniFile settings(ini);
        roll = std::make_unique<TPianoRollForm>(settings, colors);
        roll->resize(900, 700);
        roll->show();
        roll->Init(0, 0);
        roll->SongOpened(1, 100, -1);
        QApplication::processEvents();
        EXPECT_EQ(roll->Look().KeyHeight, 10);
        EXPECT_EQ(roll->Look().QuartWidth, 64);
        EXPECT_EQ(roll->Look().PPQNDivision, 3);
        EXPECT_TRUE(roll->ShowDarkKeys());
        EXPECT_TRUE(roll->miDarkKeys->isChecked());
        // Vertical position defaults to a third of the rows.
        EXPECT_EQ(roll->VertPosition(),
                  std::min(400, roll->pPianoRoll->verticalScrollBar()->maximum()));
        EXPECT_EQ(roll->HorzPosition(),
                  std::min(100, roll->pPianoRoll->horizontalScrollBar()->maximum()));
        roll->hooks.ArrFileName = [&] { return arr; };
        roll->SetGridPosition(5);
        roll->pPianoRoll->verticalScrollBar()->setValue(200);
        roll.reset();
    }
    Common().IniFileName.clear();
    const MemIniFile written(ini);
    EXPECT_EQ(written.ReadInteger("Pianoroll", "Vertical Zoom", 0), 6);
    EXPECT_EQ(written.ReadInteger("Pianoroll", "Grid size", 0), 5);
    EXPECT_EQ(written.ReadInteger("Pianoroll", "Horizontal zoom", 0), 64);
    EXPECT_GT(written.ReadInteger("Pianoroll", "Height", 0), 0);
    const MemIniFile song(arr);
    EXPECT_EQ(song.ReadInteger("Pianoroll", "Vertical position", -1), 200);
    EXPECT_GE(song.ReadInteger("Pianoroll", "Horizontal position", -1), 0);
    EXPECT_EQ(song.ReadString("Song", "Name", ""), "kept");
}

TEST_F(PianoRollViewSettings, NothingHappensWithoutResolutionOrTracks) {
    MakeRoll(); // no song read: no tracks
    EXPECT_EQ(roll->cbEditTrack->count(), 0);
    roll->cbEditTrackChange(true);
    EXPECT_EQ(roll->EditTrack(), 0);
    Song().MidiIO->PPQN = 0;
    roll->SetHorzScrollRange();
    roll->RepaintAll();
    const QImage image = RollImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(roll->pbAllNotes->Image().isNull());
}

} // namespace
} // namespace tv::test
