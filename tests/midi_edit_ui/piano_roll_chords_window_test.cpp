// Chord drawing and the keyboard strip as the user works them: a chord chosen on "Draw note",
// shown by a "New note" press, moved by the arrows and inserted with Ins or dropped with Delete;
// the chord file read again when it changed; the strip's right button selecting a key's notes;
// the strip sounding keys through the live engine on TimGM6mb.
// Before the Qt headers: the engine fixture's bank builder names a variable "slots".
#include "tests/engine/live_engine_fixture.h"

#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "banks/sf2_riff.h"
#include "core/core_hooks.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/chord_extra_form.h"
#include "editors/midi/ui/draw_note_lengths.h"
#include "editors/midi/ui/piano_key_strip.h"
#include "editors/midi/ui/piano_roll_chords.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/run_state.h"
#include "platform/audio_null.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/fake_engine_host.h"
#include "tests/support/scripted_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tv::test {
namespace {

using namespace std::chrono_literals;

// The tab's index in PRPageControl. The 2 in btnTools[2] below counts tool buttons and has nothing
// to do with it.
constexpr int kDrawNote = 2;

// Gives each test a fresh chord file, a roll with snapping on and a chord panel that the fixture
// owns. The tests work in roll points, where 3 ticks are one pixel, a key's row is 8 pixels high
// and key 119 is the top row.
class PianoRollChordsWindow : public PianoRollTest {
protected:
    void SetUp() override {
        PianoRollTest::SetUp();
        dir = std::filesystem::temp_directory_path() / "tonvale_roll_chords";
        std::filesystem::create_directories(dir);
        chordFile = (dir / "Chords.txt").string();
        // "Empty" has no chords and must not be offered: the tests expect "Triads" to be the first
        // and only group.
        WriteChords("[Empty]\n[Triads]\nMajor=0,4,7\nMinor=0,3,7\n");
        ReadSong();
        MakeRoll();
        roll->SetEditModel(&model);
        roll->btnGridSnap->setChecked(true); // grid 96 ticks = 32 pixels
        panelHolder = std::make_unique<TfChordExtra>();
        roll->Chords->SetPanel(panelHolder.get());
        // Asked for through a hook, so the roll reads the file in the temporary folder and not one
        // of the user's.
        roll->Chords->ChordFileName = [this] { return chordFile; };
        // Keeps what is reported instead of acting on it, so a test can tell one report from two,
        // or from none.
        Hooks().Document.MidiHasChanged = [this](bool c) { changes.push_back(c); };
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and the hooks are global, so it has to go
        // before the fixture does.
        Hooks() = CoreHooks{};
        panelHolder.reset();
        PianoRollTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // Writes the chord file so that a rewrite counts as a change. Two writes in quick succession
    // could carry the same file time; the old time is therefore read first, and the new file is
    // dated five seconds after it.
    void WriteChords(const std::string& text) {
        const bool existed = std::filesystem::exists(chordFile);
        const auto before = existed ? std::filesystem::last_write_time(chordFile)
                                    : std::filesystem::file_time_type{};
        std::ofstream(chordFile) << text;
        if (existed) std::filesystem::last_write_time(chordFile, before + 5s);
    }
    void ShowDrawPage() {
        // Page 0 comes first because choosing the current page again signals nothing, and the
        // chord file is looked at when the draw page is shown.
        roll->PRPageControl->setCurrentIndex(0);
        roll->PRPageControl->setCurrentIndex(kDrawNote);
    }
    QStringList Items(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // "Triads" chosen, its first chord selected, "New note" pressed.
    void ChooseMajor() {
        ShowDrawPage();
        RollChords& c = *roll->Chords;
        // These assertions leave only the helper. The tests therefore check again that a chord is
        // shown after their click.
        ASSERT_EQ(Items(c.lbChordGroups), QStringList{"Triads"});
        QListWidget* groups = c.lbChordGroups;
        // An item view takes its mouse events in the viewport, and the item's rectangle is given
        // in the viewport's coordinates.
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                          groups->visualItemRect(groups->item(0)).center());
        ASSERT_EQ(Items(c.lbChords), (QStringList{"Major", "Minor"}));
        ASSERT_FALSE(c.cbSingleNote->isChecked());
        QTest::mouseClick(roll->btnTools[2], Qt::LeftButton);
    }
    QWidget* Viewport() { return roll->pPianoRoll->viewport(); }
    // A press and release in the roll at a roll point.
    void ClickRoll(int x, int y) {
        // Roll points count from the top left of the whole roll. Taking off the scroll position
        // gives the pixel in the viewport, so the tests do not depend on where the roll is
        // scrolled.
        const QPoint p(x - roll->HorzPosition(), y - roll->VertPosition());
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }
    // Reads track 1 in storage order. The selected flag is part of the record, so a comparison
    // also notices a lost or unwanted selection.
    std::vector<std::array<int, 4>> Notes() { // tick, key, length, selected
        std::vector<std::array<int, 4>> notes;
        for (const TrackDataRec& e : Song().TrackInfo[1].Data)
            if (e.Ctrl == kNoteOn) notes.push_back({e.When, e.Note, e.NLength, e.Selected});
        return notes;
    }

    std::filesystem::path dir;
    std::string chordFile;
    MidiEditModel model;
    ScriptedUi ui;
    std::unique_ptr<TfChordExtra> panelHolder;
    std::vector<bool> changes;
};

TEST_F(PianoRollChordsWindow, PressShowsTheChordArrowsMoveItInsInsertsIt) {
    ChooseMajor();
    const auto before = Notes();
    // Tick 200 snaps back to 192; y 478 lies nearest the boundary under key 60's row.
    ClickRoll(67, 478);
    RollChords& c = *roll->Chords;
    ASSERT_TRUE(c.shChordHolder->isVisible());
    EXPECT_EQ(c.RootKey(), 60);
    // The undo step is made by the press, before there is any new note. The insert further down
    // must not add another.
    EXPECT_EQ(Song().TrackInfo[1].UndoData.size(), 1u);
    const QRect h = c.shChordHolder->geometry();
    EXPECT_EQ(h.left() + roll->HorzPosition(), 64);
    EXPECT_EQ(h.bottom() + 1 + roll->VertPosition(), 480);
    // An interval of 7 spans the root's row and seven above it.
    EXPECT_EQ(h.height(), 8 * 8); // intervals up to 7: eight rows
    // The root bar and three interval bars (0 lies on the root), each on its key's row.
    const int rows[] = {60, 60, 64, 67};
    // The roll has more bars than this chord needs; those from the fifth on must stay hidden. For
    // the visible ones, key 67 gives (119 - 67) * 8 = 416.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(c.shChords[i]->isVisible(), i < 4) << i;
        if (i < 4) {
            EXPECT_EQ(c.shChords[i]->y() + roll->VertPosition(), (119 - rows[i]) * 8) << i;
        }
    }
    EXPECT_TRUE(panelHolder->isVisible());
    // C stands twice because the root bar and the interval 0 are both named. The insert still
    // writes key 60 once.
    EXPECT_EQ(panelHolder->paNotes->text(), "C, C, E, G");
    // The choice of chords is locked while one is shown, and free again after the insert.
    EXPECT_FALSE(c.lbChordGroups->isEnabled());

    // Right: one grid step; Up: one row; Shift+Left: 5 pixels.
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Right);
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Up);
    EXPECT_EQ(c.shChordHolder->x() + roll->HorzPosition(), 96);
    EXPECT_EQ(c.RootKey(), 61);
    EXPECT_EQ(panelHolder->paNotes->text(), "C#, C#, F, G#");
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(c.shChordHolder->x() + roll->HorzPosition(), 91);
    // Takes back the 5 pixels and the row, so the insert happens at pixel 96, which is tick 288,
    // on key 60.
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Down);

    QTest::keyClick(roll->pPianoRoll, Qt::Key_Insert);
    EXPECT_FALSE(c.shChordHolder->isVisible());
    EXPECT_FALSE(panelHolder->isVisible());
    // Asks the roll for the length chosen on the page, so the test does not fix a default length
    // of its own.
    const int length = roll->DrawLengths->NoteLength(96, roll->OtherLength);
    auto expected = before;
    // The insert clears the earlier selection; of the new notes only the root is selected.
    for (auto& n : expected)
        n[3] = 0;
    for (const std::array<int, 4> n :
         {std::array<int, 4>{288, 60, length, 1}, std::array<int, 4>{288, 64, length, 0},
          std::array<int, 4>{288, 67, length, 0}})
        expected.push_back(n);
    // Both lists are brought into tick order, since the place where the new events land in the
    // track's data is not in question here.
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
    auto notes = Notes();
    std::stable_sort(notes.begin(), notes.end(), [](auto& a, auto& b) { return a[0] < b[0]; });
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(Song().TrackInfo[1].UndoData.size(), 1u); // the press's step
    // The insert reports the change once. Showing and moving the chord report nothing.
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_TRUE(c.lbChordGroups->isEnabled());
}

TEST_F(PianoRollChordsWindow, HandleSnapsTheLengthAndTheHolderDragsByWholeSteps) {
    ChooseMajor();
    ClickRoll(67, 478);
    RollChords& c = *roll->Chords;
    ASSERT_TRUE(c.Shown());
    auto drag = [](QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // Built by hand so that the event says the left button is held during the move. Being sent
        // straight to the widget, it also arrives when the target point lies outside it.
        QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    };
    // A quarter (32 pixels) dragged 40 pixels longer: 216 ticks, snapped up to 288.
    ASSERT_EQ(c.shChordHolder->width(), 32 + 10);
    drag(c.shChordHolderHandle, QPoint(2, 2), QPoint(42, 2));
    // 216 ticks are 2.25 grid steps. The nearest step would give 192, so this shows that the
    // length is rounded up: 288 ticks are 96 pixels.
    EXPECT_EQ(c.shChordHolder->width(), 96 + 10);
    EXPECT_EQ(c.shChords[0]->width(), 96);
    // Dragged almost away to nothing: one grid step stays.
    drag(c.shChordHolderHandle, QPoint(2, 2), QPoint(-90, 2));
    // The bars shrink by 92 of their 96 pixels. The 4 left are 12 ticks, which become a full step
    // of 96 again.
    EXPECT_EQ(c.shChordHolder->width(), 32 + 10);
    // The holder dragged 33 pixels right and 9 up: one grid step and one row.
    drag(c.shChordHolder, QPoint(5, 5), QPoint(38, -4));
    // 64 + 33 is 97 pixels, or 291 ticks, which snaps to 288. The 9 pixels upwards count as one
    // row of 8.
    EXPECT_EQ(c.shChordHolder->x() + roll->HorzPosition(), 96);
    EXPECT_EQ(c.RootKey(), 61);
    // The panel's button does what Insert does in the roll. The notes take their length from the
    // dragged bars: 32 pixels are 96 ticks.
    QTest::mouseClick(panelHolder->btnApply, Qt::LeftButton);
    const auto notes = Notes();
    for (const std::array<int, 4> n :
         {std::array<int, 4>{288, 61, 96, 1}, std::array<int, 4>{288, 65, 96, 0},
          std::array<int, 4>{288, 68, 96, 0}})
        EXPECT_NE(std::find(notes.begin(), notes.end(), n), notes.end()) << n[1];
}

TEST_F(PianoRollChordsWindow, DeleteCancelsTheChordAndDeletesNoNote) {
    ChooseMajor();
    TrackInfoRec& ti = Song().TrackInfo[1];
    ClickRoll(300, 478);
    ASSERT_TRUE(roll->Chords->Shown());
    // Makes a real note the current one, so that a Delete which got past the chord would have
    // something to remove and the test would see it.
    ti.SelNote.EventNr = int(
        std::find_if(ti.Data.begin(), ti.Data.end(), [](auto& e) { return e.Ctrl == kNoteOn; }) -
        ti.Data.begin());
    const auto before = Notes();
    roll->DeleteNote(); // the main window's Delete key
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Delete);
    EXPECT_FALSE(roll->Chords->Shown());
    EXPECT_EQ(Notes(), before);
    // Cancelling asks nothing and reports no change, although the press had already made its undo
    // step.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(changes.empty());
    // Escape too; the panel's "Cancel (Del)" as well.
    ClickRoll(300, 478);
    QTest::keyClick(roll->pPianoRoll, Qt::Key_Escape);
    EXPECT_FALSE(roll->Chords->Shown());
    ClickRoll(300, 478);
    QTest::mouseClick(panelHolder->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(roll->Chords->Shown());
    EXPECT_EQ(Notes(), before);
    // "Single note" draws one note again.
    QTest::mouseClick(roll->Chords->cbSingleNote, Qt::LeftButton);
    EXPECT_FALSE(roll->Chords->lbChords->isEnabled());
    // With "Single note" ticked, the same click draws at once and leaves no chord waiting to be
    // inserted.
    ClickRoll(300, 478);
    EXPECT_FALSE(roll->Chords->Shown());
    EXPECT_EQ(Notes().size(), before.size() + 1);
}

TEST_F(PianoRollChordsWindow, ChangedFileIsReadOnTheNextDrawNoteAndBadValuesBox) {
    ShowDrawPage();
    RollChords& c = *roll->Chords;
    EXPECT_EQ(Items(c.lbChordGroups), QStringList{"Triads"});
    WriteChords("[Triads]\nMajor=0,4,7\n[Sevenths]\nDominant=0,4,7,10\n");
    EXPECT_EQ(Items(c.lbChordGroups), QStringList{"Triads"}); // not before the page shows
    ShowDrawPage();
    EXPECT_EQ(Items(c.lbChordGroups), (QStringList{"Triads", "Sevenths"}));
    // The bad value is in the file's fourth line. Reading stops there: the group before it stays,
    // while the broken group and the one after it are not offered.
    WriteChords("[Triads]\nMajor=0,4,7\n[Broken]\nOdd=0,4,x\n[After]\nFifth=0,7\n");
    ShowDrawPage();
    EXPECT_EQ(Items(c.lbChordGroups), QStringList{"Triads"});
    ASSERT_EQ(ui.Texts(),
              std::vector<std::string>{chordFile + ", line 4: 'x' is not a valid integer value"});
    // The failed read counts as having seen this version of the file, so the message does not
    // return each time the page is shown.
    ShowDrawPage(); // unchanged: no second box
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(PianoRollChordsWindow, StripRightClickSelectsThenUnselectsAKeysNotes) {
    TrackInfoRec& ti = Song().TrackInfo[1];
    // Only ever grows the list, so programs the song already has are kept.
    ti.Progs.resize(std::max<size_t>(ti.Progs.size(), 1));
    PianoKeyStrip* strip = roll->imKeyboard;
    ASSERT_TRUE(strip->isVisible());
    // The strip's right edge must meet the roll's left edge, or the keys would not stand beside
    // their rows.
    ASSERT_EQ(strip->mapTo(roll.get(), QPoint(strip->width(), 0)).x(),
              roll->pPianoRoll->mapTo(roll.get(), QPoint(0, 0)).x());
    // Key 60's row centre, in the black-key part of the strip.
    const QPoint key60(10, 476 - roll->VertPosition());
    QTest::mouseMove(strip, key60);
    EXPECT_EQ(roll->stStatus[0]->text(), "Key 60 = C");
    QTest::mouseClick(strip, Qt::RightButton, {}, key60);
    auto selectedKeys = [&] {
        std::vector<int> keys;
        for (const TrackDataRec& e : ti.Data)
            if (e.Selected) keys.push_back(e.Note);
        return keys;
    };
    EXPECT_EQ(selectedKeys(), std::vector<int>{60});
    // Besides selecting the notes, the right click brings up the page with index 3. A second click
    // on the same key takes the selection back.
    EXPECT_EQ(roll->PRPageControl->currentIndex(), 3);
    EXPECT_EQ(roll->stSelection->text().left(15), "1 notes selecte");
    QTest::mouseClick(strip, Qt::RightButton, {}, key60);
    EXPECT_TRUE(selectedKeys().empty());
    // The strip follows the roll's vertical scrolling.
    roll->pPianoRoll->verticalScrollBar()->setValue(roll->VertPosition() - 16);
    QTest::mouseMove(strip, key60 + QPoint(0, 1));
    EXPECT_EQ(roll->stStatus[0]->text(), "Key 62 = D");
}

// The strip on the live engine: TimGM6mb's piano on a null output device.
class PianoRollKeyboardLive : public PianoRollChordsWindow {
protected:
    void SetUp() override {
        // The skip leaves SetUp before anything is built, yet GoogleTest still runs TearDown, so
        // TearDown must cope with an empty live.
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        PianoRollChordsWindow::SetUp();
        BuildEngineTables();
        // A global flag that an earlier test may have left set.
        engine::StopRequested() = false;
        host.Settings.LiveBlockFrames = 1024;
        host.Settings.LiveNumBuffers = 2;
        // The engine gets its device from this factory, so the test needs no sound card.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
        };
        bank = TSf2Riff::Create(TimGm6mbPath(), false, false);
        ASSERT_TRUE(bank);
        for (int t = 1; t <= 2; ++t) {
            TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
            // Each track needs a program entry before PlayTracksFromBank, whose result is then
            // checked in that entry.
            ti.Progs.resize(std::max<size_t>(ti.Progs.size(), 1));
        }
        engine::PlayTracksFromBank(*bank);
        ASSERT_TRUE(Song().TrackInfo[1].Progs[0].PPreset);
        // Hands out the address of the fixture's pointer. The first key press puts the engine
        // there, so the fixture owns it and can stop it.
        roll->imKeyboard->Preview.hooks.LiveSlot = [this] { return &live; };
    }
    void TearDown() override {
        // The engine goes first, while its device and bank still exist; the bank is released last.
        // When no key was pressed there is no engine to stop.
        if (live) live->Stop();
        live.reset();
        engine::TRenderLive::SetObserver({});
        engine::OutputOptions().SpeakerDevice = {};
        PianoRollChordsWindow::TearDown();
        bank.reset();
    }
    // Ten pixels from the left is in the part of the strip where black keys are hit as well as
    // white ones.
    QPoint KeyAt(int key) const { return QPoint(10, RowCentre(key) - roll->VertPosition()); }
    static int RowCentre(int key) { return (119 - key) * 8 + 4; }

    // The scope is declared after the host it refers to and so ends before it; in the same way
    // live ends before bank.
    FakeEngineHost host;
    FakeHostScope scope{host};
    std::unique_ptr<TSf2Riff> bank;
    std::unique_ptr<engine::TRenderLive> live;
};

TEST_F(PianoRollKeyboardLive, PressSoundsTheKeyReleaseEndsItEngineKeepsRunning) {
    // Atomic because the engine's callback adds to them while the test reads. Despite its name,
    // frames counts single samples: each block adds two per frame, for left and right.
    std::atomic<int64_t> sum{0}, squares{0}, frames{0}, peak{0};
    engine::TRenderLive::SetObserver({.OnBlock = [&](const int16_t* f, int count) {
        for (int i = 0; i < 2 * count; ++i) {
            sum += f[i];
            squares += int64_t(f[i]) * f[i];
            if (std::abs(f[i]) > peak) peak = std::abs(f[i]);
        }
        frames += 2 * count;
    }});
    PianoKeyStrip* strip = roll->imKeyboard;
    QTest::mousePress(strip, Qt::LeftButton, {}, KeyAt(60));
    ASSERT_TRUE(live);
    EXPECT_EQ(strip->PressedKey(), 60);
    ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(60); }));
    // Starts the count again once the key sounds, so the silence before it does not lower the
    // average.
    sum = squares = frames = peak = 0;
    // 44100 samples in two channels are 22050 frames.
    ASSERT_TRUE(WaitFor([&] { return frames > 44100; }));
    const double n = double(frames.load());
    const double dc = sum / n, rms = std::sqrt(squares / n);
    EXPECT_GT(rms, 100.0);
    // The mean must stay well under the loudness. A constant offset would also have a high rms,
    // but its mean would be just as large.
    EXPECT_LT(std::abs(dc), rms / 4);
    EXPECT_GT(peak.load(), 1000);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, KeyAt(60));
    EXPECT_EQ(strip->PressedKey(), -1);
    // The release reaches the engine with a delay, hence the wait. The engine itself runs on,
    // ready for the next key.
    ASSERT_TRUE(WaitFor([&] { return !live->IsNotePlaying(60); }));
    EXPECT_TRUE(live->Playing());
    // The topmost pixel (key 120) sounds nothing.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(10, -roll->VertPosition()));
    EXPECT_EQ(strip->PressedKey(), -1);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(10, -roll->VertPosition()));
}

TEST_F(PianoRollKeyboardLive, GlissandoReleasesEachKeyBeforeTheNext) {
    PianoKeyStrip* strip = roll->imKeyboard;
    QTest::mousePress(strip, Qt::LeftButton, {}, KeyAt(60));
    ASSERT_TRUE(WaitFor([&] { return live && live->IsNotePlaying(60); }));
    for (int key : {61, 62}) {
        QMouseEvent move(QEvent::MouseMove, KeyAt(key), strip->mapToGlobal(KeyAt(key)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        EXPECT_EQ(strip->PressedKey(), key);
        ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(key); })) << key;
        // Checked without waiting: by the time the new key sounds, the one before it must already
        // have ended.
        EXPECT_FALSE(live->IsNotePlaying(key - 1)) << key;
    }
    QTest::mouseRelease(strip, Qt::LeftButton, {}, KeyAt(62));
    ASSERT_TRUE(WaitFor([&] { return !live->IsNotePlaying(62); }));
}

// Needs no bank, so it uses the plain chord fixture. The slot stays empty because CreateLive
// returns nothing, and the shorter limit ends the wait after 300 ms.
TEST_F(PianoRollChordsWindow, KeyboardEngineThatNeverPlaysGivesTheBox) {
    std::unique_ptr<engine::TRenderLive> live;
    KeyboardPreviewHooks& hooks = roll->imKeyboard->Preview.hooks;
    hooks.LiveSlot = [&live] { return &live; };
    hooks.CreateLive = [] { return std::unique_ptr<engine::TRenderLive>(); };
    hooks.StartLimitMs = 300;
    Song().TrackInfo[1].Progs.resize(std::max<size_t>(Song().TrackInfo[1].Progs.size(), 1));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // The timer can tick only if the waiting press lets events through. At 20 ms about 15 ticks
    // fit into the limit; asking for 5 leaves room for a slow machine.
    timer.start(20);
    QTest::mousePress(roll->imKeyboard, Qt::LeftButton, {}, QPoint(10, 476 - roll->VertPosition()));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not start the keyboard preview"});
    EXPECT_EQ(roll->imKeyboard->PressedKey(), -1);
    EXPECT_GE(ticks, 5); // the window kept working while it waited
    QTest::mouseRelease(roll->imKeyboard, Qt::LeftButton, {},
                        QPoint(10, 476 - roll->VertPosition()));
}

TEST_F(PianoRollKeyboardLive, ScreenshotOfAChordAndPressedKeys) {
    ChooseMajor();
    ClickRoll(67, 478);
    ASSERT_TRUE(roll->Chords->Shown());
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    PianoKeyStrip* strip = roll->imKeyboard;
    QTest::mousePress(strip, Qt::LeftButton, {}, KeyAt(64));
    ASSERT_EQ(strip->PressedKey(), 64);
    // The pressed white key's picture differs from the strip without it.
    const QImage pressed = strip->grab().toImage();
    if (out) roll->grab().save(QString(out) + "/piano_roll_chord_and_white_key.png");
    QMouseEvent move(QEvent::MouseMove, KeyAt(63), strip->mapToGlobal(KeyAt(63)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    ASSERT_EQ(strip->PressedKey(), 63);
    if (out) {
        roll->grab().save(QString(out) + "/piano_roll_chord_and_black_key.png");
        panelHolder->grab().save(QString(out) + "/piano_roll_chord_panel.png");
    }
    QTest::mouseRelease(strip, Qt::LeftButton, {}, KeyAt(63));
    const QImage released = strip->grab().toImage();
    // Read 50 pixels from the left, on the white key itself. After the release that spot must be
    // plain white again, not merely different.
    const QPoint white(50, RowCentre(64) - roll->VertPosition());
    EXPECT_NE(pressed.pixelColor(white), released.pixelColor(white));
    EXPECT_EQ(released.pixelColor(white), QColor(Qt::white));
    // Playing on the strip must leave the waiting chord and its panel as they were.
    EXPECT_TRUE(panelHolder->btnApply->isVisible());
}

} // namespace
} // namespace tv::test
