// The concatenation position dialog and "Assign file".
#include "editors/midi/ui/assign_file_dialog.h"
#include "editors/midi/ui/concat_dialog.h"
#include "tests/midi_edit_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tv::test {
namespace {

// Works the concatenation position dialog and the "Assign file" dialog through their widgets and
// reads the result back from labels and Choice(). The concatenation dialog is filled by Setup
// before use and can be filled again while it is open, which the tests rely on to run several
// cases in one window. PlacementOf then turns the choice into a tick offset.
class ConcatPositionDialog : public DialogTest {
protected:
    ConcatDialogSetup Setup(uint8_t key, const char* mode) {
        ConcatDialogSetup setup;
        setup.Bar = 3;
        setup.FirstNoteText = "First note found at 001:02:000";
        setup.AlignEnabled = true;
        setup.FirstKeyText = "First: C Maj";
        setup.SecondKey = key;
        setup.SecondMode = mode;
        // The key name is a "?", so a right label can only come from SecondKey and the
        // transposition, not from this text.
        setup.SecondKeyText = std::string("Second: ") + "? " + mode;
        return setup;
    }
};

TEST_F(ConcatPositionDialog, SecondKeyFollowsTheTranspositionModuloTwelve) {
    struct Case {
        uint8_t key;
        const char* mode;
        int transpose;
        const char* expected;
    };
    // The key wraps both ways: 7 + 5 = 12 gives 0, C; 0 - 1 gives 11, B; 9 - 24 = -15 gives 9, A.
    const Case cases[] = {
        {7, "Maj", 5, "Second: C Maj"},
        {0, "Maj", -1, "Second: B Maj"},
        {9, "Min", -24, "Second: A Min"},
        {11, "Min", 13, "Second: C Min"},
    };
    TfrmConcatMidi dialog;
    dialog.show();
    for (const Case& c : cases) {
        dialog.Setup(Setup(c.key, c.mode));
        dialog.spedTranspose->setValue(c.transpose);
        EXPECT_EQ(dialog.laSecond->text().toStdString(), c.expected) << c.transpose;
    }
    dialog.Setup(Setup(7, "Maj"));
    dialog.spedTranspose->setFocus();
    QTest::keyClick(dialog.spedTranspose, Qt::Key_Up);
    // G# is 7 + 1 = 8, so Setup has put the transposition back to 0. With the 13 of the last case
    // kept, Key_Up would give 7 + 14 = 21, that is 9, A.
    EXPECT_EQ(dialog.laSecond->text(), "Second: G# Maj");
}

TEST_F(ConcatPositionDialog, AlignedOnTheFirstNoteThePositionLosesItsTick) {
    TfrmConcatMidi dialog;
    dialog.Setup(Setup(0, "Maj"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Merge  or Conatenate MIDI file");
    EXPECT_EQ(dialog.laFirstNote->text(), "First note found at 001:02:000");
    Click(dialog.cbAlignFirstNote);
    Picture(dialog, "concatenation-dialog");
    const ConcatChoice choice = dialog.Choice();
    // Bar 3 begins at tick 3840. Taking off the first note's 480 gives 3360, so the note itself
    // lands on the bar line.
    EXPECT_EQ(PlacementOf(choice, 480).Offset, 3840 - 480);
    // The beat edit wraps into the previous bar's last beat.
    dialog.spedBeat->setFocus();
    QTest::keyClick(dialog.spedBeat, Qt::Key_Down);
    EXPECT_EQ(dialog.spedBar->value(), 2);
    EXPECT_EQ(dialog.spedBeat->value(), 4);

    ConcatDialogSetup atStart = Setup(0, "Maj");
    atStart.AlignEnabled = false;
    dialog.Setup(atStart);
    EXPECT_FALSE(dialog.cbAlignFirstNote->isEnabled());
    // The box was ticked above, yet a setup without alignment must not let that tick through into
    // the choice.
    EXPECT_FALSE(dialog.Choice().Align);
}

TEST_F(ConcatPositionDialog, AlwaysAssignSwitchesTheAssignFileGroupAtOnce) {
    TAssignFileDlg dialog;
    dialog.show();
    EXPECT_TRUE(dialog.rbWholeTrack->isChecked());
    Click(dialog.rbToEnd);
    EXPECT_EQ(dialog.Choice().AssignTo, 2);
    // The click alone moves the group back to the whole track, from AssignTo 2 to 0, before the
    // dialog is accepted.
    Click(dialog.cbToWholeTrack);
    EXPECT_TRUE(dialog.rbWholeTrack->isChecked());
    EXPECT_EQ(dialog.Choice().AssignTo, 0);
    EXPECT_TRUE(dialog.Choice().ToWholeTrack);
    Picture(dialog, "assign-file-dialog");
}

} // namespace
} // namespace tv::test
