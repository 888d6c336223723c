// Play-list runs on the page: order, highlight, next and previous, repeat, stop, level test,
// skipped songs and the one-run-at-a-time rule.
#include "tests/browser_ui/playlist_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

using Songs = std::vector<std::string>;

class PlayListRunTest : public PlayListTest {
protected:
    // The "Sequence" button of the order.
    QRadioButton* Order(int order) {
        return frame->rgPlayingOrder->findChildren<QRadioButton*>().at(order);
    }
};

TEST_F(PlayListRunTest, SpeakerRunPlaysTheFavouritesInOrderAndRestoresTheOpenSong) {
    ThreeSongs();
    const std::string open = main.midi;
    main.onStart = [this](size_t) {
        EXPECT_TRUE(frame->btnNextSong->isEnabled() && frame->btnPrevSong->isEnabled());
        EXPECT_FALSE(frame->btnPlaySpeakers->isEnabled() || frame->btnOpenList->isEnabled());
    };
    Click(frame->btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(main.started, (Songs{a, b, c}));
    EXPECT_EQ(main.destinations, (std::vector<uint8_t>{1, 1, 1}));
    // Each song is highlighted when it plays, the first one included, and the list has the
    // focus because the page is on screen.
    EXPECT_EQ(main.selectedAtStart, (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(main.focusedAtStart, (std::vector<bool>{true, true, true}));
    // Songs open without boxes; the song open before the run comes back with them.
    EXPECT_EQ(main.opens, (Songs{a + "|quiet", b + "|quiet", c + "|quiet", open + "|boxes"}));
    EXPECT_EQ(main.midi, open);
    EXPECT_EQ(main.source, 0);
    EXPECT_TRUE(frame->btnPlaySpeakers->isEnabled() && frame->btnOpenList->isEnabled());
    EXPECT_FALSE(frame->btnNextSong->isEnabled() || frame->btnPrevSong->isEnabled());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PlayListRunTest, NextAndPreviousAtTheEnds) {
    const struct {
        const char* what;
        size_t atStart; // the start at which the button is clicked
        bool previous;  // "Go to prev", else "Go to next"
        Songs expected;
    } cases[] = {
        {"previous during the first song plays it again", 0, true, {"a", "a", "b", "c"}},
        {"previous during the second song goes back", 1, true, {"a", "b", "a", "b", "c"}},
        {"next during the second song", 1, false, {"a", "b", "c"}},
        {"next during the last song ends the run", 2, false, {"a", "b", "c"}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        frame->btnClearListClick();
        ThreeSongs();
        main.started.clear();
        main.songMs = 400; // the button comes well before the song's end
        main.onStart = [this, &t](size_t start) {
            if (start != t.atStart) return;
            QTimer::singleShot(30, frame.get(), [this, &t] {
                Click(t.previous ? frame->btnPrevSong : frame->btnNextSong);
            });
        };
        Click(frame->btnPlaySpeakers);
        ASSERT_TRUE(WaitForRunEnd());
        Songs names;
        for (const std::string& s : main.started)
            names.push_back(s.substr(s.size() - 5, 1));
        EXPECT_EQ(names, t.expected);
        main.onStart = [](size_t) {};
        main.songMs = 20;
    }
}

TEST_F(PlayListRunTest, RepeatOnlyForSpeakersUntilTheMainWindowStops) {
    ThreeSongs();
    frame->cbRepeatplay->setChecked(true);
    main.onStart = [this](size_t start) {
        if (start == 4)
            QTimer::singleShot(5, frame.get(), [this] { main.StopRunFromMainWindow(); });
    };
    Click(frame->btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(main.started, (Songs{a, b, c, a, b}));
    EXPECT_TRUE(frame->btnPlaySpeakers->isEnabled());

    for (const bool levelTest : {false, true}) {
        SCOPED_TRACE(levelTest ? "level test" : "to files");
        main.started.clear();
        main.destinations.clear();
        main.onStart = [](size_t) {};
        if (levelTest)
            Click(frame->btnPlaySpeakers, Qt::ControlModifier | Qt::ShiftModifier);
        else
            Click(frame->btnPlayFiles);
        ASSERT_TRUE(WaitForRunEnd());
        EXPECT_EQ(main.started, (Songs{a, b, c})) << "never repeated";
        EXPECT_EQ(main.destinations, std::vector<uint8_t>(3, levelTest ? 4 : 2));
        EXPECT_FALSE(main.levelTest) << "cleared when the run ends";
    }
}

TEST_F(PlayListRunTest, ASongThatCannotBeOpenedIsSkippedSilently) {
    ThreeSongs();
    main.unopenable = {b};
    Click(frame->btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(main.started, (Songs{a, c}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PlayListRunTest, ASecondRunCannotStartWhileOneIsPending) {
    ThreeSongs();
    main.onStart = [this](size_t start) {
        if (start != 0) return;
        // Between the songs no render runs: neither a click nor a second message starts more.
        QTimer::singleShot(60, frame.get(), [this] {
            frame->btnPlaySpeakersClick();
            QCoreApplication::postEvent(frame.get(),
                                        new QEvent(QEvent::Type(browser::kPlayTheListEvent)));
        });
    };
    Click(frame->btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(main.started, (Songs{a, b, c}));
    QTest::qWait(50);
    EXPECT_EQ(main.started.size(), 3u);
}

TEST_F(PlayListRunTest, OrdersFromTheListBox) {
    ThreeSongs();
    frame->lbPlayList->setCurrentRow(1);
    Click(Order(1)); // Selected to last
    ASSERT_TRUE(Order(1)->isChecked());
    Click(frame->btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(main.started, (Songs{b, c}));

    // "Selected files" with nothing selected: the message and no run; the page stays usable.
    main.started.clear();
    auto* selectedFiles = Order(3);
    Click(selectedFiles);
    frame->lbPlayList->clearSelection();
    Click(frame->btnPlaySpeakers);
    QTest::qWait(30);
    EXPECT_TRUE(main.started.empty());
    EXPECT_EQ(ui.Texts(), (Songs{"No valid files or nothing selected. Nothing to do! Nada."}));
    EXPECT_TRUE(frame->btnPlaySpeakers->isEnabled() && frame->btnAddToPlaylist->isEnabled());
    EXPECT_FALSE(frame->btnNextSong->isEnabled());
    EXPECT_FALSE(frame->PlayList1);
}

TEST_F(PlayListRunTest, EmptySourcesSayWhatIsMissing) {
    Click(frame->rbPlayFavList);
    EXPECT_EQ(ui.Texts(), (Songs{"No files to play in the list!"}));
    Click(frame->btnPlaySpeakers);
    Click(frame->rbPlayFolder);
    Click(frame->btnPlayFiles);
    EXPECT_EQ(ui.Texts(),
              (Songs{"No files to play in the list!", "No files to play in the list!",
                     "No files to play in the folder!", "No files to play in the folder!"}));
    EXPECT_EQ(main.playClicks, 0);
    // The open song needs no list: it plays once.
    Click(frame->rbPlayFileOpen);
    Click(frame->btnPlaySpeakers);
    EXPECT_EQ(main.started, Songs{main.midi});
    EXPECT_FALSE(frame->rgPlayingOrder->isEnabled());
}

} // namespace
} // namespace tv::test
