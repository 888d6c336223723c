// The volume and pan controller dialogs as the user meets them.
#include "editors/midi/ui/vol_pan_dialog.h"
#include "tests/midi_edit_ui/dialog_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

namespace tv::test {
namespace {

class VolPanDialogWindow : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Tracks({2, 3});
        // Track 1 has a pan controller (10) at tick 0, a note at 480 and a balance controller (8)
        // at 1920. There is no volume controller (7), so the volume dialog finds nothing to change
        // while the pan dialog finds two rows.
        Data(1) = {CcEv(0, 2, 10, 20), NoteEv(480, 2, 60, 90, 10), CcEv(1920, 2, 8, 70)};
    }
};

TEST_F(VolPanDialogWindow, WithoutControllersItOpensOnInsertNewWithOneEmptyRow) {
    TfAddVolCtrl dialog(model);
    // With 480 ticks to the beat and 1920 to the bar, tick 2407 is one bar, one beat and 7 ticks
    // in. Bars and beats count from 1, so the fields show 2, 2 and 7.
    dialog.Prepare(1, 1920 + 480 + 7);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Insert New Volume Controller");
    EXPECT_TRUE(dialog.rbInsert->isChecked());
    EXPECT_FALSE(dialog.rbChange->isEnabled());
    EXPECT_EQ(dialog.StringGrid1->rowCount(), 1);
    EXPECT_EQ(dialog.StringGrid1->item(0, 0), nullptr);
    EXPECT_EQ(dialog.spedBar->value(), 2); // the cursor's position
    EXPECT_EQ(dialog.spedBeat->value(), 2);
    EXPECT_EQ(dialog.spedTicks->value(), 7);
    EXPECT_EQ(dialog.spedValue->value(), 100);
    Picture(dialog, "volume-controller-dialog");

    // The value by keys; OK inserts controller 7 at the position, behind nothing else.
    dialog.spedValue->setFocus();
    // One step down from 100 gives 99, and the slider must follow the spin box.
    QTest::keyClick(dialog.spedValue, Qt::Key_Down);
    EXPECT_EQ(dialog.tbValue->value(), 99);
    Click(dialog.btnOK);
    ASSERT_EQ(Data(1).size(), 4u);
    // Index 3 is the end of the track, since 2407 lies behind the last event at 1920.
    EXPECT_EQ(Data(1)[3].Note, 7);
    EXPECT_EQ(Data(1)[3].Vel, 99);
    EXPECT_EQ(Data(1)[3].When, 1920 + 480 + 7);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(VolPanDialogWindow, PanBarIsCentredAtSixtyFourAndShowsThePan) {
    TfAddPanCtrl dialog(model);
    dialog.Prepare(2, 0);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Insert New Pan Controller");
    // The bar and the label show the controller value less 64: 64 reads as 0, and the bar's left
    // end, -64, as value 0. The halving below is integer division, so a range of -64 to 63 also
    // counts as centred.
    dialog.spedValue->setValue(64);
    EXPECT_EQ(dialog.tbValue->value(), 0);
    EXPECT_EQ(dialog.tbValue->value(), (dialog.tbValue->minimum() + dialog.tbValue->maximum()) / 2);
    EXPECT_EQ(dialog.laPan->text(), "Pan = 0");
    dialog.tbValue->setFocus();
    QTest::keyClick(dialog.tbValue, Qt::Key_Home);
    EXPECT_EQ(dialog.spedValue->value(), 0);
    EXPECT_EQ(dialog.laPan->text(), "Pan = -64");
    Picture(dialog, "pan-controller-dialog");
}

TEST_F(VolPanDialogWindow, ChangeExistingKeepsABalanceControllerABalanceController) {
    TfAddPanCtrl dialog(model);
    dialog.Prepare(1, 0);
    dialog.show();
    // Controllers 10 and 8 are both listed, the note between them is not. Row 1 is the balance
    // controller at 1920, the start of bar 2.
    ASSERT_EQ(dialog.StringGrid1->rowCount(), 2);
    EXPECT_EQ(dialog.StringGrid1->item(1, 0)->text(), "0002:001:000000");
    EXPECT_FALSE(dialog.StringGrid1->isEnabled());
    Click(dialog.rbChange);
    EXPECT_TRUE(dialog.StringGrid1->isEnabled());
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table. The grid must be enabled first, hence the click on rbChange above.
    const QRect row = dialog.StringGrid1->visualItemRect(dialog.StringGrid1->item(1, 0));
    QTest::mouseClick(dialog.StringGrid1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dialog.spedValue->value(), 70);
    EXPECT_EQ(dialog.spedBar->value(), 2);
    dialog.spedValue->setValue(30);
    Click(dialog.btnOK);
    // Still three events: the change is made in place, and the controller number stays 8 although
    // the dialog inserts 10 for new ones.
    ASSERT_EQ(Data(1).size(), 3u);
    EXPECT_EQ(Data(1)[2].Note, 8);
    EXPECT_EQ(Data(1)[2].Vel, 30);
    EXPECT_EQ(Data(1)[2].When, 1920);
}

TEST_F(VolPanDialogWindow, InsertAtAnOccupiedTickLandsBehindItsEvents) {
    TfAddPanCtrl dialog(model);
    dialog.Prepare(1, 1920);
    dialog.show();
    // The first row was loaded; the position goes back to the balance controller's tick.
    dialog.spedBar->setValue(2);
    // Bar 2, beat 1, tick 0 is tick 1920, where the balance controller already sits.
    dialog.spedBeat->setValue(1);
    dialog.spedTicks->setValue(0);
    Click(dialog.btnOK);
    ASSERT_EQ(Data(1).size(), 4u);
    // Both events are at 1920; the older one keeps index 2 and the new pan controller follows it.
    EXPECT_EQ(Data(1)[2].Note, 8);
    EXPECT_EQ(Data(1)[3].Note, 10);
    EXPECT_EQ(Data(1)[3].When, 1920);
    EXPECT_TRUE(model.ChangedWithoutStep());
}

} // namespace
} // namespace tv::test
