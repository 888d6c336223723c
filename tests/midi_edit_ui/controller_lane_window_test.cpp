// The controller lane under the piano roll as the user works it: kinds chosen from the
// controller menu, lines drawn and undone, switch presses, program and bank choices, the
// aftertouch refusal, span selection for copying, locating, the edit gate, the tempo question,
// the program popup's texts with a real bank, the drawn events in the written file and a
// picture of the lanes under a real song.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "banks/sf2_reader.h"
#include "core/bank_select.h"
#include "core/core_hooks.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/get_number_form.h"
#include "editors/midi/ui/grid_popup_menu.h"
#include "platform/ui_host.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/tool_run.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <set>

namespace tv::test {
namespace {

// Plays mouse gestures on the controller lane under a piano roll and checks the events they leave
// in the song, the labels, the status texts and the change notices. The fixture loads a song,
// builds the roll with its edit model and attaches the lane; derived fixtures only swap the song.
// A test first picks a kind with Choose, since gestures act on the chosen kind, then presses or
// strokes at places that X computes from ticks, and collects the result with Of. The scripted UI
// answers questions and records messages, and LaneState can make the song count as rendering.
constexpr int kVolume = kLaneController + 7;

class LaneState : public EditStateHost {
public:
    bool RenderExists() override { return render; }
    bool render = false;
};

class ControllerLaneWindow : public PianoRollTest {
protected:
    // The song is loaded before the roll is built on it. The change hook goes in last, so the list
    // holds only what the test itself causes.
    void SetUp() override {
        PianoRollTest::SetUp();
        SetUiHost(&ui);
        Load();
        MakeRoll();
        roll->SetEditModel(&model);
        lane = AddControllerLane(*roll);
        roll->PRPageControl->setCurrentIndex(0);
        lane->SetWindowHeight(136);
        // Lets the layout settle, because the tests read the lane's real height through H().
        QApplication::processEvents();
        Hooks().Document.MidiHasChanged = [this](bool c) { changes.push_back(c); };
    }
    // The hook captures this fixture and the UI host points to its member, so both are taken out
    // before the fixture is destroyed.
    void TearDown() override {
        Hooks() = CoreHooks{};
        SetUiHost(nullptr);
        PianoRollTest::TearDown();
    }
    // Called from SetUp and not from a constructor, so that the override of a derived fixture is
    // the one that runs.
    virtual void Load() { ReadSong(); }

    // The kind chosen as the user does: the button opens the menu, the item is clicked.
    void Choose(int kind) {
        QTest::mouseClick(lane->btnControllers, Qt::LeftButton);
        QAbstractButton* item = lane->pmControllers->Item(kind);
        // A failed ASSERT leaves only this helper. The test then goes on with the kind chosen
        // before.
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible());
        QTest::mouseClick(item, Qt::LeftButton);
        QApplication::processEvents();
    }
    QWidget* Lane() { return lane->pbController; }
    int H() { return Lane()->height(); }
    // The lane's x of a tick (32 pixels a quarter of 96 ticks).
    int X(int32_t tick) { return tick * 32 / 96 - roll->HorzPosition(); }
    void Press(QPoint p) { QTest::mousePress(Lane(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) {
        // A move has no button of its own, so the held left button goes into the button state;
        // that is what marks the event as part of a drag.
        QMouseEvent e(QEvent::MouseMove, p, Lane()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Lane(), &e);
    }
    void Release(QPoint p) { QTest::mouseRelease(Lane(), Qt::LeftButton, {}, p); }
    // The stop halfway gives the lane an intermediate move, as a real drag would.
    void Stroke(QPoint from, QPoint to) {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    TrackInfoRec& T(int t) { return Song().TrackInfo[size_t(t)]; }
    // A volume event on track 1's channel.
    static TrackDataRec CcAt(int32_t when) {
        TrackDataRec ev;
        ev.When = when;
        ev.Ctrl = kController;
        // For a controller event Note holds the controller number, here 7 as in kVolume, and Vel
        // the value.
        ev.Note = 7;
        ev.Vel = 90;
        return ev;
    }
    // Returns copies in track order, so a later edit of the track does not change a list already
    // taken. Note -1 does not narrow the search to one note.
    std::vector<TrackDataRec> Of(int t, int kind, int note = -1) {
        std::vector<TrackDataRec> events;
        for (const TrackDataRec& ev : T(t).Data)
            if (OnLane(ev, kind, note)) events.push_back(ev);
        return events;
    }

    LaneState state;
    // The order of these members matters: the host takes the address of state, and the model is
    // built from the host.
    MidiEditHost host = [this] {
        MidiEditHost h;
        h.State = &state;
        return h;
    }();
    MidiEditModel model{host};
    ScriptedUi ui;
    TDrawCCFrame* lane = nullptr;
    std::vector<bool> changes;
};

TEST_F(ControllerLaneWindow, MenuChoosesTheKindAndItsControls) {
    ASSERT_TRUE(lane->isVisible());
    EXPECT_GE(H(), 100);
    Choose(kLanePitch);
    EXPECT_EQ(lane->SelectedCC, kLanePitch);
    EXPECT_EQ(lane->btnControllers->text(), "MIDI: Pitch wheel");
    EXPECT_TRUE(roll->cbCopyKinds[6]->isEnabled());
    Choose(kLaneController + 64);
    EXPECT_EQ(lane->btnControllers->text(), "64: Hold Pedal");
    EXPECT_EQ(roll->CurrentCtrlCode, kLaneController + 64);
    EXPECT_TRUE(roll->cbCopyKinds[6]->isEnabled());
    struct Case {
        int kind;
        const char* label;
        QStringList items;
        QStringList draws;
    };
    const QStringList five = {"Line", "Curve", "Erase", "Copy", "Selection"};
    // The second box depends on the kind: a switch controller offers its two states, velocity and
    // program the notes of the track. Programs are single events, so line, curve, copy and
    // selection are not offered for them.
    const Case cases[] = {
        {kLaneController + 64, "Status", {"OFF", "ON"}, five},
        {kLaneVelocity, "Note", {"All", "48 (C4)", "60 (C5)"}, five},
        {kLaneProgram, "Note", {"All", "48 (C4)", "60 (C5)"}, {"New", "Erase"}},
    };
    for (const Case& c : cases) {
        Choose(c.kind);
        EXPECT_EQ(lane->laNotes->text(), c.label);
        QStringList items, draws;
        for (int i = 0; i < lane->cbNotes->count(); ++i)
            items << lane->cbNotes->itemText(i);
        for (int i = 0; i < lane->cbDrawtype->count(); ++i)
            draws << lane->cbDrawtype->itemText(i);
        EXPECT_EQ(items, c.items) << c.kind;
        EXPECT_EQ(draws, c.draws) << c.kind;
    }
    EXPECT_FALSE(roll->cbCopyKinds[6]->isEnabled()); // not for program changes
    // The chosen note stays when the track is shown again.
    Choose(kLaneVelocity);
    lane->cbNotes->setCurrentIndex(2);
    // Showing the track again must not throw the choice back to "All". Index 2 is the entry "60
    // (C5)".
    lane->ChooseTrack(1);
    EXPECT_EQ(lane->GetChosenNote(), 60);
    EXPECT_EQ(roll->CurrentCtrlCode, 0);
}

TEST_F(ControllerLaneWindow, DrawnLineInsertsEventsAndOneUndoRestoresTheTrack) {
    Choose(kVolume);
    const TrackEvents before = T(1).Data;
    const QPoint from(X(0) + 3, H() - 8), to(X(384), 4);
    Stroke(from, to);
    const auto volume = Of(1, kVolume);
    // The expected events come from calling LinePoints and ThinnedEvents directly, so this checks
    // the way from the mouse to the track, not the thinning itself.
    const auto expected = ThinnedEvents(LinePoints({from.x(), from.y()}, {to.x(), to.y()}, H()),
                                        kVolume, -1, 1, H(), lane->Axis());
    ASSERT_EQ(volume.size(), expected.size());
    // Guards against a stroke that yields next to nothing and would let the loop below pass
    // without checking much.
    ASSERT_GT(volume.size(), 5u);
    for (size_t i = 0; i < volume.size(); ++i) {
        EXPECT_EQ(volume[i].When, expected[i].When);
        EXPECT_EQ(volume[i].Vel, expected[i].Vel);
        EXPECT_EQ(volume[i].Chnl, 0);
    }
    // The whole stroke gives one notice, not one for each event. It is checked before the undo,
    // which could add its own.
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    EXPECT_EQ(lane->stCurrCC->text(), QString("[%1 events]").arg(volume.size()));
    roll->btnUndoClick();
    EXPECT_TRUE(Of(1, kVolume).empty());
    EXPECT_EQ(T(1).Data.size(), before.size());
}

TEST_F(ControllerLaneWindow, SwitchPressInsertsOnAtOnce) {
    Choose(kLaneController + 64);
    lane->cbNotes->setCurrentIndex(1); // "ON"
    // Tick 90 lies exactly on pixel 30, so the event's time can be compared without rounding. The
    // event has to be there before the button is released, and the release must not add a second
    // one.
    Press(QPoint(X(90), 40));
    const auto pedal = Of(1, kLaneController + 64);
    ASSERT_EQ(pedal.size(), 1u);
    EXPECT_EQ(pedal[0].Vel, 127);
    EXPECT_EQ(pedal[0].When, 90);
    Release(QPoint(X(90), 40));
    EXPECT_EQ(Of(1, kLaneController + 64).size(), 1u);
    EXPECT_EQ(lane->stCurrCC->text(), "[1 event]");
}

TEST_F(ControllerLaneWindow, ProgramNewInsertsTheChosenProgram) {
    Choose(kLaneProgram);
    std::vector<ProgramPopupItem> offered;
    // Stands in for the popup: it keeps the items offered and answers with program 33.
    lane->hooks.ChooseProgram = [&offered](QPoint, const std::vector<ProgramPopupItem>& items) {
        offered = items;
        return std::optional<int>(33);
    };
    // 255 stands here as long as no program has been chosen.
    EXPECT_EQ(lane->NewProgNum, 255);
    Press(QPoint(X(192), 30));
    Release(QPoint(X(192), 30));
    ASSERT_EQ(offered.size(), 128u); // channel 1: the melodic programs
    EXPECT_EQ(offered[33].Caption.substr(0, 4), "33: ");
    const auto programs = Of(1, kLaneProgram);
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].When, 192);
    EXPECT_EQ(programs[0].Note, 33);
    EXPECT_EQ(lane->NewProgNum, 33);
    EXPECT_EQ(T(1).Progs.size(), 2u);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(ControllerLaneWindow, BankSelectTakesTheNumberDialogsValue) {
    Choose(kLaneController);
    struct Case {
        bool ok;
        size_t events;
    };
    // The second round rejects the dialog, so the count stays at the one event of the first round.
    for (const Case c : {Case{true, 1}, Case{false, 1}}) {
        // The press opens a modal dialog and does not return until it is closed. The handler is
        // therefore queued beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [c] {
            auto* form = qobject_cast<TGetNumberForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Bank Coarse");
            // This holds in both rounds, so the 5 accepted in the first is not offered again in
            // the second.
            EXPECT_EQ(form->edNumber->value(), 0);
            form->edNumber->setValue(5);
            c.ok ? form->accept() : form->reject();
        });
        Press(QPoint(X(96), 30));
        Release(QPoint(X(96), 30));
        const auto banks = Of(1, kLaneController);
        ASSERT_EQ(banks.size(), c.events);
        EXPECT_EQ(ControllerFileValue(banks[0]), 5);
    }
}

TEST_F(ControllerLaneWindow, AftertouchWithoutNoteIsRefused) {
    Choose(kLaneAftertouch);
    EXPECT_EQ(lane->cbNotes->currentText(), "All");
    // With "All" chosen there is no single note the events could belong to, so the stroke only
    // brings up the message. The same stroke works once note 60 is selected.
    Stroke(QPoint(10, 20), QPoint(80, 40));
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back(),
              "Before inserting new Aftertouch events you MUST select the note!");
    EXPECT_TRUE(Of(1, kLaneAftertouch).empty());
    lane->SelectNote(60);
    Stroke(QPoint(10, 20), QPoint(80, 40));
    EXPECT_FALSE(Of(1, kLaneAftertouch, 60).empty());
}

TEST_F(ControllerLaneWindow, SelectionAndCopyTakeTheSpan) {
    Choose(kVolume);
    lane->cbDrawtype->setCurrentIndex(4); // "Selection"
    // No volume event lies in this span yet, and the status reports the empty result in the
    // wording for copying.
    Stroke(QPoint(X(0), 20), QPoint(X(300), 20));
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.back(), "Selected 0 events to copy");
    T(1).Data.push_back(CcAt(700));
    T(1).Data.push_back(CcAt(720));
    lane->cbDrawtype->setCurrentIndex(3); // "Copy"
    // Pixels 216 to 243 take in both new events, tick 700 at 233 and tick 720 at 240. The copy
    // page opens with the controller kind ticked and the kinds at 0 and 5 cleared.
    Stroke(QPoint(X(650), 20), QPoint(X(730), 20));
    EXPECT_EQ(ui.status.back(), "Selected 2 events to copy");
    EXPECT_EQ(roll->PRPageControl->currentIndex(), 3);
    EXPECT_TRUE(roll->cbCopyKinds[6]->isChecked());
    EXPECT_FALSE(roll->cbCopyKinds[0]->isChecked());
    EXPECT_FALSE(roll->cbCopyKinds[5]->isChecked());
    EXPECT_TRUE(T(1).Data[T(1).Data.size() - 1].Selected);
    // "Selection" with events: the event list is asked for the last one.
    int shown = -1;
    lane->hooks.ShowEventListAt = [&shown](int, int index) { shown = index; };
    lane->cbDrawtype->setCurrentIndex(4);
    Stroke(QPoint(X(650), 20), QPoint(X(710), 20));
    EXPECT_EQ(ui.status.back(), "Selected 1 events");
    // The span now ends at pixel 236, so only tick 700 is inside. It was appended last but one,
    // hence size - 2.
    EXPECT_EQ(shown, int(T(1).Data.size()) - 2);
}

TEST_F(ControllerLaneWindow, LocateNamesTheEventNumber) {
    Choose(kVolume);
    for (int32_t when : {100, 200, 300})
        T(1).Data.push_back(CcAt(when));
    // The events went straight into the track without the model, so the lane has to be repainted
    // to count them. Event numbers start at 1, which makes number 3 the one at tick 300.
    lane->Repaint();
    EXPECT_EQ(lane->stCurrCC->text(), "[3 events]");
    EXPECT_TRUE(lane->udEventNr->isEnabled());
    lane->udEventNr->setValue(3);
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.back(), "Located event # 3");
}

// Tries both ways of inserting, the drag and the immediate switch press, because each has to be
// stopped. Choosing a kind still works while the song renders.
TEST_F(ControllerLaneWindow, RenderingSongBlocksGestures) {
    Choose(kVolume);
    state.render = true;
    Stroke(QPoint(10, H() - 10), QPoint(200, 10));
    Choose(kLaneController + 64);
    Press(QPoint(30, 30));
    Release(QPoint(30, 30));
    EXPECT_TRUE(Of(1, kVolume).empty());
    EXPECT_TRUE(Of(1, kLaneController + 64).empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ControllerLaneWindow, TempoLaneAsksToSwitchToTrackOne) {
    roll->SelectTrack(2);
    lane->ChooseTrack(2);
    Choose(kVolume);
    // The answer is set before the menu click, since the question comes up during it. After "No"
    // the lane keeps the kind it had.
    ui.Answer({mrNo});
    Choose(kLaneTempo);
    EXPECT_EQ(lane->SelectedCC, kVolume);
    EXPECT_EQ(ui.Texts().back(), "Tempo values are stored in track 1. Do you want to switch "
                                 "from the current track (2) to track 1?");
    ui.Answer({mrYes});
    Choose(kLaneTempo);
    EXPECT_EQ(lane->SelectedCC, kLaneTempo);
    EXPECT_EQ(roll->EditTrack(), 1);
    // A stroke that starts and ends at one point is a plain click and leaves a single event.
    Stroke(QPoint(X(96), H() / 2), QPoint(X(96), H() / 2));
    const auto tempos = Of(1, kLaneTempo);
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0].Tempo, TempoAtY(H() / 2, H()));
}

TEST(ControllerLanePopup, TextsWithTimGM6mb) {
    const std::string path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "TimGM6mb is not installed";
    TSf2Riff bank;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(bank, path, raw));
    // The presets are built before the lookup below asks the bank for their names.
    BuildPresets(bank, raw);
    const PresetNameOf names = [&bank](int b, int p) { return bank.GetPresetName(b, p); };
    const auto melodic = ProgramPopupItems(false, false, names);
    EXPECT_EQ(melodic[0].Caption, " 0: " + GMProgramNames()[0] + " -> " + bank.GetPresetName(0, 0));
    EXPECT_NE(melodic[0].Caption.find(" -> "), std::string::npos);
    EXPECT_FALSE(bank.GetPresetName(0, 40).empty());
    // The second flag makes the numbers start at 1, so the item at index 40 reads "41: ". Without
    // it the first item reads " 0: ".
    const auto counted = ProgramPopupItems(false, true, names);
    EXPECT_EQ(counted[40].Caption.substr(0, 4), "41: ");
    const auto drums = ProgramPopupItems(true, false, names);
    ASSERT_EQ(drums.size(), 16u);
    // Drum kits are looked up in bank 128, where SoundFonts keep percussion.
    EXPECT_EQ(drums[0].Caption, DrumPatch(drums[0].Tag) + " -> " + bank.GetPresetName(128, 0));
}

// A song whose second track has no events and no channel yet.
class ControllerLaneNewTrack : public ControllerLaneWindow {
protected:
    void Load() override { ReadSongWithNewTrack(); }
};

TEST_F(ControllerLaneNewTrack, DrawnLineReachesTheWrittenFileOnOneChannel) {
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    // The test depends on this: the track starts without a channel, so one has to be found for the
    // drawn events before they can be written.
    ASSERT_LT(T(2).MidiChnl, 0);
    roll->SelectTrack(2);
    lane->ChooseTrack(2);
    Choose(kVolume);
    Stroke(QPoint(X(0) + 2, H() - 6), QPoint(X(400), 0));
    ASSERT_GT(Of(2, kVolume).size(), 5u);
    std::string name = (std::filesystem::temp_directory_path() / "lane.mid").string();
    ASSERT_TRUE(Song().MidiIO->SaveFile(name, false, false, false));
    // midicsv rows: track, tick, kind, channel, controller, value.
    std::set<int> channels;
    std::vector<int> ticks;
    for (const std::vector<std::string>& f : MidicsvRows(name)) {
        // Only the drawn events are volume controllers.
        if (f.size() < 6 || f[2] != "Control_c" || f[4] != "7") continue;
        channels.insert(std::stoi(f[3]));
        ticks.push_back(std::stoi(f[1]));
        EXPECT_GE(std::stoi(f[5]), 0);
        EXPECT_LE(std::stoi(f[5]), 127);
    }
    EXPECT_EQ(ticks.size(), Of(2, kVolume).size());
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    // The set drops repeats, so a size of one proves that all drawn events were written on the
    // same channel.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_GE(*channels.begin(), 0);
    EXPECT_LE(*channels.begin(), 15);
}

// Under Xvfb with TONVALE_SCREENSHOT_DIR set: the pitch-wheel and volume lanes of a real song.
class ControllerLaneRealSong : public ControllerLaneWindow {
protected:
    void Load() override {
        const std::string file = "/usr/share/planetblupi/music/music002.mid";
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "planetblupi-music-midi is not installed";
        ASSERT_TRUE(Song().MidiIO->ReadFile(file, true));
        Song().MidiIO->AnalyzeTracks(0, true);
    }
};

TEST_F(ControllerLaneRealSong, ScreenshotsOfPitchWheelAndVolume) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    lane->SetWindowHeight(160);
    // The cast gives both pairs the same type, which the braced list needs.
    for (const auto& [kind, file] : {std::pair{int(kLanePitch), "controller-lane-pitch.png"},
                                     std::pair{kVolume, "controller-lane-volume.png"}}) {
        // The track with the most events of the kind.
        int best = 1;
        for (int t = 1; t <= Song().NumMidiTracks; ++t)
            if (CountLaneEvents(T(t).Data, kind, -1) > CountLaneEvents(T(best).Data, kind, -1))
                best = t;
        roll->SelectTrack(best);
        lane->ChooseTrack(best);
        Choose(kind);
        // A drawn curve (pitch) or line (volume) beside what the song holds.
        const int h = H();
        if (kind == kLanePitch) {
            lane->cbDrawtype->setCurrentIndex(1);
            Press(QPoint(X(192), h / 2));
            for (int x = X(192); x <= X(1536); x += 3)
                Move(QPoint(x, int(h / 2 - h / 3 * std::sin((x - X(192)) / 40.0))));
            Release(QPoint(X(1536), h / 2));
        } else {
            lane->cbDrawtype->setCurrentIndex(0);
            Stroke(QPoint(X(384), h - 10), QPoint(X(1152), 10));
        }
        QApplication::processEvents();
        EXPECT_GT(CountLaneEvents(T(best).Data, kind, -1), 5);
        EXPECT_TRUE(roll->grab().save(QString(folder) + "/" + file));
    }
    // The lane starts where the roll does.
    const QWidget* view = roll->pPianoRoll->viewport();
    // Both left edges are mapped into the roll's coordinates. If they differed, events would not
    // stand below the notes of the same tick.
    EXPECT_EQ(Lane()->mapTo(roll.get(), QPoint()).x(), view->mapTo(roll.get(), QPoint()).x());
    QTest::mouseClick(lane->btnControllers, Qt::LeftButton);
    QApplication::processEvents();
    // The open menu is grabbed on its own, apart from the picture of the roll.
    EXPECT_TRUE(lane->pmControllers->grab().save(QString(folder) + "/controller-lane-menu.png"));
    lane->pmControllers->close();
}

} // namespace
} // namespace tv::test
