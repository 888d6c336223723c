// The multi-track copy window in the program: docked in "Copy/Paste/Move", floated by "Show tab
// in separate window" and docked back by "Close", rebuilt for an opened song, and the change
// flag handed over when the user leaves its tab.
#include "app_fixture.h"

#include "app/main_pages.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/copy_window_windows.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_views.h"

#include <cstdlib>
#include <filesystem>

#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

class CopyWindowApp : public ThreeTrackSongTest {
protected:
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        form = CopyWindowOf(*main);
        ASSERT_NE(form, nullptr);
        tab = main->PageControl1->widget(kCopyPage);
    }
    // A left-button drag on w by the mouse, as the user makes it.
    static void Drag(QWidget* w, QPoint from, QPoint to) {
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        const auto send = [w, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), QPointF(origin + at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void Band(QPoint from, QPoint to) { Drag(form->PaintBox1, from, to); }
    TAllCopyPasteForm* form = nullptr;
    QWidget* tab = nullptr;
};

TEST_F(CopyWindowApp, LivesInItsTabAndShowsTheOpenedSong) {
    Open();
    EXPECT_EQ(form->parentWidget(), tab);
    main->PageControl1->setCurrentIndex(kCopyPage);
    ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    EXPECT_EQ(form->Rows(), 4);
    EXPECT_EQ(form->PaintBox1->height(), 4 * form->RowHeight);
    EXPECT_GT(form->HorizontalRange(), 0);
    EXPECT_GE(form->Bars.size(), 2u);
}

TEST_F(CopyWindowApp, LeavingTheTabKeepsAChangeMadeInAnotherWindow) {
    Open();
    main->MidiHasChanged(false);
    main->PageControl1->setCurrentIndex(kCopyPage);
    ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    ASSERT_FALSE(form->WindowChanged);
    main->MidiHasChanged(true); // an edit in the event list meanwhile
    main->PageControl1->setCurrentIndex(kTracksPage);
    EXPECT_TRUE(main->Doc.MidiChanged);
}

TEST_F(CopyWindowApp, AnEditHereMarksTheSongChangedWhenTheTabIsLeft) {
    Open();
    main->MidiHasChanged(false);
    main->PageControl1->setCurrentIndex(kCopyPage);
    ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    size_t before = 0;
    for (int t = 1; t <= 4; ++t)
        before += Song().TrackInfo[size_t(t)].Data.size();
    Band({0, 0}, {form->HorizontalRange() - 1, 4 * form->RowHeight + 5});
    ASSERT_TRUE(form->btnDelete->isVisible() && form->btnDelete->isEnabled());
    QTest::mouseClick(form->btnDelete, Qt::LeftButton);
    size_t after = 0;
    for (int t = 1; t <= 4; ++t)
        after += Song().TrackInfo[size_t(t)].Data.size();
    EXPECT_LT(after, before);
    EXPECT_FALSE(main->Doc.MidiChanged); // handed over when the user leaves
    main->PageControl1->setCurrentIndex(kTracksPage);
    EXPECT_TRUE(main->Doc.MidiChanged);
    EXPECT_FALSE(form->btnUndo->isEnabled()); // the history ended with the tab
}

TEST_F(CopyWindowApp, FloatsAsAWindowAndDocksBackWhenClosed) {
    Open();
    main->PageControl1->setCurrentIndex(kCopyPage);
    auto* floatButton = main->findChild<QPushButton*>("btnShowFloating");
    ASSERT_TRUE(floatButton && floatButton->isVisible() && floatButton->isEnabled());
    QTest::mouseClick(floatButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return form->isWindow() && form->isVisible(); }));
    EXPECT_FALSE(PageTabVisible(tab));
    ASSERT_TRUE(form->btnClose->isVisible());
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), tab);
    EXPECT_TRUE(PageTabVisible(tab));
}

// A real song: a band over its first tracks, the frame dragged two bars on and one track down.
// With TONVALE_SCREENSHOTS set the window is saved there for people to look at.
TEST_F(CopyWindowApp, PlanetblupiSongWithADraggedFrame) {
    const std::string blupi = "/usr/share/planetblupi/music/music002.mid";
    if (!std::filesystem::exists(blupi)) GTEST_SKIP() << "planetblupi-music-midi is not installed";
    song = blupi;
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks > 3 && Song().MidiIO->FullStopWhen > 0; }));
    form = CopyWindowOf(*main);
    ASSERT_NE(form, nullptr);
    main->resize(1400, 900);
    main->PageControl1->setCurrentIndex(kCopyPage);
    ASSERT_TRUE(WaitFor([this] { return form->isVisible(); }));
    ASSERT_GT(form->Bars.size(), 4u);
    const int x = form->Bars[3].XPos, bar = form->Bars[4].XPos - x;
    Band({x, form->RowHeight}, {x + 2 * bar, 3 * form->RowHeight + 2});
    ASSERT_TRUE(form->imSelection->isVisible());
    Drag(form->imSelection, {10, 10}, {10 + 2 * bar, 10 + form->RowHeight});
    EXPECT_TRUE(form->btnCopyPaste->isVisible() && form->btnCopyPaste->isEnabled());
    EXPECT_EQ(form->Target().Dest, form->Selection().track1 + 1);
    if (const char* folder = std::getenv("TONVALE_SCREENSHOTS"))
        main->grab().save(QString(folder) + "/copy_window.png");
}

} // namespace
} // namespace tv::test
