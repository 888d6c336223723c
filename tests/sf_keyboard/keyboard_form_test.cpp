// The on-screen keyboard as the user meets it: mouse clicks and drags, computer keys, the wheel,
// the metronome pick, docking, and what reaches the live engine meanwhile.
#include "core/common.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "platform/ini_file.h"
#include "tests/sf_keyboard/keyboard_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>

namespace tv::test {
namespace {

using Notes = std::vector<std::string>;

// Keyboards made in a test body are destroyed before the fixture's host, so the host they refer to
// outlives them.
class SfEditKeyboardForm : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        host.Ini = std::string(std::getenv("HOME")) + "/Tonvale.ini";
        // Settings left by an earlier test would change how the next keyboard starts, so each test
        // begins without the file.
        std::remove(host.Ini.c_str());
    }
    // The program's keyboard, shown floating with the input focus.
    std::unique_ptr<TKeyboardForm> ShownKeyboard(KeyboardEditorSide* editor = nullptr) {
        auto keys = std::make_unique<TKeyboardForm>(host, editor);
        keys->show();
        keys->activateWindow();
        keys->setFocus();
        // Key events go to the focus widget, which exists only once the window is active. EXPECT
        // is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(keys.get()));
        return keys;
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    RecordingKeyboardHost host;
};

TEST_F(SfEditKeyboardForm, ClickAndDragPlayAtTheVelocityOfTheHeight) {
    auto keys = ShownKeyboard();
    const QPoint c4 = KeyPoint(*keys, 48), d4 = KeyPoint(*keys, 50);
    // On white keys the velocity grows from the top edge down. In a keyboard 103 high the point is
    // at 82, and 82 * 127 / 100 gives 104. Both keys are white and share this height, so one value
    // serves for both.
    const int vel = c4.y() * 127 / (keys->height() - 3);
    QTest::mousePress(keys.get(), Qt::LeftButton, {}, c4);
    EXPECT_TRUE(keys->KeyPressed);
    QTest::mouseMove(keys.get(), d4);
    QTest::mouseRelease(keys.get(), Qt::LeftButton, {}, d4);
    const Notes expected = {"on 48 " + std::to_string(vel), "off 48",
                            "on 50 " + std::to_string(vel), "off 50"};
    EXPECT_EQ(host.Played, expected) << "the old note ends before the new one sounds";
    // PressedNote keeps the last key after the release, while LiveNote goes back to 255, the value
    // for no sounding note.
    EXPECT_EQ(keys->PressedNote, 50);
    EXPECT_EQ(keys->LiveNote, 255);
    EXPECT_FALSE(keys->KeyPressed);
    const std::string caption = "Key# 50 = D, Vel = " + std::to_string(vel) + ", PC key = S";
    EXPECT_EQ(keys->windowTitle().toStdString(), caption);
    EXPECT_EQ(host.Status, caption) << "the main window's status bar shows it too";
    ASSERT_FALSE(host.Sounds.empty());
    // With neither an editor nor a docking callback the sound carries no preset and is left to the
    // track.
    EXPECT_EQ(host.Sounds[0].Preset, nullptr);
}

TEST_F(SfEditKeyboardForm, TopEdgeGivesNoteOffVelocityAndBlackKeysUseHalfTheHeight) {
    auto keys = ShownKeyboard();
    // At height 0 the velocity is 0 * 127 / (height - 3) = 0, which the host records as an "off".
    // The release adds the second one.
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, QPoint(KeyPoint(*keys, 60).x(), 0));
    const QPoint cSharp = KeyPoint(*keys, 61);
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, cSharp);
    // In a keyboard 100 high the point is at 30, and 30 * 127 / 50 gives 76; measured over the
    // white keys' range it would be just 39.
    const int vel = cSharp.y() * 127 / (keys->height() / 2);
    const Notes expected = {"off 60", "off 60", "on 61 " + std::to_string(vel), "off 61"};
    EXPECT_EQ(host.Played, expected) << "velocity 0 at the top edge is a note-off";
}

TEST_F(SfEditKeyboardForm, NothingWhileASongRenders) {
    auto keys = ShownKeyboard();
    host.Render = true;
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 60));
    QTest::keyClick(Focused(), Qt::Key_A);
    // Releases may still arrive, so the list need not be empty. The search at position 0 matches
    // entries that begin with "on " and lets "off" and "keyoff" pass.
    for (const std::string& n : host.Played)
        EXPECT_EQ(n.rfind("on ", 0), std::string::npos) << n;
}

TEST_F(SfEditKeyboardForm, ComputerKeysHoldAndReleaseWithRedrawOfStillSoundingKeys) {
    auto keys = ShownKeyboard();
    ASSERT_EQ(Focused(), keys.get());
    QTest::keyPress(Focused(), Qt::Key_A);
    QTest::keyPress(Focused(), Qt::Key_S);
    EXPECT_TRUE(keys->PCKeys[48] && keys->PCKeys[50]);
    // The host must report the note as sounding, since the later redraw of S depends on that
    // answer.
    host.Sounding = {50}; // S still sounds when A is let go
    QTest::keyRelease(Focused(), Qt::Key_A);
    // Computer keys play at velocity 100 and end with KeyOff, unlike the mouse, which ends a note
    // with velocity 0.
    EXPECT_EQ(host.Played, (Notes{"on 48 100", "on 50 100", "keyoff 48"}));
    EXPECT_FALSE(keys->PCKeys[48]);
    // S was pressed last, so aRect is still its rectangle and gives a point to probe on that key.
    const QPoint sKey = keys->aRect.center();
    const QColor pressed(150, 190, 235);
    EXPECT_NE(keys->Picture().pixelColor(sKey), pressed) << "the release redraws the keys";
    // S is drawn pressed again 100 ms later, while it still sounds.
    QTRY_COMPARE_WITH_TIMEOUT(keys->Picture().pixelColor(sKey), pressed, 1000);
    EXPECT_TRUE(keys->PCKeys[50]);
    EXPECT_EQ(keys->LiveNote, 50);
}

TEST_F(SfEditKeyboardForm, AutoRepeatDoesNotRetrigger) {
    auto keys = ShownKeyboard();
    QTest::keyPress(Focused(), Qt::Key_K);
    for (int i = 0; i < 3; ++i) {
        // A held key arrives as pairs of release and press marked as auto-repeat, the last
        // argument here. Treated as real events, they would end and restart the note three times.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, "k", true);
        QApplication::sendEvent(Focused(), &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, "k", true);
        QApplication::sendEvent(Focused(), &press);
    }
    QTest::keyRelease(Focused(), Qt::Key_K);
    // One note-on from the first press and one end from the real release; the six events between
    // leave no trace.
    EXPECT_EQ(host.Played, (Notes{"on 60 100", "keyoff 60"}));
}

TEST_F(SfEditKeyboardForm, DigitsChooseTheOctaveAndOtherKeysDoNothing) {
    struct Case {
        Qt::Key Digit, Letter;
        int Note;
    };
    // The note is digit * 12 plus the letter's offset, 0 for A and 15 for P: 9 * 12 + 15 = 123 and
    // 4 * 12 + 15 = 63.
    const Case cases[] = {
        {Qt::Key_1, Qt::Key_A, 12}, {Qt::Key_9, Qt::Key_P, 123}, {Qt::Key_4, Qt::Key_P, 63}};
    auto keys = ShownKeyboard();
    for (const Case& c : cases) {
        host.Played.clear();
        QTest::keyClick(Focused(), c.Digit);
        QTest::keyClick(Focused(), c.Letter);
        // The click also releases the key, so the note-on is the first entry and not the only one.
        EXPECT_EQ(host.Played.front(), "on " + std::to_string(c.Note) + " 100");
        const QString item = QString("Octave %1").arg(QChar(char(c.Digit)));
        int checkedOctaves = 0;
        for (QAction* a : keys->KeysMenu()->actions())
            if (a->text().startsWith("Octave") && a->isChecked()) {
                ++checkedOctaves;
                EXPECT_EQ(a->text(), item);
            }
        // Choosing an octave must also take the check mark from the previous one in the menu.
        EXPECT_EQ(checkedOctaves, 1);
    }
    host.Played.clear();
    for (Qt::Key other : {Qt::Key_Z, Qt::Key_0, Qt::Key_Space, Qt::Key_F5})
        QTest::keyClick(Focused(), other);
    EXPECT_TRUE(host.Played.empty());
}

TEST_F(SfEditKeyboardForm, WheelStepSetsVelocityAndDescribesTheKeyUnderThePointer) {
    // Written before the keyboard exists, because a later change of the file would not reach it.
    DirectIniFile(host.Ini).WriteInteger("Keyboard", "Velocity control", 1);
    auto keys = ShownKeyboard();
    ASSERT_TRUE(keys->WheelVelocity()) << "the mode is read at creation";
    const QPoint g5 = KeyPoint(*keys, 79);
    QTest::mouseMove(keys.get(), g5);
    EXPECT_EQ(keys->kVelocity, 100) << "the height does not set velocity in wheel mode";
    const auto wheel = [&](int steps, QPoint at) {
        // One step is an angle delta of 120. The event carries its own position, so a wheel turn
        // can be aimed at a key other than the one the mouse was last moved to.
        QWheelEvent e(at, keys->mapToGlobal(at), {}, QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(keys.get(), &e);
        EXPECT_TRUE(e.isAccepted());
    };
    wheel(1, KeyPoint(*keys, 72));
    EXPECT_EQ(keys->kVelocity, 101);
    // The title names key 72, where the wheel turned, though the last mouse move went to 79.
    EXPECT_EQ(keys->windowTitle().toStdString(), "Key# 72 = C, Vel = 101");
    keys->kVelocity = 127;
    wheel(1, g5);
    EXPECT_EQ(keys->kVelocity, 127) << "at most 127";
    keys->kVelocity = 1;
    wheel(-1, g5);
    EXPECT_EQ(keys->kVelocity, 1) << "at least 1";
    keys->hide();
    // The default of -1 would show that the entry had been lost; hiding must leave the mode as it
    // was.
    EXPECT_EQ(DirectIniFile(host.Ini).ReadInteger("Keyboard", "Velocity control", -1), 1);
}

TEST_F(SfEditKeyboardForm, VelocityModeFromTheSettings) {
    // Just the value 1 switches wheel mode on. Zero, text and other numbers all fall back to
    // velocity from the height.
    for (auto [value, wheel] : {std::pair{"1", true}, {"0", false}, {"x", false}, {"7", false}}) {
        DirectIniFile(host.Ini).WriteString("Keyboard", "Velocity control", value);
        TKeyboardForm keys(host, nullptr);
        EXPECT_EQ(keys.WheelVelocity(), wheel) << value;
    }
}

TEST_F(SfEditKeyboardForm, MetronomePickSetsPressedNote) {
    auto keys = ShownKeyboard();
    keys->ShowPressedNote = true;
    keys->SetKeyUp(76);
    keys->ShowPressedNoteNow();
    EXPECT_EQ(keys->PressedNote, 76);
    // The probe is on the left edge of the note's rectangle, 20 pixels down, where the frame runs.
    EXPECT_EQ(keys->Picture().pixelColor(keys->aRect.topLeft() + QPoint(0, 20)), QColor(0, 128, 0))
        << "the current note is framed green";
    // A mouse click moves the framed note in the same way as the metronome pick does.
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 67));
    EXPECT_EQ(keys->PressedNote, 67);
    EXPECT_EQ(keys->Picture().pixelColor(keys->aRect.topLeft() + QPoint(0, 20)), QColor(0, 128, 0));
    keys->ShowPressedNote = false;
    // Notes run from 0 to 127, so values on both sides of that range and the idle value 255 must
    // leave the last pick in place.
    for (int bad : {-1, 128, 255}) {
        keys->SetKeyUp(bad);
        EXPECT_EQ(keys->PressedNote, 67) << bad;
    }
}

TEST_F(SfEditKeyboardForm, ShowClearsAndHideStopsTheEngine) {
    auto keys = ShownKeyboard();
    keys->DrawRegion(48, 72, 60);
    // Set by hand, so that the reset by the next show can be told from a note that was never
    // chosen.
    keys->PressedNote = 70;
    keys->hide();
    EXPECT_EQ(host.Stops, 1);
    keys->show();
    EXPECT_EQ(keys->PressedNote, 0);
    const QImage shown = keys->Picture();
    // Drawing an empty region must change nothing in the picture, which proves that the range
    // 48..72 was already gone after the show.
    keys->DrawRegion(0, 0, 0);
    EXPECT_EQ(keys->Picture(), shown) << "shown without a region";
}

TEST_F(SfEditKeyboardForm, DockedPlaysTheDialogsPresetAndFloatsAgainWhenHidden) {
    QWidget dialog;
    auto* panel = new QWidget(&dialog);
    panel->setLayout(new QVBoxLayout);
    // Declared after dialog and so destroyed first. Deleting a child widget removes it from its
    // parent, so the dialog does not delete it a second time.
    auto keys = std::make_unique<TKeyboardForm>(host, nullptr);
    keys->setParent(panel, Qt::Widget);
    panel->layout()->addWidget(keys.get());
    keys->show();
    RPresetData preset;
    RPresetData* chosen = &preset;
    // The callback reads chosen through a reference, so a later change of preset takes effect
    // without setting it again.
    keys->SetDockedSound([&chosen] { return chosen; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 60));
    ASSERT_EQ(host.Sounds.size(), 1u);
    EXPECT_EQ(host.Sounds[0].Preset, &preset);
    chosen = nullptr; // the dialog has no preset now
    // Even with an engine that plays the track's sound, a docked keyboard must not fall back to
    // it.
    host.TrackSound = true;
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 62));
    EXPECT_EQ(host.Sounds.size(), 1u) << "a docking callback without a preset plays nothing";

    dialog.hide();
    // The return to a floating window may come after hide() has returned, so it is polled with
    // events running.
    QTRY_VERIFY(keys->isWindow());
    EXPECT_FALSE(keys->isVisible());
    EXPECT_TRUE(keys->windowFlags() & Qt::WindowStaysOnTopHint);
    // Out of the panel, the keyboard no longer depends on the dialog's lifetime.
    EXPECT_FALSE(panel->isAncestorOf(keys.get()));
    // Floating, it plays its own sound again: the main window's engine sounds the track's.
    keys->show();
    // Hiding stops the engine, and the host's StopLive clears Live; it is set again so that the
    // click finds an engine running.
    host.Live = true;
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 64));
    ASSERT_EQ(host.Sounds.size(), 2u);
    EXPECT_EQ(host.Sounds[1].Preset, nullptr);
}

TEST_F(SfEditKeyboardForm, StartsTheEngineOnceAndPlaysNothingWhenItFails) {
    // No engine runs and none plays the track's sound, so the first click has to start one for the
    // editor's preset.
    host.Live = false;
    host.TrackSound = false;
    FakeEditorSide editor;
    RPresetData preset;
    editor.Preset = &preset;
    auto keys = ShownKeyboard(&editor);
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 60));
    // The click is a press and a release, yet the engine starts once, since after the press it is
    // already live.
    EXPECT_EQ(host.Starts, 1);
    EXPECT_EQ(host.Sounds.size(), 1u);
    host.Live = false;
    host.StartFails = true;
    host.Played.clear();
    QTest::mouseClick(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 62));
    // After the failed start neither the note-on nor its release may reach the host.
    EXPECT_TRUE(host.Played.empty());
    EXPECT_EQ(host.Starts, 2) << "a note-off starts no engine";
}

TEST_F(SfEditKeyboardForm, EditorKeyboardsPickLayerAndSplitAndTellWhatSounds) {
    FakeEditorSide editor;
    RPresetData preset;
    preset.Layers.resize(3);
    RInstData inst;
    inst.SplitIGENs.resize(4);
    // Split 2 is limited to keys 70..80. Key 72 lies within it, so the splits text below must name
    // it along with the splits that have no range.
    inst.SplitIGENs[2].Gens[gen::keyRange] = {MakeRange(70, 80), 1};
    editor.Preset = &preset;
    editor.Instrument = &inst;
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto* layersPanel = new QWidget;
    auto* splitsPanel = new QWidget;
    for (QWidget* p : {layersPanel, splitsPanel}) {
        p->setLayout(new QVBoxLayout);
        window.layout()->addWidget(p);
    }
    auto* layers = new TKeyboardForm(host, &editor, layersPanel);
    // The last argument makes this the keyboard for splits; the other one plays layers.
    auto* splits = new TKeyboardForm(host, &editor, splitsPanel, false);
    window.resize(964, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(layers->isWindow());
    EXPECT_EQ(layers->kVelocity, 100);

    struct Case {
        int Layer;
        bool All, Global;
        int SentLayer;
        bool SentGlobal;
    };
    // Index 0 and "play all" both send 0 with the global flag. A single layer 2 goes out as 2, and
    // the flag is then set only if the editor asks for it. The splits follow the same table.
    const Case cases[] = {{0, false, false, 0, true},
                          {2, false, false, 2, false},
                          {2, false, true, 2, true},
                          {2, true, false, 0, true}};
    for (const Case& c : cases) {
        editor.Layer = c.Layer;
        editor.AllLayers = c.All;
        editor.GlobalLayer = c.Global;
        editor.Split = c.Layer;
        editor.AllSplits = c.All;
        editor.GlobalSplit = c.Global;
        // Cleared for each case, so that entry 0 comes from the layers keyboard and entry 1 from
        // the splits keyboard.
        host.Sounds.clear();
        QTest::mouseClick(layers, Qt::LeftButton, {}, KeyPoint(*layers, 60));
        QTest::mouseClick(splits, Qt::LeftButton, {}, KeyPoint(*splits, 60));
        ASSERT_EQ(host.Sounds.size(), 2u);
        EXPECT_EQ(host.Sounds[0].Preset, &preset);
        EXPECT_EQ(host.Sounds[0].Layer, c.SentLayer);
        EXPECT_EQ(host.Sounds[0].UseGlobal, c.SentGlobal);
        EXPECT_EQ(host.Sounds[1].Instrument, &inst);
        EXPECT_EQ(host.Sounds[1].Preset, nullptr);
        EXPECT_EQ(host.Sounds[1].Split, c.SentLayer);
        EXPECT_EQ(host.Sounds[1].UseGlobal, c.SentGlobal);
    }

    // Switched on after the clicks, so that SelectedSplits holds just what the following move
    // selects.
    editor.SelectFromKeyboard = true;
    QTest::mouseMove(splits, KeyPoint(*splits, 72));
    const int vel = KeyPoint(*splits, 72).y() * 127 / (splits->height() - 3);
    // MiddleC3 answers true, so note 60 is C3 and 72 is C4. Split 0 is not listed, being the
    // global one.
    EXPECT_EQ(editor.Info, "C4[#72][Vel=" + std::to_string(vel) + "] (Splits:1 + 2 + 3)");
    EXPECT_FALSE(editor.InfoOfLayers);
    // Three splits cover the key, and the first of them is selected, once.
    EXPECT_EQ(editor.SelectedSplits, std::vector<int>{1});
    QTest::mouseMove(layers, KeyPoint(*layers, 72));
    EXPECT_TRUE(editor.InfoOfLayers);
    EXPECT_EQ(editor.Info, "C4[#72][Vel=" + std::to_string(vel) + "] (Layers:1 + 2)");

    // Without a current instrument the splits keyboard plays nothing.
    editor.Instrument = nullptr;
    host.Played.clear();
    QTest::mouseClick(splits, Qt::LeftButton, {}, KeyPoint(*splits, 60));
    EXPECT_TRUE(host.Played.empty());
}

// For people to look at: the floating keyboard with the range 48-72, root 60 and a key held.
TEST_F(SfEditKeyboardForm, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    for (float scale : {1.0f, 2.0f}) {
        // Set before the keyboard is created, so that it is built at this scale. The fixture's
        // SetUp puts 1.0 back for the next test.
        Common().ScreenScale = scale;
        auto keys = ShownKeyboard();
        keys->setWindowTitle("Track 2: Piano");
        keys->DrawRegion(48, 72, 60);
        // The key stays pressed until the picture is saved, so that it is drawn held.
        QTest::mousePress(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 64));
        QApplication::processEvents();
        keys->grab().save(QString("%1/keyboard_scale%2.png").arg(folder).arg(scale));
        // Released while the keyboard still exists, so that no note is left on when it is
        // destroyed at the end of the pass.
        QTest::mouseRelease(keys.get(), Qt::LeftButton, {}, KeyPoint(*keys, 64));
    }
}

} // namespace
} // namespace tv::test
