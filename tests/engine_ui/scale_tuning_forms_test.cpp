// The "Scale Tuning" and "Key Map" windows on the tuning model.
#include "core/common.h"
#include "engine/tuning/scale_tuning.h"
#include "engine/ui/scale_tune_key_map_form.h"
#include "engine/ui/scale_tuning_form.h"
#include "tests/engine_ui/window_test_app.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

class ScaleTuningForms : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureWindowTestApp(); }
    void SetUp() override {
        // The directory must exist before the streams below can create files in it.
        std::filesystem::create_directories(data);
        Common().IniFileName = test::TempPath("Tonvale.ini");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when Load reads it.
        std::ofstream(data + "Tuning scales.txt")
            << "[Scales]\nEqual Temperament=0,0,0,0,0,0,0,0,0,0,0,0\n"
               "Kirnberger=0,-10,-7,-6,-14,-2,-10,-4,-8,-11,-4,-12\n";
        // A Scala file has a description, the number of notes and then one pitch per line.
        // std::to_string writes a decimal point, which marks a pitch as cents and not as a ratio:
        // the first is 63.157895.
        std::string scl = "Nineteen tones\n19\n";
        for (int d = 1; d <= 19; ++d)
            scl += std::to_string(d * 1200.0 / 19) + "\n";
        std::ofstream(data + "19.scl") << scl;
        tuning.Load(data, data);
    }
    // The tuning writes its deviations in cents into this table, one entry per MIDI note, so the
    // table is declared before it.
    std::array<float, 128> table{};
    engine::ScaleTuning tuning{table};
    test::ScriptedUi ui;
    std::string data = test::TempPath("data/");
};

TEST_F(ScaleTuningForms, SelectingATuningShowsItsDeviationsAndFactors) {
    engine::TScaleTuningForm form(tuning);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Scale Tuning");
    EXPECT_EQ(form.cbTuningScales->currentText(), "Equal Temperament");
    // Equal temperament is fixed: its deviations cannot be edited, and it can be neither saved
    // over nor deleted.
    EXPECT_FALSE(form.spedDeviations[0]->isEnabled());
    EXPECT_FALSE(form.btnSave->isEnabled() || form.btnDelete->isEnabled());
    EXPECT_EQ(form.paFactors[0]->text(), "1.00000000");
    form.cbTuningScales->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which stands for the user's choice.
    emit form.cbTuningScales->activated(1);
    EXPECT_TRUE(form.spedDeviations[3]->isEnabled() && form.btnDelete->isEnabled());
    // The root has no box, so box 3 is degree 4, while the factor labels count from the root. With
    // root C, note 64 is also degree 4 and gets the same -14.
    EXPECT_EQ(form.spedDeviations[3]->value(), -14);
    EXPECT_EQ(form.paFactors[4]->text(), QString::fromStdString(engine::FactorText(-14)));
    EXPECT_EQ(table[64], -14);
    form.clRootKey->setCurrentIndex(2); // D
    EXPECT_EQ(form.laNotes[0]->text(), "D");
    EXPECT_EQ(form.laNotes[10]->text(), "C");
    // Note 60 is a C, which is degree 10 above D, and the scale's value there is -4.
    EXPECT_EQ(table[60], -4);
    form.spedDeviations[9]->setValue(-13.69);
    // Box 9 is degree 10. The factor is 2 to the power of -13.69 / 1200, or 0.99212354.
    EXPECT_EQ(form.paFactors[10]->text(), "0.99212354");
    form.cbSmallStep->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(form.spedDeviations[0]->singleStep(), 0.0001);
    form.spedAnchor->setValue(69);
    // Octaves count from 0 at note 0: 69 is 5 * 12 + 9, the A of octave 5.
    EXPECT_EQ(form.laAnchor->text(), "A5");
    EXPECT_EQ(tuning.AnchorNote, 69);
    form.btnCloseApply->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(table[60], -13.69f);
}

TEST_F(ScaleTuningForms, KeyMapOkWithoutChangesIsCancelAndDefaultSetsEqualTemperament) {
    engine::TScaleTuneKeyMapForm keyMap(tuning);
    // ImportScala asks through this hook, and exec blocks until the dialog closes. The click on OK
    // is therefore queued on a timer before the import starts.
    tuning.Hooks.EditKeyMap = [&] { return keyMap.exec() == QDialog::Accepted; };
    // The key map dialog opens for the 19-note import; OK without a change answers Cancel.
    QTimer::singleShot(0, &keyMap, [&] {
        EXPECT_EQ(keyMap.windowTitle(), "Key Map");
        EXPECT_EQ(keyMap.CellText(3), "300");
        keyMap.btnOK->click();
    });
    ASSERT_TRUE(tuning.ImportScala(data + "19.scl"));
    // The import succeeds even though the dialog answered Cancel, and the key map stays unchanged.
    EXPECT_EQ(keyMap.result(), QDialog::Rejected);
    EXPECT_FALSE(tuning.ScalaFile.mapChanged);

    keyMap.show();
    auto* cell = static_cast<QComboBox*>(keyMap.ValueListEditor1->cellWidget(4, 0));
    // The 19 degrees and one item before them, so item n is degree n - 1 and item 7 is degree 6.
    EXPECT_EQ(cell->count(), 20);
    keyMap.SetCellText(4, cell->itemText(7)); // degree 6
    // SetCellText changes only the text; the signal makes it count as a pick by the user.
    emit cell->textActivated(cell->itemText(7));
    keyMap.SetCellText(2, "Default");
    auto* second = static_cast<QComboBox*>(keyMap.ValueListEditor1->cellWidget(2, 0));
    emit second->textActivated("Default");
    // Lets the event loop run before the cell is read. "Default" then shows as the equal-tempered
    // 200 cents of key 2.
    QTest::qWait(10);
    EXPECT_EQ(keyMap.CellText(2), "200");
    keyMap.btnOK->click();
    EXPECT_EQ(keyMap.result(), QDialog::Accepted);
    EXPECT_EQ(tuning.ScalaFile.KeyMap[4], 6);
    // Degree 6 lies at 378.95 cents and key 4 at 400 in equal temperament, so note 64 is about
    // 21.05 cents flat.
    EXPECT_NEAR(table[64], 6 * 1200.0 / 19 - 400, 0.001);
    EXPECT_EQ(table[62], 0);
}

TEST_F(ScaleTuningForms, KeyMapCancelRestoresTheCells) {
    // No EditKeyMap hook is set here, so the import goes through without a dialog and the keys
    // keep their defaults, 500 cents for key 5.
    ASSERT_TRUE(tuning.ImportScala(data + "19.scl"));
    engine::TScaleTuneKeyMapForm keyMap(tuning);
    keyMap.show();
    keyMap.SetCellText(5, "12.5");
    keyMap.btnCancel->click();
    EXPECT_EQ(keyMap.CellText(5), "500");
    EXPECT_EQ(keyMap.result(), QDialog::Rejected);
    EXPECT_EQ(keyMap.laHelp->text(),
              "Use this table to distribute the scale over the standard octave. Click on a "
              "\"Cent\" cell and pick a cent value from the drop-down list.");
}

} // namespace
} // namespace tv
