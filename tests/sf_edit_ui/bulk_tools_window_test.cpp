// The bulk tools in the editor window on a copy of TimGM6mb, with scripted boxes and dialogs:
// purge and its question, change-all with Undo and the changed mark, the preset volume panel
// and the stereo-link dialog with its saved list; and the pictures of their windows.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bank_tree_nodes.h"
#include "editors/soundfont/bulk_texts.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/change_param_all_form.h"
#include "editors/soundfont/ui/check_lr_results_form.h"
#include "editors/soundfont/ui/editor_pages.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "editors/soundfont/ui/preset_volume_panel.h"
#include "platform/text_codec.h"
#include "tests/banks/wav_fixture.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace tv {
namespace {

// Runs the editor's bulk commands as a user would: a test opens a copied bank, clicks a tree node
// with simulated mouse events, triggers a named action, then compares bank data, tree nodes, undo
// states and the star in the window title. Two hooks sit between command and test: ui gives the
// scripted answers and records the message boxes, and ExecDialog receives the modal dialogs, so
// both must be set before the command is triggered. Open has to run before the other helpers,
// which read tab 0. Tests clear ui.shown between steps so that its indexes count only the latest
// boxes.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// Stands in for the editor's pages and counts LayersUpdate calls, so a test can tell one grid
// refresh from none or several.
struct CountingPages : SfEditorPages {
    void LayersUpdate(int) override { ++layersUpdates; }
    int layersUpdates = 0;
};

class SfEditBulkWindow : public test::EditorWindow {
protected:
    // The window is shown and its events are pumped before returning, because Click needs laid-out
    // rows to find its coordinates.
    TBrelundForm& Open() {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(CopyOfTim("Bulk.sf2"), false));
        ed.show();
        Pump();
        return ed;
    }
    // Valid only after Open has filled slot 0; the reference is to the bank owned by that slot.
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    // Scrolling comes first because visualRect answers in viewport coordinates, and a simulated
    // click reaches a row only while it is in view.
    void Click(const TreeNode* node) {
        QTreeView* tree = editor->Tree(0);
        const QModelIndex at = editor->TreeModel(0)->IndexOf(node);
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        Pump();
    }
    const TreeNode* Root(int branch) { return editor->TreeModel(0)->Root(branch); }
    void Trigger(const char* action) {
        // QAction::trigger does nothing on a disabled action, so the state is asserted first. The
        // ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(editor->ActionNamed(action)->isEnabled()) << action;
        editor->ActionNamed(action)->trigger();
        Pump();
    }
    CountingPages pages; // outlives the editor, which the fixture frees first
    bool Marked() { return editor->windowTitle().endsWith("*"); }
    // The dialog the next command shows is handed to act, then closed.
    template <typename Form, typename Act> void OnDialog(Act act) {
        // The lambda keeps its own copy of act, since it runs later, inside the command. It stays
        // installed after that dialog, so a later OnDialog call replaces it.
        editor->ExecDialog = [act](QDialog& d) {
            d.show();
            QApplication::processEvents();
            // A dialog of another class skips act without a failure, so checks that must have run
            // need a visible effect outside the dialog as well.
            if (auto* form = qobject_cast<Form*>(&d)) act(*form);
            d.hide();
            return int(mrOk);
        };
    }
};

TEST_F(SfEditBulkWindow, PurgeAsksOnceAfterYesToAllAndReportsWhatWent) {
    Open();
    // Counted before the preset is deleted, so the differences taken below span both the deletion
    // and the purge.
    const size_t insts = Bank().AllInsts.size(), samples = Bank().AllSamples.size();
    // Deleting a preset first can leave its instruments without a user, which gives the purge
    // something to remove.
    Click(Root(kPresets)->Children[0].get());
    ui.Answer({mrYesToAll});
    Trigger("Delete1");
    ui.shown.clear();
    ui.Answer({mrYes});
    Trigger("PurgeUnused1");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "This will remove all unused Instruments and Audio Samples! Are "
                                "you sure you want to continue?");
    EXPECT_EQ(ui.shown[0].type, DlgType::Confirmation);
    // The report must equal the whole loss since the start. That holds only if the deletion itself
    // took no instruments or samples and the purge counted all that went.
    const int goneInsts = int(insts - Bank().AllInsts.size());
    const int goneSamples = int(samples - Bank().AllSamples.size());
    EXPECT_GT(goneInsts, 0);
    EXPECT_EQ(ui.shown[1].text, PurgeReport(goneInsts, goneSamples));
    // The tree must have been rebuilt too: a node left over for a removed item would make the
    // child count larger than the bank's.
    EXPECT_EQ(Root(kInstruments)->Children.size(), Bank().AllInsts.size());
    EXPECT_EQ(Root(kSamples)->Children.size(), Bank().AllSamples.size());
    EXPECT_EQ(Bank().UndoStates.back().UndoAction, TUndoActions::UndoPurgeUnused);
    EXPECT_TRUE(Marked());

    ui.shown.clear();
    // With nothing left to remove, the question is skipped and only the report appears, so one box
    // is expected and no answer is scripted.
    Trigger("PurgeUnused1");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "0 Instruments and 0 Audio Samples were removed.");
}

TEST_F(SfEditBulkWindow, ChangeAllNeedsAnInstrumentNodeAndUndoRestoresEveryInstrument) {
    Open();
    // A preset node is the wrong kind of selection: the command answers with a message and goes no
    // further.
    Click(Root(kPresets)->Children[0].get());
    Trigger("ChangeParamAll1");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "You must select an Instrument or the tree branch of Instruments");

    // A flat copy of the generator slots of every split, in instrument order, to compare with the
    // same walk after Undo.
    std::vector<TGenSlots> before;
    for (const auto& inst : Bank().AllInsts)
        for (const RInstGenList& split : inst->SplitIGENs)
            before.push_back(split.Gens);
    // Selecting the branch itself, not one instrument, makes the change apply to every instrument
    // in the bank.
    Click(Root(kInstruments));
    OnDialog<TChangeParamAllForm>([](TChangeParamAllForm& f) {
        EXPECT_EQ(f.cbGenerator->count(), 39);
        EXPECT_EQ(f.cbGenerator->currentText(), "Attenuation (dB)");
        f.seValue->setValue(150);
        QTest::mouseClick(f.btnApply, Qt::LeftButton);
    });
    Trigger("ChangeParamAll1");
    for (const auto& inst : Bank().AllInsts) {
        // The value is held by the first split alone, and the later splits have the slot unset. In
        // SoundFont files a zone's own generator overrides the global one, so a leftover value
        // there would hide the new one.
        EXPECT_EQ(inst->SplitIGENs[0].Gens[48].Amount, 150);
        for (size_t s = 1; s < inst->SplitIGENs.size(); ++s)
            EXPECT_FALSE(inst->SplitIGENs[s].Gens[48].Set);
    }
    // One state covers the change to all instruments, so a single Undo takes everything back.
    EXPECT_EQ(Bank().UndoStates.size(), 1u);
    EXPECT_TRUE(Marked());

    Trigger("Undo1");
    std::vector<TGenSlots> after;
    for (const auto& inst : Bank().AllInsts)
        for (const RInstGenList& split : inst->SplitIGENs)
            after.push_back(split.Gens);
    EXPECT_EQ(after, before);
    // Undoing the only change returns the bank to its opened state, so the star goes away as well.
    EXPECT_FALSE(Marked());

    // A change without undo state before it keeps the mark after the Undo.
    Trigger("AutoNameInstruments1");
    // The automatic name is the item's index padded to six digits: index 3 gives 000003.
    EXPECT_EQ(Bank().AllInsts[3]->IName, "000003");
    Click(Root(kInstruments));
    OnDialog<TChangeParamAllForm>([](TChangeParamAllForm& f) {
        f.cbErase->setChecked(true);
        // Erasing needs no amount, so ticking the box turns the value field off.
        EXPECT_FALSE(f.seValue->isEnabled());
        QTest::mouseClick(f.btnApply, Qt::LeftButton);
    });
    Trigger("ChangeParamAll1");
    Trigger("Undo1");
    EXPECT_TRUE(Marked());
}

TEST_F(SfEditBulkWindow, PresetVolumeApplyWritesLayersAndRefreshesTheGrid) {
    Open();
    // Installed before the click and the Apply, so the final count of 1 also shows that selecting
    // the preset and moving the scroll bar cause no LayersUpdate.
    editor->Pages = &pages;
    const TreeNode* node = Root(kPresets)->Children[0].get();
    Click(node);
    RPresetData* preset = node->Data.Prst;
    ASSERT_EQ(Selection().SelectedPreset, preset);
    TfPresetVolume& panel = *editor->PresetVolumePanel;
    EXPECT_TRUE(panel.isVisibleTo(editor.get()));

    ui.shown.clear();
    // The scroll bar still stands at 0, so Apply only explains that there is nothing to change.
    QTest::mouseClick(panel.btnApply, Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Value is equal to 0 = no change");

    // Copied before the change. An unset slot counts as 0, so the expected result is then simply
    // 60.
    const TGenSlot att = preset->Layers[0].Gens[48];
    const int old = att.Set ? att.Amount : 0;
    // A point 3 pixels from the left end at half height lies on the arrow button of the horizontal
    // bar. Each click there lowers the value by one step, so six clicks go from 0 to -6.
    const QPoint leftArrow(3, panel.sbPresetVolume->height() / 2);
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(panel.sbPresetVolume, Qt::LeftButton, {}, leftArrow);
    // Until Apply the number is only held as pending in the preset and echoed by the label and the
    // status bar.
    EXPECT_EQ(preset->PresetVolume, -6);
    EXPECT_EQ(panel.laPresetVolume->text(), "-6dB");
    EXPECT_EQ(editor->StatusBar->findChildren<QLabel*>()[0]->text(),
              "Preset volume increase = -6 dB (quieter)");
    QTest::mouseClick(panel.btnApply, Qt::LeftButton);
    // Generator 48 is attenuation in tenths of a decibel, so its sign is opposite to volume: -6 dB
    // adds 6 x 10 = 60 to the old amount.
    EXPECT_EQ(preset->Layers[0].Gens[48].Amount, old + 60);
    // The pending value goes back to 0 once written into the layers, so the same step is not left
    // waiting to be added again.
    EXPECT_EQ(preset->PresetVolume, 0);
    EXPECT_EQ(panel.sbPresetVolume->value(), 0);
    EXPECT_EQ(panel.laPresetVolume->text(), "0dB");
    EXPECT_EQ(pages.layersUpdates, 1);
    EXPECT_TRUE(Marked());
}

// Two stereo-typed samples whose partners cannot be found (no "l"/"r" in their names).
void BreakTwoLinks(TSf2Riff& bank) {
    for (int i : {0, 1}) {
        RSampleData& s = *bank.AllSamples[size_t(i)];
        // The byte E9 is an accented letter in Latin-1 but is not valid UTF-8 on its own, so the
        // saved list shows whether names are written byte for byte.
        s.SName = i == 0 ? "#1 caf\xE9" : "#2";
        s.SampleType = smpl::Left;
        s.SampleLink = nullptr;
    }
}

TEST_F(SfEditBulkWindow, BadLinksAreListedSavedAndClearedAskingOnlyBeforeSaving) {
    Open();
    BreakTwoLinks(Bank());
    const std::string saved = folder + "out/BadSampleLinks.txt";
    // Only the out folder is created; the missing folder must stay absent for the first save to
    // fail.
    std::filesystem::create_directories(folder + "out");
    int asked = 0;
    // Set on the form before the command shows it. The lambda refers to locals of this test, which
    // live until the Trigger call below has returned.
    editor->CheckLRResults()->ChooseSaveFile = [&](const std::string&, const std::string& name) {
        EXPECT_EQ(name, "BadSampleLinks.txt");
        // The first save goes to a folder that does not exist.
        return std::optional<std::string>(++asked == 1 ? folder + "missing/x.txt" : saved);
    };
    // Nothing in this block runs until CheckLRLinks1 is triggered below. An ASSERT inside leaves
    // only the lambda.
    OnDialog<TfCheckLRResults>([&](TfCheckLRResults& f) {
        EXPECT_FALSE(f.btnSave->isEnabled());
        QTest::mouseClick(f.btnRun, Qt::LeftButton);
        ASSERT_EQ(f.lbBadSamples->count(), 2);
        EXPECT_EQ(f.lbMessages->item(f.lbMessages->count() - 1)->text(),
                  "Please remember to save the file later!");
        EXPECT_TRUE(f.btnSave->isEnabled());
        EXPECT_TRUE(f.btnClear->isEnabled());
        QListWidget& list = *f.lbBadSamples;
        // Clicking a row of the list must also select that sample in the editor: row 1 is the
        // second broken sample.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(1)).center());
        EXPECT_EQ(Selection().SelectedSample, Bank().AllSamples[1].get());

        ui.shown.clear();
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].type, DlgType::Error);
        EXPECT_NE(ui.shown[0].text.find("missing/x.txt: No such file or directory"),
                  std::string::npos)
            << ui.shown[0].text;
        // A failed write must not count as saved, because this flag decides whether Clear asks
        // first.
        EXPECT_FALSE(f.saved);

        ui.shown.clear();
        // Cancel at the question keeps both rows in the list.
        ui.Answer({mrCancel});
        QTest::mouseClick(f.btnClear, Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].buttons, unsigned(mbOK | mbCancel));
        EXPECT_EQ(f.lbBadSamples->count(), 2);

        // The second call of ChooseSaveFile returns the path in the existing folder, so this save
        // succeeds.
        QTest::mouseClick(f.btnSave, Qt::LeftButton);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(saved, bytes));
        // One name per line with CR LF endings, and the E9 byte unchanged.
        EXPECT_EQ(bytes, "#1 caf\xE9\r\n#2\r\n");
        ui.shown.clear();
        // The list is now on disk, so Clear goes ahead without a question and empties it.
        QTest::mouseClick(f.btnClear, Qt::LeftButton);
        EXPECT_TRUE(ui.shown.empty());
        EXPECT_EQ(f.lbBadSamples->count(), 0);
        EXPECT_FALSE(f.btnClear->isEnabled());
    });
    Trigger("CheckLRLinks1");
    // Two saves, two file choices. This also proves that the dialog block ran, since OnDialog
    // would pass over a dialog of another class silently.
    EXPECT_EQ(asked, 2);
    for (int i : {0, 1}) {
        // Clear repairs the samples as well as the list: a stereo type without a partner becomes
        // mono.
        EXPECT_EQ(Bank().AllSamples[size_t(i)]->SampleType, smpl::Mono);
        EXPECT_EQ(Bank().AllSamples[size_t(i)]->SampleLink, nullptr);
    }
    EXPECT_EQ(Bank().UndoStates.back().UndoAction, TUndoActions::UndoEditSamples);
    EXPECT_TRUE(Marked());
}

TEST_F(SfEditBulkWindow, AlphaSortMarksRebuildTheirBranchesAndOnlyTheFirstIsStored) {
    Open();
    // Compares pointers, not names, so samples with equal names cannot hide a wrong order.
    auto samplesInBankOrder = [&] {
        const auto& nodes = Root(kSamples)->Children;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->Data.SD != Bank().AllSamples[i].get()) return false;
        return true;
    };
    // Checks neighbouring pairs with case folded; equal names pass in either order.
    auto presetsByName = [&] {
        const auto& nodes = Root(kPresets)->Children;
        for (size_t i = 1; i < nodes.size(); ++i)
            if (FoldCase(nodes[i - 1]->Data.Prst->PresetName) >
                FoldCase(nodes[i]->Data.Prst->PresetName))
                return false;
        return true;
    };
    ASSERT_TRUE(editor->ActionNamed("AlphaSort1")->isChecked());
    EXPECT_FALSE(samplesInBankOrder());
    EXPECT_FALSE(presetsByName());
    Trigger("AlphaSort1");
    EXPECT_TRUE(samplesInBankOrder());
    // The default passed is the opposite of the expected value, so a missing key would read as
    // true and fail. The later check does the same with false.
    EXPECT_FALSE(DalmikStore(editor->StoreChoice()).ReadBool("Files", "Alphasort 1", true));
    Trigger("AlphaSortPresets1");
    EXPECT_TRUE(presetsByName());
    Trigger("AlphaSort1");
    EXPECT_FALSE(samplesInBankOrder());
    EXPECT_TRUE(DalmikStore(editor->StoreChoice()).ReadBool("Files", "Alphasort 1", false));
}

TEST_F(SfEditBulkWindow, AutoNamesRenameEveryItemAndTheTreesFollow) {
    Open();
    Trigger("AlphaSort1"); // bank order: node i is item i
    Trigger("AutoNameSamples1");
    EXPECT_EQ(Bank().AllSamples[5]->SName, "000005");
    EXPECT_EQ(Root(kSamples)->Children[5]->Data.Name, "000005");
    EXPECT_TRUE(Marked());
    // Automatic naming marks the bank as changed but records no state, so Undo has nothing to take
    // back here.
    EXPECT_TRUE(Bank().UndoStates.empty());

    RPresetData* piano = nullptr;
    ASSERT_TRUE(Bank().GetRPresetData(0, 0, false, false, piano));
    // A copy, because the command overwrites PresetName.
    const std::string old = piano->PresetName;
    ui.Answer({mrNo});
    Trigger("AutoNamePresets1");
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text,
              "Do you want to use the simple format \"Bank:Preset\" (press \"Yes\")?\nIf not, "
              "press \"No\" for the extended format \"Bank:Preset OLDNAME\"");
    EXPECT_EQ(piano->PresetName, "000:000 " + old);
    // The simple format drops the old text altogether, including the part that the extended format
    // had just kept.
    ui.Answer({mrYes});
    Trigger("AutoNamePresets1");
    EXPECT_EQ(piano->PresetName, "000:000");
    EXPECT_EQ(Root(kPresets)->Children[0]->Data.Prst, piano);
    EXPECT_EQ(Root(kPresets)->Children[0]->Data.Name, PresetNodeText(*piano));
}

TEST_F(SfEditBulkWindow, FolderImportAddsMoreFoldersAndCancelMakesNothing) {
    chosen = folder + "wavs";
    std::filesystem::create_directories(chosen);
    // The third name has an upper-case extension, and the count of 3 below requires it to be found
    // too.
    for (const char* name : {"/a.wav", "/b.wav", "/c.WAV"}) {
        test::WavSpec wav;
        wav.data.assign(400, 3);
        test::WriteFile(chosen + name, wav.Build());
    }
    Open();
    const size_t insts = Bank().AllInsts.size(), presets = Bank().AllPresets.size();
    std::vector<std::string> labels, captions;
    // OnDialog always answers mrOk, so this test sets its own handler: mrRetry asks for another
    // folder the first time, then mrCancel ends the import.
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = static_cast<TNewSplitsForm&>(d);
        labels.push_back(f.Label1->text().toStdString());
        captions.push_back(editor->windowTitle().toStdString());
        EXPECT_FALSE(f.cbFiles->isEnabled());
        return int(labels.size() == 1 ? mrRetry : mrCancel);
    };
    Trigger("AddSamplesInFolder1");
    // The same folder is chosen twice and its files are not merged, so the list grows from 3 to 3
    // + 3 = 6.
    EXPECT_EQ(labels, (std::vector<std::string>{"3 samples in list. Press button to add more",
                                                "6 samples in list. Press button to add more"}));
    EXPECT_EQ(captions[0], "Add samples from folder:");
    EXPECT_EQ(Bank().AllInsts.size(), insts);
    EXPECT_EQ(Bank().AllPresets.size(), presets);
    // The form is used again by other commands, so after the import its button, file box and name
    // must be back in their ordinary state.
    TNewSplitsForm& f = *editor->NewSplitsForm;
    EXPECT_FALSE(f.btnAddMore->isVisibleTo(&f));
    EXPECT_TRUE(f.cbFiles->isEnabled());
    EXPECT_EQ(f.edName->text(), "NewInstr");
    EXPECT_FALSE(editor->windowTitle().startsWith("Add samples"));

    // An empty path stands for a cancelled folder choice; the handler above is still installed, so
    // empty labels prove that no dialog was shown.
    chosen.clear();
    labels.clear();
    Trigger("AddSamplesInFolder1");
    EXPECT_TRUE(labels.empty());
}

TEST_F(SfEditBulkWindow, Screenshots) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    Open();
    auto save = [shots](QWidget& w, const char* name) {
        EXPECT_TRUE(w.grab().save(QString("%1/%2.png").arg(shots, name)));
    };
    BreakTwoLinks(Bank());
    OnDialog<TfCheckLRResults>([&](TfCheckLRResults& f) {
        QTest::mouseClick(f.btnRun, Qt::LeftButton);
        save(f, "check_lr_results");
    });
    Trigger("CheckLRLinks1");
    Click(Root(kInstruments));
    OnDialog<TChangeParamAllForm>([&](TChangeParamAllForm& f) { save(f, "change_param_all"); });
    Trigger("ChangeParamAll1");
    Click(Root(kPresets)->Children[0].get());
    // Sets the pending volume without Apply, so the picture shows the panel with a value other
    // than zero.
    editor->PresetVolumePanel->sbPresetVolume->setValue(-6);
    Pump();
    save(*editor, "preset_volume_page");
}

} // namespace
} // namespace tv
