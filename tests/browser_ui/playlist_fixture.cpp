/*
 * Gives the tests a live play-list page and a fake main window that stands in for real playback. A
 * click on play either stops the current song, starts one directly or, with the list as source,
 * builds the list and posts an event for the page to carry on. A started song is only recorded,
 * and a timer ends it.
 */
#include "tests/browser_ui/playlist_fixture.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace tv::test {

void FakePlayListMain::PlayClick(browser::PlayListSender sender) {
    ++playClicks;
    if (playing) {
        playing = false;
        return;
    }
    if (sender == browser::PlayListSender::PlayToLine) return;
    // Rendering to files gives 2; otherwise a level test gives 4 and plain playing gives 1.
    destination = sender == browser::PlayListSender::ToFiles ? 2 : levelTest ? 4 : 1;
    if (source == 1) {
        if (frame->BuildPlayList())
            QCoreApplication::postEvent(frame,
                                        new QEvent(QEvent::Type(browser::kPlayTheListEvent)));
        else
            destination = 0;
        return;
    }
    PlayStart(destination);
}

void FakePlayListMain::PlayStart(uint8_t dest) {
    destination = dest;
    playing = true;
    started.push_back(midi);
    destinations.push_back(dest);
    focusedAtStart.push_back(frame->lbPlayList->hasFocus());
    std::vector<int> rows;
    for (int i = 0; i < frame->lbPlayList->count(); ++i)
        if (frame->lbPlayList->item(i)->isSelected()) rows.push_back(i);
    selectedAtStart.push_back(rows);
    const size_t index = started.size() - 1;
    // The count identifies this song. If it is stopped and a second one starts within songMs, the
    // first timer finds 2 instead of 1 and leaves the new song playing.
    const size_t startCount = started.size();
    QTimer::singleShot(songMs, frame, [this, startCount] {
        if (started.size() == startCount) playing = false; // the song played to its end
    });
    // Called last, so a hook that stops the song or inspects the records finds this start
    // complete.
    onStart(index);
}

void PlayListTest::SetUp() {
    FileDialogTest::SetUp();
    folders = {tree.Folder("docs"), tree.Folder("data"), tree.Folder("app"), tree.Folder("midi"),
               Common().IniFileName};
    a = tree.File("songs/a.mid");
    b = tree.File("songs/b.mid");
    c = tree.File("songs/c.mid");
    main.midi = tree.File("songs/open.mid");
    frame = std::make_unique<browser::TPlaylistFrame>(main, folders);
    // Set before Init, because the fake reaches the page through this pointer.
    main.frame = frame.get();
    frame->resize(900, 600);
    frame->show();
    frame->Init();
    frame->ChooseSourceAtShow();
    QApplication::processEvents();
}

void PlayListTest::ThreeSongs() {
    frame->AddFiles({a, b, c});
    Click(frame->rbPlayFavList);
}

void PlayListTest::Click(QAbstractButton* button, Qt::KeyboardModifiers modifiers) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    // Radio buttons and check boxes take clicks on their mark and caption only.
    const QPoint at(std::min(10, button->width() / 2), button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, modifiers, at);
}

bool PlayListTest::WaitForRunEnd() {
    for (int i = 0; i < 1000; ++i) {
        QTest::qWait(10);
        // Between two songs playing can be false while PlayList1 still exists, so both are needed
        // to tell that the run is over. 1000 rounds of 10 ms give up after about ten seconds.
        if (!frame->PlayList1 && !main.playing) {
            QTest::qWait(20);
            return true;
        }
    }
    return false;
}

} // namespace tv::test
