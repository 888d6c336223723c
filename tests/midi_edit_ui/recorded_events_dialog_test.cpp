// "Recorded MIDI events": the channel lines, check all and none, and the choices OK reads.
#include "editors/midi/ui/recorded_events_dialog.h"
#include "tests/midi_edit_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tv::test {
namespace {

class RecordedEventsDialogWindow : public DialogTest {};

TEST_F(RecordedEventsDialogWindow, LinesChecksAndChoicesReachTheRecording) {
    RecordedLists lists;
    // The array index is the channel. Channel 0 gets two events and channel 9 one, which gives the
    // lines " 0: 2" and " 9: 1"; the channels without events get no line.
    lists[0] = {{kNoteOn, 60, 100, 0}, {0x80, 60, 0, 500}};
    lists[9] = {{kNoteOn, 36, 100, 250}};
    TfRecordedMidiEvents dialog(RecordedLines(lists));
    dialog.show();
    ASSERT_EQ(dialog.CheckListBox1->count(), 2);
    EXPECT_EQ(dialog.CheckListBox1->item(0)->text(), " 0: 2");
    EXPECT_EQ(dialog.CheckListBox1->item(1)->text(), " 9: 1");
    EXPECT_TRUE(dialog.cbAtBar->isChecked());
    Picture(dialog, "recorded-events-dialog");

    Click(dialog.btnUncheckAll);
    EXPECT_FALSE(dialog.Choice().Taken[0]);
    Click(dialog.btnCheckAll);
    EXPECT_TRUE(dialog.Choice().Taken[9]);
    // Row 1 stands for channel 9, so this must clear Taken[9], not Taken[1]: the choice has to map
    // rows back to channels.
    dialog.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);

    // Appending needs no bar, so both bar controls go grey; Mix makes the bar number editable
    // again, and only then is 3 entered.
    Click(dialog.rbAppend);
    EXPECT_FALSE(dialog.spedAtBar->isEnabled());
    EXPECT_FALSE(dialog.cbAtBar->isEnabled());
    Click(dialog.rbMix);
    EXPECT_TRUE(dialog.spedAtBar->isEnabled());
    dialog.spedAtBar->setValue(3);

    const RecordingChoice choice = dialog.Choice();
    EXPECT_TRUE(choice.Taken[0]);
    EXPECT_FALSE(choice.Taken[9]);
    EXPECT_EQ(choice.Use, RecordingUse::Mix);
    EXPECT_EQ(choice.AtBar, 3);
}

} // namespace
} // namespace tv::test
