// The multi-track copy window's lanes as the user drives them, offscreen: zoom, ruler clicks,
// the play mark following the play position, lyrics dragged, retexted and added, markers,
// the tracks' play switches and the instrument buttons, and the transport buttons.
#include "core/byte_source.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/markers.h"
#include "core/midi_io.h"
#include "core/names.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_lanes.h"
#include "editors/midi/ui/copy_window_views.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/midi_edit_ui/window_app.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <sstream>

namespace tv::test {
namespace {

// The event is delivered synchronously, so the widget's handler has finished when this returns. As
// Qt defines it, buttons is the state after the event: LeftButton for a press, NoButton for a
// release.
void Send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const QPoint global = w->mapToGlobal(local);
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A left-button drag on w by dx pixels, in four steps.
void DragBy(QWidget* w, int dx) {
    // The grab point in w's own coordinates. Each step starts again from where this point now lies
    // on the screen, so a widget that follows the mouse ends up the sum of the steps away.
    const QPoint from(2, 2);
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Each step is dx / 4 in whole pixels, so dx should be a multiple of 4: -56 gives four steps
    // of -14, while -58 would also move only -56. A widget that refuses to move sees the same
    // small offset four times.
    for (int step = 1; step <= 4; ++step) {
        // The label moves under the mouse: positions are taken from where it now is.
        const QPoint global = w->mapToGlobal(from) + QPoint(dx / 4, 0);
        const QPoint local = w->mapFromGlobal(global);
        QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // After the last step the grab point is under the mouse again, so releasing there adds no
    // further movement.
    Send(w, QEvent::MouseButtonRelease, from, Qt::NoButton);
}

// A conductor track, a voice on channel 0 with a program change, five lyrics (ticks 192 to
// 960, "laa " to "lae ") over its notes, drums
// on channel 9 and a track of text only; 96 ticks a quarter in 4/4, eight bars.
Bytes SongBytes(bool lyrics) {
    SmfTrack conductor, voice, drums, text;
    // Times are deltas from the previous event of the same track. At 96 ticks a quarter a 4/4 bar
    // is 384 ticks, so 3072 ends the eighth bar.
    conductor.Tempo(0, 500000).TimeSignature(0, 4, 2).EndOfTrack(3072);
    voice.Text(0, 3, "Voice").Program(0, 0, 5);
    // Each lyric sits on the tick where its note starts. Only the first event waits 192 ticks; the
    // later ones follow the previous note-off at once, which gives 192, 384, 576, 768 and 960.
    // Without lyrics the first note-on takes over the wait, so the notes keep the same ticks in
    // both songs.
    for (int i = 0; i < 5; ++i) {
        if (lyrics) voice.Text(i == 0 ? 192 : 0, 5, std::string("la") + char('a' + i) + " ");
        voice.NoteOn(i == 0 && !lyrics ? 192 : 0, 0, 60 + i, 100).NoteOff(192, 0, 60 + i);
    }
    // The last note ends at 1152, so this track stops at 2152, short of the conductor's 3072.
    voice.EndOfTrack(1000);
    drums.Text(0, 3, "Drums").NoteOn(0, 9, 36, 100).NoteOff(96, 9, 36).EndOfTrack(2976);
    text.Text(0, 3, "Words").Text(2000, 1, "credits").EndOfTrack(976);
    return SmfFile(1, 96, {conductor, voice, drums, text});
}

// Tests call Read and then Open, since the window is built on the song already in the model. Pixel
// figures in the tests assume the opening zoom of 16 pixels a quarter, which is 6 ticks a pixel.
class CopyLanesWindow : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        // Qt needs its application object before any widget is made.
        EnsureEditorWindowApp();
        // A fixed scale keeps the pixel positions in the tests the same on every screen.
        Common().ScreenScale = 1.0f;
    }
    // A failed ASSERT in here ends only this helper, not the test that called it, though the test
    // is still marked as failed.
    void Read(bool lyrics) {
        const Bytes bytes = SongBytes(lyrics);
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
        Io().AnalyzeTracks(0, true); // notes and programs per track, as opening a song does
        if (Io().FullStopWhen == 0) Io().FullStopWhen = 3072;
        // The voice is found by its channel instead of a fixed track number. Tracks count from 1,
        // so 0 means not found, and if several were on channel 0 the last would win.
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            if (T(t).MidiChnl == 0) voice = t;
        ASSERT_GT(voice, 0);
    }
    void Open() {
        form = std::make_unique<TAllCopyPasteForm>(model);
        form->resize(1500, 700);
        form->show();
        // Lets the show and layout events run, so that sizes and visibility are settled before a
        // test clicks anything.
        QApplication::processEvents();
        // The lyrics lane shows once the user ticks "Show Karaoke text (Lyrics)".
        if (form->cbShowLyrics->isEnabled()) {
            QTest::mouseClick(form->cbShowLyrics, Qt::LeftButton);
            EXPECT_TRUE(form->cbShowLyrics->isChecked());
        }
    }
    // Finds a label by its exact caption, or returns nullptr. Captions lack the trailing space of
    // the lyric itself: "laa " in the song is "laa" here. Tests look labels up again after a
    // change instead of relying on an old pointer.
    CopyLyricLabel* Label(const std::string& caption) {
        for (CopyLyricLabel* label : form->LyricLabels())
            if (label->Lyric.Caption == caption) return label;
        return nullptr;
    }
    // The lyrics of the saved file (the writer stores them as text events).
    std::string SavedName() const {
        // A fixed name, so each save replaces the one before and a test can read back the file
        // that SavedLyrics wrote.
        return (std::filesystem::temp_directory_path() / "lyrics.mid").string();
    }
    // Saves the song, turns the file into text with midicsv and keeps the lyric lines in file
    // order, so a comparison checks order as well as ticks. Callers check first that midicsv is
    // installed.
    std::vector<std::string> SavedLyrics() {
        std::string name = SavedName();
        EXPECT_TRUE(Io().SaveFile(name, false, false, false));
        std::vector<std::string> lines;
        // midicsv prints "track, tick, type, text". The filter drops other text such as "credits",
        // and cutting after the first comma removes the track number, leaving for example 192,
        // Text_t, "laa ".
        const std::string text = test::Run("midicsv '" + name + "'");
        std::istringstream csv(text);
        for (std::string line; std::getline(csv, line);)
            if (line.find("Text_t, \"la") != std::string::npos ||
                line.find("Text_t, \"hey") != std::string::npos)
                lines.push_back(line.substr(line.find(',') + 2));
        return lines;
    }
    int voice = 0;
    std::unique_ptr<TAllCopyPasteForm> form;
};

// Pixel 80 is tick 480 at 6 ticks a pixel: one bar of 384 plus one beat of 96, hence bar 2, beat
// 2, tick 0.
TEST_F(CopyLanesWindow, ARulerClickSetsTheMarksStatusAndHint) {
    Read(true);
    Open();
    QString hint;
    QPoint hintAt;
    int hintWidth = 0;
    // The hook stands in for the hint popup and records its arguments. It refers to locals of this
    // test, while the form belongs to the fixture and outlives them.
    form->hooks.KeyHint = [&](const QString& text, QPoint at, int width) {
        hint = text;
        hintAt = at;
        hintWidth = width;
    };
    QTest::mouseClick(form->pbBars, Qt::LeftButton, {}, QPoint(80, 12));
    EXPECT_EQ(form->PlayPosX, 80);
    EXPECT_TRUE(form->stPlayPos->isVisible());
    // The play mark has its left edge on the clicked pixel, whereas the start mark is centred on
    // it.
    EXPECT_EQ(form->stPlayPos->x(), 80);
    EXPECT_EQ(form->imStartAt->geometry().center().x(), 80);
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.back(), "Bar: 2, Beat: 2, Tick: 0");
    EXPECT_EQ(hint, "Bar: 2, Beat: 2, Tick: 0");
    // The hint opens 5 pixels right of the click at height 2 of the ruler, and is 10 pixels wider
    // than its text.
    EXPECT_EQ(hintAt, form->pbBars->mapToGlobal(QPoint(85, 2)));
    EXPECT_EQ(hintWidth, form->fontMetrics().horizontalAdvance(hint) + 10);
}

TEST_F(CopyLanesWindow, ZoomTo32DoublesMarksBarsLabelsAndTheFrame) {
    Read(true);
    Open();
    form->resize(700, 500);
    QApplication::processEvents();
    QTest::mouseClick(form->pbBars, Qt::LeftButton, {}, QPoint(80, 12));
    const int top = (voice - 1) * form->RowHeight;
    // The band runs from pixel 64 to 192, ticks 384 to 1152, and one row height down from inside
    // the voice's row. The voice's note at 960 ends exactly at 1152, so the frame need not grow to
    // cover it.
    QTest::mousePress(form->PaintBox1, Qt::LeftButton, {}, QPoint(64, top + 4));
    QTest::mouseMove(form->PaintBox1, QPoint(100, top + 20));
    QTest::mouseMove(form->PaintBox1, QPoint(192, top + 36));
    QTest::mouseRelease(form->PaintBox1, Qt::LeftButton, {}, QPoint(192, top + 36));
    ASSERT_TRUE(form->imSelection->isVisible());
    const QRect frame = form->imSelection->geometry();
    const int bar2 = form->Bars[1].XPos;
    CopyLyricLabel* first = Label("laa");
    ASSERT_NE(first, nullptr);
    const int lyricX = first->x();
    // setValue clamps to the scroll bar's maximum, so the window must be narrow enough to leave
    // 100 pixels to scroll; otherwise the fraction below would not describe the real position.
    form->sbOverview->horizontalScrollBar()->setValue(100);
    const double fraction = 100.0 / form->HorizontalRange();

    form->cbZoom->setFocus();
    // Two keys go from 16 to 32 through the combo box's own handling, so the window reacts as it
    // would to a user.
    QTest::keyClick(form->cbZoom, Qt::Key_Down); // 24
    QTest::keyClick(form->cbZoom, Qt::Key_Down); // 32
    ASSERT_EQ(form->cbZoom->currentText(), "32");
    EXPECT_EQ(form->QuarterWidth, 32);
    EXPECT_EQ(form->PlayPosX, 160);
    EXPECT_EQ(form->stPlayPos->x(), 160);
    EXPECT_EQ(form->imStartAt->geometry().center().x(), 160);
    EXPECT_EQ(form->Bars[1].XPos, 2 * bar2);
    EXPECT_EQ(Label("laa")->x(), 2 * lyricX);
    EXPECT_EQ(form->imSelection->x(), 2 * frame.x());
    EXPECT_EQ(form->imSelection->width(), 2 * frame.width());
    // The frame carries a picture of its own, which has to be made again at the new size and not
    // just moved.
    EXPECT_EQ(form->imSelection->Image.size(), form->imSelection->size());
    // The zoom keeps the relative scroll position, not the pixel value. One pixel of tolerance
    // covers rounding.
    EXPECT_NEAR(form->sbOverview->horizontalScrollBar()->value(),
                fraction * form->HorizontalRange(), 1);
}

TEST_F(CopyLanesWindow, ThePlayMarkFollowsAndTheViewScrollsWithTheRoll) {
    Read(true);
    Open();
    form->resize(600, 500);
    QApplication::processEvents();
    QScrollBar* bar = form->sbOverview->horizontalScrollBar();
    // At 6 ticks a pixel, 960 is pixel 160, already in view, so the scroll bar stays at 0.
    form->ScrollToEventPos(960, true); // x 160
    EXPECT_EQ(form->stPlayPos->x(), 160);
    EXPECT_TRUE(form->stPlayPos->isVisible());
    EXPECT_EQ(bar->value(), 0);
    form->hooks.RollFollow = [] { return RollFollowing{3, 400}; };
    // With more than 20 pixels to scroll, half the maximum is at least 10, so the move expected
    // below cannot be mistaken for standing still.
    ASSERT_GT(bar->maximum(), 20);
    // The view is expected to put the mark 5 pixels from its left edge. Adding 5 to half the
    // maximum makes the target exactly half, within the bar's range, so clamping plays no part.
    const int x = 5 + bar->maximum() / 2;
    form->ScrollToEventPos(x * 6, true);
    EXPECT_EQ(bar->value(), x - 5);
    // The ruler scrolls in its own area and must keep step with the overview, or the bars would no
    // longer stand above their notes.
    EXPECT_EQ(form->sbRuler->horizontalScrollBar()->value(), x - 5);
    EXPECT_EQ(form->stPlayPos->x(), x);
    EXPECT_TRUE(form->stPlayPos->isVisible());
    form->PlayEnded();
    EXPECT_EQ(form->stPlayPos->x(), 0);
}

TEST_F(CopyLanesWindow, ALyricDraggedPastAnEarlierOneSavesInOrder) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    Read(true);
    Open();
    // 5 is the MIDI meta event type for lyrics; a song without any has 255 here.
    ASSERT_EQ(Io().LyricsNote, 5);
    CopyLyricLabel* fourth = Label("lad"); // tick 768
    ASSERT_NE(fourth, nullptr);
    DragBy(fourth, -56); // 6 ticks a pixel: 768 - 336 = 432, before "lac" at 576
    QApplication::processEvents();
    EXPECT_TRUE(form->WindowChanged);
    // Changing only the lyric's tick would leave it after "lac" in the track's list, so the event
    // has to change place too.
    EXPECT_TRUE(InOrder(voice));
    ASSERT_NE(Label("lad"), nullptr);
    EXPECT_EQ(Label("lad")->Lyric.When, 432);
    EXPECT_EQ(Label("lad")->x(), 72);
    const std::vector<std::string> expected = {"192, Text_t, \"laa \"", "384, Text_t, \"lab \"",
                                               "432, Text_t, \"lad \"", "576, Text_t, \"lac \"",
                                               "960, Text_t, \"lae \""};
    EXPECT_EQ(SavedLyrics(), expected);
}

// While state.render is set, the same drag must leave the label, its tick and the changed flag as
// they were.
TEST_F(CopyLanesWindow, ARenderBlocksALyricDrag) {
    Read(true);
    Open();
    CopyLyricLabel* fourth = Label("lad");
    ASSERT_NE(fourth, nullptr);
    const int x = fourth->x();
    state.render = true;
    DragBy(fourth, -56);
    QApplication::processEvents();
    EXPECT_EQ(Label("lad")->x(), x);
    EXPECT_EQ(Label("lad")->Lyric.When, 768);
    EXPECT_FALSE(form->WindowChanged);
}

TEST_F(CopyLanesWindow, AnEditedLyricSurvivesSaveAndReopen) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    Read(true);
    Open();
    // Type queues the answers for coming prompts. A prompt that finds none queued counts as
    // cancelled, which the end of this test relies on.
    ui.Type({"hey "});
    QTest::mouseDClick(Label("lab"), Qt::LeftButton);
    ASSERT_EQ(ui.inputPrompts.size(), 1u);
    // The recorded prompt is title, message and starting text joined by bars. The starting text is
    // the lyric itself, so it keeps the space that the caption lacks.
    EXPECT_EQ(ui.inputPrompts[0],
              "Edit Karaoke Lyrics text|Note: \\,/,<,> = new line, @,% = comment|lab ");
    ASSERT_NE(Label("hey"), nullptr);
    EXPECT_TRUE(form->WindowChanged);
    const auto saved = SavedLyrics();
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[1], "384, Text_t, \"hey \"");
    // Opened again, the window shows the new text.
    Song().MidiIO = std::make_unique<TMidiIO>();
    // The song was just given an empty TMidiIO, so the new text can only come from the file.
    ASSERT_TRUE(Io().ReadFile(SavedName(), true));
    Io().AnalyzeTracks(0, true);
    // The window stays open across the reload and has to rebuild its labels from the new song.
    form->NewMidiFile();
    EXPECT_NE(Label("hey"), nullptr);
    EXPECT_EQ(Label("lab"), nullptr);
    // A cancelled prompt changes nothing.
    QTest::mouseDClick(Label("hey"), Qt::LeftButton);
    EXPECT_NE(Label("hey"), nullptr);
}

TEST_F(CopyLanesWindow, AddingLyricsToASongWithoutThemShowsTheLane) {
    Read(false);
    Open();
    ASSERT_EQ(Io().LyricsNote, 255);
    EXPECT_FALSE(form->cbShowLyrics->isEnabled());
    QTest::mouseClick(form->btnAddLyrics, Qt::LeftButton); // cancelled
    ui.Type({""});
    // An empty answer is treated like a cancelled prompt: no event is added and the song still
    // counts as having no lyrics.
    QTest::mouseClick(form->btnAddLyrics, Qt::LeftButton); // empty
    EXPECT_EQ(Io().LyricsNote, 255);
    EXPECT_TRUE(form->LyricLabels().empty());
    // Pixel 128 is tick 768, two whole bars, so the prompt names bar 3, beat 1, tick 0.
    QTest::mouseClick(form->pbBars, Qt::LeftButton, {}, QPoint(128, 12));
    ui.Type({"sing"});
    QTest::mouseClick(form->btnAddLyrics, Qt::LeftButton);
    EXPECT_EQ(ui.inputPrompts.back(), "Edit Karaoke Lyrics text at Bar: 3, Beat: 1, Tick: 0|"
                                      "Note: \\,/,<,> = new line, @,% = comment|");
    EXPECT_EQ(Io().LyricsNote, 5);
    EXPECT_TRUE(form->cbShowLyrics->isEnabled());
    // The first lyric enables and ticks the box by itself, so the user sees the new label without
    // a further click.
    EXPECT_TRUE(form->cbShowLyrics->isChecked());
    ASSERT_EQ(form->LyricLabels().size(), 1u);
    EXPECT_TRUE(form->LyricLabels()[0]->isVisible());
    EXPECT_EQ(form->LyricLabels()[0]->x(), 128);
    EXPECT_EQ(form->LyricLabels()[0]->Lyric.Ref.Track, 1);
    EXPECT_TRUE(InOrder(1));
}

TEST_F(CopyLanesWindow, AnInstrumentChangeRenamesTheButtonAndSetsTheProgram) {
    Read(false);
    Open();
    // -1 is no valid program, so a hook that was never called shows up in the checks.
    int asked = -1;
    form->hooks.ChooseGmProgram = [&](int program) {
        asked = program;
        return std::optional<int>(40);
    };
    int kitAsked = -1;
    form->hooks.ChooseDrumKit = [&](int program) {
        kitAsked = program;
        // An empty optional means the user cancelled the choice.
        return std::optional<int>();
    };
    // Tracks count from 1 and the buttons from 0.
    QPushButton* button = form->instrumentButtons[size_t(voice - 1)];
    EXPECT_EQ(button->height(), form->RowHeight);
    EXPECT_EQ(button->text().toStdString(), GMProgramNames()[5]);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(button->text().toStdString(), GMProgramNames()[40]);
    // The choice has to reach both the track's DefPreset and the program change event in its data,
    // whose Note field holds the program number.
    EXPECT_EQ(T(voice).DefPreset, 40);
    const auto change =
        std::find_if(Data(voice).begin(), Data(voice).end(),
                     [](const TrackDataRec& ev) { return ev.Ctrl == kProgramChange; });
    ASSERT_NE(change, Data(voice).end());
    EXPECT_EQ(change->Note, 40);
    EXPECT_TRUE(form->WindowChanged);

    // The voice matches neither branch, having notes and channel 0. For the drums, the chooser
    // must be offered the current kit even though the answer is a cancel.
    for (int t = 1; t <= Song().NumMidiTracks; ++t) {
        QPushButton* other = form->instrumentButtons[size_t(t - 1)];
        if (T(t).MidiChnl == 9) {
            EXPECT_EQ(other->text().toStdString(), DrumPatch(T(t).DefPreset));
            QTest::mouseClick(other, Qt::LeftButton); // cancelled: nothing changes
            EXPECT_EQ(kitAsked, T(t).DefPreset);
        } else if (T(t).NumNotes == 0) {
            EXPECT_EQ(other->text(), "No notes");
            // A track without notes has no instrument to choose, so the click only shows a
            // message.
            QTest::mouseClick(other, Qt::LeftButton);
            ASSERT_FALSE(ui.Texts().empty());
            EXPECT_EQ(ui.Texts().back(), "No notes");
        }
    }
}

TEST_F(CopyLanesWindow, SoloAndPlayAllSetTheTracksPlaySwitches) {
    Read(false);
    Open();
    // Holds track numbers, not rows, hence row + 1. Tracks without notes have disabled rows and
    // are left out.
    std::vector<int> enabled;
    for (int row = 0; row < form->clbTracks1->count(); ++row)
        if (form->clbTracks1->item(row)->flags() & Qt::ItemIsEnabled) enabled.push_back(row + 1);
    ASSERT_EQ(enabled.size(), 2u); // the voice and the drums
    auto ticked = [this](int t) {
        return form->clbTracks1->item(t - 1)->checkState() == Qt::Checked;
    };
    QListWidget* list = form->clbTracks1;
    // Item views take mouse events on their viewport, and visualItemRect uses the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(enabled[1] - 1)).center());
    // Solo acts on the current track, so the click on the row must come first.
    EXPECT_EQ(form->CurrentTrack, enabled[1]);
    ASSERT_TRUE(form->btnSolo->isEnabled());
    QTest::mouseClick(form->btnSolo, Qt::LeftButton);
    EXPECT_TRUE(ticked(enabled[1]));
    EXPECT_FALSE(ticked(enabled[0]));
    // The tick in the list and the track's Play switch are separate, so both are checked.
    EXPECT_FALSE(T(enabled[0]).Play);
    EXPECT_TRUE(T(enabled[1]).Play);
    // With solo on, clicking another track makes it the one that plays.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(enabled[0] - 1)).center());
    EXPECT_TRUE(T(enabled[0]).Play);
    EXPECT_FALSE(T(enabled[1]).Play);
    QTest::mouseClick(form->btnPlayAll, Qt::LeftButton);
    // Play all also releases solo; otherwise the next click on a track would silence the others
    // again.
    EXPECT_FALSE(form->btnSolo->isChecked());
    for (const int t : enabled) {
        EXPECT_TRUE(ticked(t)) << t;
        EXPECT_TRUE(T(t).Play) << t;
    }
}

TEST_F(CopyLanesWindow, AddMarkerTellsEveryMarkerList) {
    Read(false);
    Open();
    // Collects the tick of every marker announced, in the order they are added rather than by
    // time.
    std::vector<int32_t> told;
    const int watch = Hooks().Views.Markers.Subscribe(
        {[&told](const TMarker& m) { told.push_back(m.When); }, {}, {}});
    const int before = form->lbMarkers->count();
    ui.Type({"Verse"});
    QTest::mouseClick(form->btnAddMarker, Qt::LeftButton); // no mark shown, not playing: 0
    QTest::mouseClick(form->pbBars, Qt::LeftButton, {}, QPoint(64, 12));
    // A value from PlayTick means the song is playing, and that tick wins over the play mark: 500
    // is expected, not the 384 of pixel 64.
    form->hooks.PlayTick = [] { return std::optional<int32_t>(500); };
    ui.Type({"Chorus"});
    QTest::mouseClick(form->transportButtons[6], Qt::LeftButton); // playing: the play tick
    form->hooks.PlayTick = [] { return std::nullopt; };
    ui.Type({"Bridge"});
    QTest::mouseClick(form->btnAddMarker, Qt::LeftButton); // the play mark's tick
    QTest::mouseClick(form->btnAddMarker, Qt::LeftButton); // cancelled
    // The subscriber refers to the local told, so it is removed before the ASSERT below, which
    // could leave the test early.
    Hooks().Views.Markers.Unsubscribe(watch);
    EXPECT_EQ(told, (std::vector<int32_t>{0, 500, 384}));
    ASSERT_EQ(form->lbMarkers->count(), before + 3);
    EXPECT_EQ(ui.inputPrompts[0], "Add marker at Bar: 1, Beat: 1, Tick: 0|"
                                  "Give marker a unique name/number|At ");
    // The marker added last becomes the current one, although its tick 384 lies before the 500 of
    // "Chorus".
    EXPECT_EQ(form->lbMarkers->currentItem()->text().left(6), "Bridge");
}

TEST_F(CopyLanesWindow, TransportButtonsRunTheRacksHandlers) {
    Read(false);
    Open();
    // Without handlers behind them the first six buttons are disabled, and a click on a disabled
    // button does nothing.
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(form->transportButtons[size_t(i)]->isEnabled()) << i;
    std::vector<std::string> calls;
    form->hooks.Backward = [&] { calls.push_back("back"); };
    form->hooks.Play = [&] { calls.push_back("play"); };
    form->hooks.Pause = [&] { calls.push_back("pause"); };
    form->hooks.Forward = [&] { calls.push_back("next marker"); };
    form->hooks.BackwardBars = [&](bool ten) { calls.push_back(ten ? "back 10" : "back 1"); };
    form->hooks.ForwardBars = [&](bool ten) { calls.push_back(ten ? "fwd 10" : "fwd 1"); };
    // Tick 0 still counts as playing; only an empty optional means stopped.
    form->hooks.PlayTick = [] { return std::optional<int32_t>(0); };
    // Makes the window look at the hooks again and enable the buttons, which were set up before
    // the handlers existed.
    form->NewMidiFile();
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(form->transportButtons[size_t(i)], Qt::LeftButton);
    // With Ctrl held, the bar button asks for ten bars instead of one.
    QTest::mouseClick(form->transportButtons[1], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(calls, (std::vector<std::string>{"back", "back 1", "play", "pause", "fwd 1",
                                               "next marker", "back 10"}));
    // The markers panel's pause: "Continue" while playing, "Pause" when it was paused.
    bool paused = false;
    // The hook reads the local at each call, so changing paused below changes what the next click
    // finds.
    form->hooks.Paused = [&] { return paused; };
    QTest::mouseClick(form->btnPause, Qt::LeftButton);
    EXPECT_EQ(form->btnPause->text(), "Continue");
    paused = true;
    QTest::mouseClick(form->btnPause, Qt::LeftButton);
    EXPECT_EQ(form->btnPause->text(), "Pause");
    form->SetBtnImages(TransportImages(true));
    for (QToolButton* button : form->transportButtons)
        EXPECT_FALSE(button->icon().isNull());
}

TEST_F(CopyLanesWindow, ScreenshotWithLyricsMarkersAndTracksAtZoom32) {
    Read(true);
    // Both markers exist before the window opens, so the list must fill from the song instead of
    // from add notices.
    AddMarker("Intro", 0, mrtUser, 0);
    AddMarker("Verse", 384, mrtUser, uint16_t(voice));
    Open();
    form->resize(1100, 560);
    form->cbZoom->setCurrentIndex(6);
    QTest::mouseClick(form->pbBars, Qt::LeftButton, {}, QPoint(200, 12));
    QApplication::processEvents();
    for (CopyLyricLabel* label : form->LyricLabels())
        EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(form->lbMarkers->count(), 2);
    // The picture is written only when the variable names a folder; without it the test still
    // checks the labels and the marker list.
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) form->grab().save(QString(out) + "/copy_window_lanes.png");
}

} // namespace
} // namespace tv::test
