// The "Modulators" page of the generator editor on a TimGM6mb copy, the curve picker and the
// default-modulator list, worked with the mouse and keys.
#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/modulator_lists.h"
#include "editors/soundfont/ui/def_modulators_form.h"
#include "editors/soundfont/ui/igen_edit_modulators.h"
#include "editors/soundfont/ui/modul_curves_form.h"
#include "tests/sf_edit_ui/gen_editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <regex>

namespace tv {
namespace {

class SfEditModulatorsPage : public test::GenEditorWindow {
protected:
    // Split 1 of an instrument on the "Modulators" page, its modulators as given.
    TIgenModulatorPage& OpenMods(std::vector<TCCModulator> mods = {}) {
        TIgenEditForm& f = OpenAt(1);
        inst->SplitIGENs[1].Mods = std::move(mods);
        inst->SplitIGENs[1].numMods = uint16_t(inst->SplitIGENs[1].Mods.size());
        f.UpdatePars();
        Page(f, "Modulators");
        return *f.ModPage;
    }
    const std::vector<TCCModulator>& Mods() const { return inst->SplitIGENs[1].Mods; }
    // Moves a closed list down with the arrow key until the entry carrying code is current.
    void Choose(QComboBox* box, int code) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentData().toInt() != code; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentData().toInt(), code) << box->objectName().toStdString();
        Pump();
    }
    std::string Status(const TIgenModulatorPage& p) const {
        return p.stModStatus->text().toStdString();
    }
    // Runs the default-modulator list on row, pressing the given button (or none).
    void OnDefaults(TIgenModulatorPage& p, int row, QPushButton* TfDefModulators::*button) {
        editor->ExecDialog = [&, row, button](QDialog& d) {
            auto& form = static_cast<TfDefModulators&>(d);
            form.lbDefModulators->setCurrentRow(row);
            Pump();
            rowButtonsEnabled = form.btnAddCopy->isEnabled() && form.btnAddNullCopy->isEnabled();
            if (button && (form.*button)->isEnabled()) (form.*button)->click();
            return int(QDialog::Accepted);
        };
        Click(p.btnShowDefaults);
    }
    bool rowButtonsEnabled = false;
};

const TCCModulator kWheelToFilter{-2400, 8, 129, 4, 0, 0};

TEST_F(SfEditModulatorsPage, EmptySplitShowsTheZeroState) {
    TIgenModulatorPage& p = OpenMods();
    EXPECT_EQ(p.cbModulators->count(), 0);
    EXPECT_EQ(Status(p), "List is empty");
    EXPECT_EQ(p.cbModContoller1->currentIndex(), 0);
    EXPECT_EQ(p.cbModContoller2->currentIndex(), 0);
    EXPECT_EQ(p.cbGenerator->currentText(), "No operation");
    EXPECT_EQ(p.edAmount->value(), 0);
    EXPECT_EQ(p.btnCurve1->text(), "Linear: Positive Unipolar");
    EXPECT_FALSE(p.btnDelete->isEnabled());
    EXPECT_FALSE(p.btnUpdate->isEnabled());
}

TEST_F(SfEditModulatorsPage, AddUpdateAndDeleteWithTheFields) {
    TIgenModulatorPage& p = OpenMods();
    const size_t undo = UndoStates();
    Choose(p.cbModContoller1, 129);
    Choose(p.cbGenerator, 8);
    Type(p.edAmount, "-2400");
    // The curve button opens the picker; a click on area 5 picks concave positive unipolar.
    editor->ExecDialog = [this](QDialog& d) {
        auto& picker = static_cast<TfrmModulCurves&>(d);
        QTest::mouseClick(picker.Areas[4], Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    Click(p.btnCurve1);
    EXPECT_EQ(p.btnCurve1->text(), "Concave: Positive Unipolar");
    EXPECT_EQ(Status(p), "Not in list.");
    Click(p.btnAddMod);
    ASSERT_EQ(Mods().size(), 1u);
    EXPECT_EQ(Mods()[0], kWheelToFilter);
    EXPECT_EQ(inst->SplitIGENs[1].numMods, 1);
    EXPECT_EQ(UndoStates(), undo + 1);
    EXPECT_EQ(p.cbModulators->count(), 1);
    EXPECT_EQ(p.cbModulators->itemText(0).toStdString(), ModulatorMainText(kWheelToFilter));
    EXPECT_TRUE(editor->windowTitle().endsWith("*"));

    // Only the amount differs: the same modulator, "Update" stores the amount over it.
    Type(p.edAmount, "-1200");
    EXPECT_EQ(Status(p), "Exists. ");
    EXPECT_FALSE(p.btnAddMod->isEnabled());
    Click(p.btnUpdate);
    ASSERT_EQ(Mods().size(), 1u);
    EXPECT_EQ(Mods()[0].Amount, -1200);

    // Deleting the only modulator: no undo state, the empty state, "Delete" disabled.
    const size_t before = UndoStates();
    Click(p.btnDelete);
    EXPECT_TRUE(Mods().empty());
    EXPECT_EQ(inst->SplitIGENs[1].numMods, 0);
    EXPECT_EQ(UndoStates(), before);
    EXPECT_EQ(Status(p), "List is empty");
    EXPECT_FALSE(p.btnDelete->isEnabled());
}

TEST_F(SfEditModulatorsPage, DeleteMovesTheSelectionToThePreviousModulator) {
    const TCCModulator a{1, 48, 2, 5, 0, 0}, b{2, 17, 138, 2, 0, 0}, c{3, 6, 13, 0, 0, 0};
    TIgenModulatorPage& p = OpenMods({a, b, c});
    p.cbModulators->setFocus();
    QTest::keyClick(p.cbModulators, Qt::Key_End);
    Pump();
    EXPECT_EQ(p.ModIx, 2);
    Click(p.btnDelete);
    EXPECT_EQ(Mods(), (std::vector<TCCModulator>{a, b}));
    EXPECT_EQ(p.ModIx, 1);
    EXPECT_EQ(p.cbModulators->currentIndex(), 1);
    EXPECT_EQ(p.edAmount->value(), 2);
    p.cbModulators->setFocus();
    QTest::keyClick(p.cbModulators, Qt::Key_Home);
    Pump();
    Click(p.btnDelete);
    EXPECT_EQ(Mods(), (std::vector<TCCModulator>{b}));
    EXPECT_EQ(p.ModIx, 0) << "stays on the first";
    EXPECT_TRUE(p.btnDelete->isEnabled());
}

TEST_F(SfEditModulatorsPage, ChangedFieldsAreOfferedForSavingBeforeAnotherSelection) {
    const TCCModulator a{1, 48, 2, 5, 0, 0}, b{2, 17, 138, 2, 0, 0}, c{3, 6, 13, 0, 0, 0};
    TIgenModulatorPage& p = OpenMods({a, b, c});
    auto select = [&](Qt::Key key) {
        p.cbModulators->setFocus();
        QTest::keyClick(p.cbModulators, key);
        Pump();
    };
    select(Qt::Key_Down);
    ASSERT_EQ(p.ModIx, 1);
    Type(p.edAmount, "77");
    ui.Answer({mrCancel});
    select(Qt::Key_Down);
    ASSERT_EQ(ui.Texts(), (std::vector<std::string>{"Save changes to current modulator?"}));
    EXPECT_EQ(p.ModIx, 1) << "Cancel stays";
    EXPECT_EQ(p.cbModulators->currentIndex(), 1);
    EXPECT_EQ(Mods()[1].Amount, 2);
    ui.Answer({mrYes});
    select(Qt::Key_Down);
    EXPECT_EQ(Mods()[1].Amount, 77);
    EXPECT_EQ(p.ModIx, 2);
    EXPECT_EQ(p.cbModulators->currentIndex(), 2);
    EXPECT_EQ(p.edAmount->value(), 3);
}

TEST_F(SfEditModulatorsPage, SeparatorChoicesSelectTheNextEntry) {
    TIgenModulatorPage& p = OpenMods({kWheelToFilter});
    struct Case {
        QComboBox* box;
        int separator;
    };
    for (const Case& c : {Case{p.cbModContoller2, kSourceSeparator}, Case{p.cbGenerator, 32}}) {
        c.box->setFocus();
        c.box->setCurrentIndex(c.separator - 1);
        QTest::keyClick(c.box, Qt::Key_Down);
        Pump();
        EXPECT_EQ(c.box->currentIndex(), c.separator + 1) << c.box->objectName().toStdString();
    }
    // The entry after the target separator is generator 0: not real time.
    EXPECT_TRUE(p.laNonRealTime->isEnabled());
    EXPECT_EQ(Status(p), "Not in list.");
}

TEST_F(SfEditModulatorsPage, UnknownCodesShowFirstEntriesAndStayAsStored) {
    TIgenModulatorPage& p = OpenMods({{5, 2, 250, 77, 0, 0}});
    EXPECT_EQ(p.cbModContoller1->currentIndex(), 0);
    EXPECT_EQ(p.cbGenerator->currentIndex(), -1);
    EXPECT_EQ(p.btnCurve1->text(), "NONE") << "a code past 15 has no name";
    // No target chosen: a store does nothing and keeps the buttons.
    const bool add = p.btnAddMod->isEnabled();
    p.AddUpdateClick(false);
    EXPECT_EQ(Mods(), (std::vector<TCCModulator>{{5, 2, 250, 77, 0, 0}}));
    EXPECT_EQ(p.btnAddMod->isEnabled(), add);
}

TEST_F(SfEditModulatorsPage, DefaultCopiesAppendAndWarnOnceAfterIgnore) {
    const TCCModulator mine{7, 48, 2, 5, 0, 0}; // velocity to attenuation with its own amount
    TIgenModulatorPage& p = OpenMods({kWheelToFilter});
    // Row 6's modulator is absent: both buttons on; "Add Copy" appends, the selected one stays.
    OnDefaults(p, 6, &TfDefModulators::btnAddCopy);
    EXPECT_TRUE(rowButtonsEnabled);
    ASSERT_EQ(Mods().size(), 2u);
    EXPECT_EQ(Mods()[0], kWheelToFilter);
    EXPECT_EQ(Mods()[1], DefModulatorTable[6].Mod);
    // A row whose modulator exists (the copy just made) disables both buttons.
    OnDefaults(p, 6, nullptr);
    EXPECT_FALSE(rowButtonsEnabled);
    EXPECT_EQ(Status(p), "Exists. Default modulator.");

    // A modulator differing from row 0 only in amount: row 0 counts as present.
    inst->SplitIGENs[1].Mods.push_back(mine);
    inst->SplitIGENs[1].numMods = 3;
    OnDefaults(p, 0, nullptr);
    EXPECT_FALSE(rowButtonsEnabled);

    // Row 1 warns; after Ignore the next copy does not.
    ui.Answer({mrIgnore});
    OnDefaults(p, 1, &TfDefModulators::btnAddNullCopy);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("Version 2.01!"), std::string::npos);
    TCCModulator null1 = DefModulatorTable[1].Mod;
    null1.Amount = 0;
    EXPECT_EQ(Mods().back(), null1);
    Click(p.btnDelete);
    OnDefaults(p, 1, &TfDefModulators::btnAddCopy);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(Mods().back(), DefModulatorTable[1].Mod);
}

TEST_F(SfEditModulatorsPage, AStoreWithoutUndoStateChangesNothing) {
    TIgenModulatorPage& p = OpenMods({kWheelToFilter});
    Type(p.edAmount, "99");
    editor->SelectTab(1); // a slot without a bank: no undo state
    Pump();
    p.AddUpdateClick(false);
    EXPECT_EQ(Mods(), (std::vector<TCCModulator>{kWheelToFilter}));
}

// A modulator made in the fields and a NULL copy of a default, saved and read back by outside
// tools: sf2dump lists both, fluidsynth plays the preset.
class SfEditModulatorsPeers : public SfEditModulatorsPage {};

TEST_F(SfEditModulatorsPeers, SavedModulatorsAreListedAndThePresetPlays) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    TBrelundForm& ed = Editor();
    ASSERT_TRUE(ed.OpenSoundFont(tim, false));
    ed.resize(1100, 800);
    ed.show();
    Pump();
    RPresetData* preset = nullptr;
    ASSERT_TRUE(ed.Slots()[0].Sf2File->GetRPresetData(0, 0, false, false, preset));
    inst = preset->Layers[1].Inst;
    ClickSplit(1);
    TIgenEditForm& f = *ed.IgenEditForm;
    Page(f, "Modulators");
    TIgenModulatorPage& p = *f.ModPage;
    p.ModRec.Curve1 = 4; // concave, as the curve picker would set it
    Choose(p.cbModContoller1, 129);
    Choose(p.cbGenerator, 8);
    Type(p.edAmount, "-2400");
    Click(p.btnAddMod);
    OnDefaults(p, 6, &TfDefModulators::btnAddNullCopy);
    ASSERT_EQ(Mods().size(), 2u);
    const std::string instName = inst->IName;
    ui.Answer({mrNo}); // no backup
    ed.Save1Click();

    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    const size_t block =
        dump.find("\t" + instName + " (Instrument bag", dump.find("Instruments ("));
    ASSERT_NE(block, std::string::npos);
    const size_t region = dump.find("Region 0\n", block);
    ASSERT_NE(region, std::string::npos);
    const std::string text = dump.substr(region, dump.find("Region 1\n", region) - region);
    // Both in order with their sources, curve types, directions and polarities.
    const std::regex listed(
        R"(Modulators \(2\)\s+Modulator 0\s+ModSrcOper\s+Controller Type:\s+Concave\s+)"
        R"(Controller Source:\s+MIDI controller 1\s+Direction:\s+min -> max\s+)"
        R"(Polarity:\s+Unipolar[\s\S]*Modulator 1\s+ModSrcOper\s+Controller Type:\s+Linear\s+)"
        R"(Controller Source:\s+MIDI controller 10\s+Direction:\s+min -> max\s+)"
        R"(Polarity:\s+Bipolar)");
    EXPECT_TRUE(std::regex_search(text, listed)) << text;
    // sf2dump misreads amounts and destinations; the bank read back after saving holds them.
    RInstData* saved = nullptr;
    for (const auto& i : ed.Slots()[0].Sf2File->AllInsts)
        if (i->IName == instName) saved = i.get();
    ASSERT_TRUE(saved);
    TCCModulator null6 = DefModulatorTable[6].Mod;
    null6.Amount = 0;
    EXPECT_EQ(saved->SplitIGENs[1].Mods, (std::vector<TCCModulator>{kWheelToFilter, null6}));

    test::SmfTrack track;
    track.Program(0, 0, 0).NoteOn(0, 0, 60, 110).NoteOff(960, 0, 60).EndOfTrack(1440);
    const std::string stat = test::PeerRenderStat(tim, track, folder);
    EXPECT_GT(test::StatRms(stat), 0.001) << stat;
}

using SfEditModulatorsCurvePicker = test::EditorWindow;

TEST_F(SfEditModulatorsCurvePicker, AreasAndButtonsSetTheCode) {
    TfrmModulCurves picker;
    picker.TDP = 6;
    picker.show();
    Pump();
    EXPECT_TRUE(picker.rbType[6]->isChecked());
    EXPECT_TRUE(picker.Areas[10]->isVisible());
    QTest::mouseClick(picker.Areas[10], Qt::LeftButton);
    EXPECT_EQ(picker.TDP, 10);
    EXPECT_TRUE(picker.rbType[10]->isChecked());
    EXPECT_EQ(picker.rbType[10]->text(), "Positive Bipolar");
    QTest::mouseClick(picker.rbType[3], Qt::LeftButton, {},
                      QPoint(6, picker.rbType[3]->height() / 2));
    EXPECT_EQ(picker.TDP, 3);
    picker.reject(); // the result is TDP whatever way the dialog ends
    EXPECT_EQ(picker.TDP, 3);
    EXPECT_EQ(picker.nw, picker.Areas[0]->width());
}

TEST_F(SfEditModulatorsPage, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TIgenModulatorPage& p =
        OpenMods({kWheelToFilter, DefModulatorTable[1].Mod, DefModulatorTable[10].Mod});
    editor->grab().save(QString("%1/modulators_page.png").arg(folder));
    p.cbModulators->showPopup();
    Pump();
    if (QWidget* popup = p.cbModulators->view()->window())
        popup->grab().save(QString("%1/modulators_list.png").arg(folder));
    p.cbModulators->hidePopup();
    TfrmModulCurves picker;
    picker.TDP = 10;
    picker.show();
    Pump();
    picker.grab().save(QString("%1/modulator_curves.png").arg(folder));
    TfDefModulators defaults(p);
    defaults.show();
    Pump();
    defaults.grab().save(QString("%1/default_modulators.png").arg(folder));
}

} // namespace
} // namespace tv
