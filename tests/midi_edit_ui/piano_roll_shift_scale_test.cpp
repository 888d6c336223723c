// The roll's "Edit track" page and its key and scale panel as the user drives them: the page's
// enabling rules, a click in the roll writing the limit, a limit edit moving the cursor, "Apply",
// the saved settings, and the scale boxes, user scales, key finding and the tuning link.
#include "tests/midi_edit_ui/piano_roll_fixture.h"

#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/scale_masks.h"
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/key_scale_panel.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>

namespace tv::test {
namespace {

// Drives the piano roll's track-editing page and its key and scale panel through clicks and key
// presses, then checks widget state, track data and the settings file. The first fixture builds a
// roll on a read song, attaches the edit model and opens the tab under test; the later fixtures
// derive from it and move to the scale tab. Settings pass through a temporary ini file named in
// the shared Common() state, so that name has to be set before the roll is made and cleared after
// teardown. Messages and typed answers go through the scripted UI, whose replies are queued before
// the click that uses them.
class PianoRollShiftPage : public PianoRollTest {
protected:
    // The user scale goes both into the file on disk and into the settings text the roll is built
    // from, so the two agree at the start. Events are processed after the page switch so that the
    // controls are laid out before a test clicks them.
    void SetUp() override {
        PianoRollTest::SetUp();
        Common().IniFileName = TempPath("settings.ini");
        WriteSettings(kUserScales);
        ReadSong();
        MakeRoll(std::string("[Pianoroll]\nVertical Zoom=4\n") + kUserScales);
        roll->SetEditModel(&model);
        roll->PRPageControl->setCurrentIndex(5);
        QApplication::processEvents();
        page = roll->EditTrackPage;
    }
    void TearDown() override {
        PianoRollTest::TearDown();
        // Cleared after the base teardown, so that whatever runs there still finds the temporary
        // path.
        Common().IniFileName.clear();
    }
    static void WriteSettings(const std::string& text) {
        // Opening the stream truncates the file, so the text replaces all earlier sections. The
        // temporary stream is closed at the end of the statement, and a read that follows sees the
        // complete text.
        std::ofstream(Common().IniFileName) << text;
    }
    static std::string Stored(const char* section, const char* key) {
        // A new reader is built on each call, so the value comes from the file as it is now and
        // not from a copy held by the roll.
        return MemIniFile(Common().IniFileName).ReadString(section, key);
    }
    // A click where the user sees the control.
    static void Click(QWidget* w) {
        // A failed ASSERT leaves just this helper: the click is skipped, but the calling test goes
        // on and is marked as failed.
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        // The point is near the left edge, where a check box or radio button has its indicator.
        // The centre of a widget stretched by its layout can lie outside the part that reacts to
        // clicks.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    static void StepUp(QSpinBox* spin) {
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
    }
    // The ticks keep the order of storage, so comparing two of these lists checks the number and
    // order of events as well as their times.
    std::vector<int32_t> Ticks(int t) {
        std::vector<int32_t> ticks;
        for (const TrackDataRec& e : Song().TrackInfo[size_t(t)].Data)
            ticks.push_back(e.When);
        return ticks;
    }

    static constexpr const char* kUserScales = "[User scales]\nBlues=,0,3,5,6,7,10\n";
    MidiEditModel model;
    ScriptedUi ui;
    TEditTrackPage* page = nullptr;
};

TEST_F(PianoRollShiftPage, EnablingFollowsActionRangeAndDirection) {
    EXPECT_EQ(page->rbMoveBelowLimit->text(), "Move only events EARLIER than the Limit:");
    EXPECT_FALSE(page->btnApplyShift->isEnabled()); // amount 0
    StepUp(page->spedShiftTicks);
    EXPECT_TRUE(page->btnApplyShift->isEnabled());
    EXPECT_FALSE(page->spedLimitBar->isEnabled()); // "Move all events"
    struct Case {
        QRadioButton *range, *direction;
        bool oldEvents;
    };
    // The choice about old events matters when the moved part runs into the part that stays:
    // events above the limit going to the start, or events below it going to the end. In the
    // opposite directions, or with everything moved, there is nothing to replace or merge.
    const Case cases[] = {
        {page->rbMoveAboveLimit, page->rbToStart, true},
        {page->rbMoveAboveLimit, page->rbToEnd, false},
        {page->rbMoveBelowLimit, page->rbToEnd, true},
        {page->rbMoveBelowLimit, page->rbToStart, false},
        {page->rbMoveAll, page->rbToEnd, false},
    };
    for (const Case& c : cases) {
        Click(c.range);
        Click(c.direction);
        EXPECT_EQ(page->rbReplaceOld->isEnabled(), c.oldEvents) << c.range->text().toStdString();
        EXPECT_EQ(page->rbMergeNewOld->isEnabled(), c.oldEvents);
        // The limit fields depend on the range alone; the direction has no influence on them.
        EXPECT_EQ(page->spedLimitBeat->isEnabled(), c.range != page->rbMoveAll);
    }
    Click(page->rbDeleteEvents);
    EXPECT_EQ(page->rbMoveAll->text(), "Delete all events");
    EXPECT_EQ(page->rbMoveBelowLimit->text(), "Delete events BELOW the limit:");
    EXPECT_EQ(page->rbMoveAboveLimit->text(), "Delete events ABOVE the limit:");
    // Direction, amount and old-event handling describe a move, so they are disabled while
    // deleting is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{page->rbToStart, page->spedShiftBars,
                                                      page->rbReplaceOld, page->laHandleOldEvents})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->btnApplyShift->isEnabled());
    Click(page->rbMoveEvents);
    EXPECT_EQ(page->rbMoveAll->text(), "Move all events");
    EXPECT_TRUE(page->spedShiftBars->isEnabled());
}

TEST_F(PianoRollShiftPage, RollClickWritesTheLimitAndALimitEditMovesTheCursor) {
    // Tick 480 = bar 2, beat 2 (the first bar is 4/4), on an empty row.
    QWidget* viewport = roll->pPianoRoll->viewport();
    // At 32 pixels a quarter and 96 ticks a quarter, tick 480 is at x 160 of the song. Subtracting
    // the scroll positions turns song coordinates into viewport coordinates.
    const QPoint at(480 * 32 / 96 - roll->HorzPosition(), RowCentre(70, 8) - roll->VertPosition());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(roll->CursorTick(), 480);
    EXPECT_EQ(page->spedLimitBar->value(), 2);
    EXPECT_EQ(page->spedLimitBeat->value(), 2);
    EXPECT_EQ(page->spedLimitTicks->value(), 0);
    // A limited range has to be chosen first, because the limit fields are disabled under "Move
    // all events" and a disabled spin box ignores the key.
    Click(page->rbMoveAboveLimit);
    StepUp(page->spedLimitBar); // bar 3 is in 3/4: 384 + 288 + one beat
    EXPECT_EQ(roll->CursorTick(), 768);
    EXPECT_EQ(page->spedLimitBeat->maximum(), 4);
}

TEST_F(PianoRollShiftPage, ApplyMovesAndDeletes) {
    const std::vector<int32_t> before = Ticks(1), other = Ticks(2);
    StepUp(page->spedShiftBars);
    Click(page->btnApplyShift);
    // One bar counts as 384 ticks, the four quarters of the opening 4/4 bar, and the whole track
    // shifts by that one amount. Events in the later 3/4 bars also move by 384 and not by 288.
    std::vector<int32_t> moved = before;
    for (int32_t& t : moved)
        t += 384;
    EXPECT_EQ(Ticks(1), moved);
    EXPECT_EQ(Ticks(2), other); // only the edited track
    Click(page->rbDeleteEvents);
    Click(page->rbMoveAll);
    Click(page->btnApplyShift); // one track: no question
    EXPECT_TRUE(Ticks(1).empty());
    // The count covers the track's complete event list, including events that are not notes.
    EXPECT_EQ(ui.status.back(), "Deleted " + std::to_string(before.size()) + " events");
}

TEST_F(PianoRollShiftPage, SavedSettingsRoundTripAndNothingSaved) {
    Click(page->btnLoadChangePosition);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nothing saved!"});
    // With false the missing entry is passed over silently, so the number of messages stays at the
    // one from the click above.
    page->btnLoadChangePositionClick(false); // the song's open: quiet
    EXPECT_EQ(ui.Texts().size(), 1u);

    // The order matters because Click requires an enabled control. "Replace" becomes available
    // once both the start direction and the upper range are chosen, and choosing "Delete" disables
    // the move controls, so it comes last.
    Click(page->rbToStart);
    Click(page->cbAllTracks);
    StepUp(page->spedShiftBars);
    StepUp(page->spedShiftBeats);
    Click(page->rbMoveAboveLimit);
    Click(page->rbReplaceOld);
    Click(page->rbDeleteEvents);
    Click(page->btnSaveChangePosition);
    // The third to fifth values are the bars, beats and ticks to shift (1, 1, 0). The sixth is the
    // range, 2 for above the limit, followed by the limit's bar, beat and ticks (1, 1, 0). The
    // last is the action, 0 for deleting.
    EXPECT_EQ(Stored("Pianoroll", "Saved Change Position"), "1,1,1,1,0,2,1,1,0,1,0");

    // These radio choices are turned away from the saved ones, so the checks after loading can
    // pass only if loading sets them back. "Move" comes first, as it enables the others again, and
    // "Merge" is clicked while direction and range still allow it.
    Click(page->rbMoveEvents);
    Click(page->rbMergeNewOld);
    Click(page->rbToEnd);
    Click(page->rbMoveAll);
    Click(page->btnLoadChangePosition);
    EXPECT_TRUE(page->rbDeleteEvents->isChecked());
    EXPECT_TRUE(page->rbToStart->isChecked());
    EXPECT_TRUE(page->rbMoveAboveLimit->isChecked());
    EXPECT_TRUE(page->rbReplaceOld->isChecked());
    EXPECT_FALSE(page->spedShiftBars->isEnabled()); // the Delete handler ran

    // Ten parts: all but the action; "x" leaves its field; values are held in range.
    WriteSettings("[Pianoroll]\nSaved Change Position=0,0,2.6,x,500,1,4,1,0,0\n");
    // 2.6 is rounded to 3 bars, the beats keep the 1 from the previous load, and 500 ticks are cut
    // to the field's maximum. With no eleventh value, the action stays at deleting.
    Click(page->btnLoadChangePosition);
    EXPECT_TRUE(page->rbDeleteEvents->isChecked());
    EXPECT_EQ(page->spedShiftBars->value(), 3);
    EXPECT_EQ(page->spedShiftBeats->value(), 1);
    EXPECT_EQ(page->spedShiftTicks->value(), page->spedShiftTicks->maximum());
    EXPECT_TRUE(page->rbMoveBelowLimit->isChecked());
    EXPECT_EQ(page->spedLimitBar->value(), 4);
}

// Reuses the whole setup of the track page, then switches to the scale tab and lets it be laid
// out, so that the panel's boxes can be clicked.
class PianoRollScalesPanel : public PianoRollShiftPage {
protected:
    void SetUp() override {
        PianoRollShiftPage::SetUp();
        roll->PRPageControl->setCurrentIndex(6);
        QApplication::processEvents();
        scales = roll->KeyScale;
    }
    void Choose(QComboBox* combo, const QString& text) {
        combo->setFocus();
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // The user's pick: the activated handler runs.
        combo->setCurrentIndex(index);
        // In Qt, setCurrentIndex does not emit activated, which is reserved for a choice by the
        // user, so the signal is sent by hand.
        emit combo->activated(index);
    }
    // Bit n stands for box n, counted from the scale's root and not from C. Boxes 0, 4 and 7 give
    // 1 + 16 + 128 = 145 under any root.
    uint16_t Boxes() {
        uint16_t mask = 0;
        for (size_t n = 0; n < 12; ++n)
            if (scales->KeyCheckBox[n]->isChecked()) mask = uint16_t(mask | (1u << n));
        return mask;
    }
    // A box ticked on the way may select a scale that sets the boxes again: until they match.
    void TickBoxes(uint16_t mask) {
        // Each box is compared in its present state, so one that a selected scale has just changed
        // is clicked only if it is now wrong. The limit of four passes ends the loop if the boxes
        // never settle; the caller's checks then show the mismatch.
        for (int pass = 0; pass < 4 && Boxes() != mask; ++pass)
            for (size_t n = 0; n < 12; ++n)
                if (scales->KeyCheckBox[n]->isChecked() != bool(mask & (1u << n)))
                    QTest::mouseClick(scales->KeyCheckBox[n], Qt::LeftButton, {},
                                      QPoint(6, scales->KeyCheckBox[n]->height() / 2));
    }
    TKeyScalePanel* scales = nullptr;
};

TEST_F(PianoRollScalesPanel, RootAndScaleGiveCaptionsAndThePaintedRows) {
    Click(scales->cbSnapScale);
    Choose(scales->clScaleRoot, "D");
    Choose(scales->clScaleMode, "Natural major");
    QStringList captions;
    for (QCheckBox* box : scales->KeyCheckBox)
        captions << box->text();
    // The captions rotate with the root: box n is named after the tone n semitones above D, so box
    // 0 reads "D" and box 11 reads "C#".
    EXPECT_EQ(captions.join(" "), "D D# E F F# G G# A A# B C C#");
    // Unlike the boxes, the roll's mask counts from C. The major steps 0, 2, 4, 5, 7, 9, 11 raised
    // by the root 2 and wrapped at 12 give bits 2, 4, 6, 7, 9, 11 and 1.
    EXPECT_TRUE(roll->Look().ShowScale);
    // D E F# G A B C#.
    EXPECT_EQ(roll->Look().ScaleNotes, uint16_t((1 << 2) | (1 << 4) | (1 << 6) | (1 << 7) |
                                                (1 << 9) | (1 << 11) | (1 << 1)));
    // A row outside the scale (D#, key 63) is painted silver, one inside (D, key 62) is not.
    roll->pPianoRoll->verticalScrollBar()->setValue(RowCentre(62, 8) - 100);
    QApplication::processEvents();
    const QImage image = RollImage();
    // Beat lines are 32 pixels apart from the signature change at x 128, so the nearest ones are
    // at 288 and 320.
    const int x = 301; // between the beat lines
    EXPECT_EQ(RollPixel(image, x, RowCentre(63, 8)), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(RollPixel(image, x, RowCentre(62, 8)), QColor(0xC0, 0xC0, 0xC0));
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) roll->grab().save(QString(out) + "/piano_roll_scale_rows.png");
    // A key label toggles its box.
    const bool was = scales->KeyCheckBox[1]->isChecked();
    QTest::mouseClick(scales->laKeys[1], Qt::LeftButton);
    EXPECT_NE(scales->KeyCheckBox[1]->isChecked(), was);
    // "<" folds the panel to its header, ">" opens it again.
    Click(roll->btnKeyScale);
    EXPECT_EQ(roll->btnKeyScale->text(), ">");
    EXPECT_FALSE(scales->isVisible());
    Click(roll->btnKeyScale);
    EXPECT_EQ(roll->btnKeyScale->text(), "<");
    EXPECT_TRUE(scales->cbSnapScale->isVisible());
}

TEST_F(PianoRollScalesPanel, BoxPatternsSelectScalesOrOfferAdd) {
    // The pattern equals the stored "Blues", so that scale is selected: there is nothing to add,
    // and being a user scale it can be deleted.
    TickBoxes(TickedMask(",0,3,5,6,7,10"));
    EXPECT_EQ(scales->clScaleMode->currentText(), "Blues");
    EXPECT_FALSE(scales->btnAddScale->isEnabled());
    EXPECT_TRUE(scales->btnDelScale->isEnabled());
    TickBoxes(TickedMask(",0,1,2"));
    EXPECT_TRUE(scales->btnAddScale->isEnabled());

    // A built-in name is refused, an existing one asks (No asks again), then a new name.
    ui.Type({"Dorian minor", "Blues", "", "Chromatic 3"});
    // The replies answer the message boxes in order: OK to the refusal of the built-in name, No to
    // overwriting "Blues", OK to the third. The empty name does not end the entry, which is why
    // four prompts are counted for one click.
    ui.Answer({mrOk, mrNo, mrOk});
    Click(scales->btnAddScale);
    const std::vector<std::string> texts = ui.Texts();
    // An ASSERT, because the elements are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "You cannot overwrite one of the inbuilt scales. Give it a new name.");
    EXPECT_EQ(texts[1], "Scale exists. Overwrite?");
    EXPECT_EQ(ui.inputPrompts.size(), 4u);
    EXPECT_EQ(scales->clScaleMode->currentText(), "Chromatic 3");
    EXPECT_EQ(Stored("User scales", "Chromatic 3"), ",0,1,2");
    EXPECT_EQ(Boxes(), TickedMask(",0,1,2"));
    EXPECT_FALSE(scales->btnAddScale->isEnabled());

    // Deletes the selected scale, the one just added. Its entry leaves the file and the list, and
    // the selection moves to the remaining user scale.
    Click(scales->btnDelScale);
    EXPECT_FALSE(MemIniFile(Common().IniFileName).ValueExists("User scales", "Chromatic 3"));
    EXPECT_EQ(scales->clScaleMode->currentText(), "Blues");
    EXPECT_EQ(scales->clScaleMode->findText("Chromatic 3"), -1);
}

TEST_F(PianoRollScalesPanel, UserScaleValueTicksOnlyValidTones) {
    // The file changes after the roll was built with another "Blues", so the result shows that the
    // value is read when the scale is chosen. "x" is no number and 15 lies beyond the twelve
    // boxes; both are skipped and the 7 after them still counts.
    WriteSettings("[User scales]\nBlues=,0,4,x,15,7\n");
    Choose(scales->clScaleMode, "Blues");
    EXPECT_EQ(Boxes(), TickedMask(",0,4,7"));
}

TEST_F(PianoRollScalesPanel, TuningFollowsTheRootOnlyWhileTicked) {
    std::vector<int> roots;
    bool shown = false;
    // Both callbacks capture locals by reference, so they must not be called after the test body
    // has ended.
    scales->SetHooks({[&roots](int root) { roots.push_back(root); }, [&shown] { shown = true; }});
    Choose(scales->clScaleRoot, "E");
    EXPECT_TRUE(roots.empty());
    Click(scales->cbScale_Tuning);
    // Ticking the box sends the current root at once, without waiting for the next change. Roots
    // count in semitones from C, so E is 4 and G is 7.
    EXPECT_EQ(roots, std::vector<int>{4});
    Choose(scales->clScaleRoot, "G");
    EXPECT_EQ(roots, (std::vector<int>{4, 7}));
    Click(scales->btnSeeScaleTuning);
    EXPECT_TRUE(shown);
}

// The song's notes are the A natural minor scale with A most often: "Find Key and Scale" picks
// A and "Natural minor (aeolian)".
class PianoRollScalesKey : public PianoRollScalesPanel {};

TEST_F(PianoRollScalesKey, FindKeyAndScaleOnAMinorSong) {
    // Both tracks are emptied so that the song's own notes cannot influence the key that is found.
    for (int t = 1; t <= 2; ++t)
        Song().TrackInfo[size_t(t)].Data.clear();
    TrackEvents& data = Song().TrackInfo[1].Data;
    // These are the seven tones of A natural minor, which C major shares, so the tones alone do
    // not settle the root. A occurs five times in the twelve notes (57 and 69), more than any
    // other tone.
    const int keys[] = {57, 59, 60, 62, 64, 65, 67, 69, 57, 69, 57, 64};
    int32_t when = 0;
    for (const int key : keys) {
        TrackDataRec e;
        e.When = when;
        // One note per quarter, at ticks 0 to 1056 in rising order; a length of 90 leaves a gap of
        // 6 ticks before the next.
        when += 96;
        e.Ctrl = kNoteOn;
        e.Chnl = 0;
        e.Note = uint8_t(key);
        e.Vel = 100;
        e.NLength = 90;
        data.push_back(e);
    }
    Song().TrackInfo[1].DefMidiChnl = Song().TrackInfo[1].MidiChnl = 0;
    // The events were written straight into the track, so the analysis is run again before the
    // search is started.
    Song().MidiIO->AnalyzeTracks(0, false);
    Click(scales->btnFindKey);
    EXPECT_EQ(scales->clScaleRoot->currentText(), "A");
    EXPECT_EQ(scales->clScaleMode->currentText(), "Natural minor (aeolian)");
}

// Under Xvfb with TONVALE_SCREENSHOT_DIR set: the "Edit track" page.
TEST_F(PianoRollShiftPage, ScreenshotOfTheEditTrackPage) {
    // Upper range and start direction together enable the old-event choice, which is checked
    // whether or not a picture is saved.
    Click(page->rbMoveAboveLimit);
    Click(page->rbToStart);
    StepUp(page->spedShiftBars);
    QApplication::processEvents();
    EXPECT_TRUE(page->rbReplaceOld->isEnabled());
    if (const char* out = std::getenv("TONVALE_SCREENSHOT_DIR"))
        roll->grab().save(QString(out) + "/piano_roll_edit_track_page.png");
}

} // namespace
} // namespace tv::test
