// Copying presets from other tabs, importing SoundFonts and exporting presets through the
// editor window's commands, with scripted dialogs: marks kept per file, nothing ticked, a folder
// without SoundFonts, reuse of identical instruments, Stop during an export, the text list.
#include "editors/soundfont/ui/copy_presets_form.h"
#include "editors/soundfont/ui/custom_msg_box.h"
#include "editors/soundfont/ui/import_sound_fonts_form.h"
#include "editors/soundfont/ui/stop_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tv {
namespace {

using SfEditCopyPresetsWindow = test::EditorWindow;
using SfEditImportWindow = test::EditorWindow;
using SfEditPresetExportWindow = test::EditorWindow;
namespace fs = std::filesystem;

// Runs the copy, import and export commands of the editor window with their dialogs replaced by
// callbacks. A test opens banks in tabs, sets ExecDialog, FileDialogs, chosen or the queued
// message answers, and only then triggers the menu action, since the dialogs are answered while
// the action runs. The callback works the real form with keys and clicks and returns its modal
// result. Afterwards the tests compare preset, instrument, sample and undo counts with those taken
// before, or look at the files written.
bool Ticked(QListWidget* list, int row) {
    return list->item(row)->checkState() == Qt::Checked;
}

// Ticks the focused list's current row with the space bar, then moves down a row.
void TickCurrent(QListWidget* list) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    // Moving down lets a second call tick the next row; without it the second space would untick
    // the same one.
    QTest::keyClick(list, Qt::Key_Down);
}

TEST_F(SfEditCopyPresetsWindow, MarksSurviveSwitchingFilesAndTheTickedOnesAreCopied) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    // A bank opens in the selected tab, so the slots hold TimGM6mb, NoSamples and Target in that
    // order, and the last one opened is the target of the command.
    editor->SelectTab(1);
    ASSERT_TRUE(editor->OpenSoundFont(NoSampleBank(), false));
    editor->SelectTab(2);
    ASSERT_TRUE(editor->OpenSoundFont(CopyOfTim("Target.sf2"), false));
    Pump();
    TSf2Riff& target = *editor->Slots()[2].Sf2File;
    const size_t presets = target.AllPresets.size(), insts = target.AllInsts.size();
    // Called in place of running the dialog modally. The cast to a reference throws if another
    // kind of dialog turns up, which fails the test.
    editor->ExecDialog = [&](QDialog& d) {
        auto& f = dynamic_cast<TCopyPresetsForm&>(d);
        f.show();
        EXPECT_EQ(f.windowTitle(), "Copy and paste Presets");
        // Three banks are open, but the target is not offered as its own source.
        EXPECT_EQ(f.cbFiles->count(), 2);
        EXPECT_EQ(f.cbFiles->currentText(), "TimGM6mb.sf2");
        EXPECT_FALSE(f.btnAddMore->isVisible());
        EXPECT_EQ(f.clbPresets->item(0)->text(), "000:000 = Piano 1");
        TickCurrent(f.clbPresets);
        TickCurrent(f.clbPresets);
        f.cbFiles->setFocus();
        // Changing the file refills the preset list, so the ticks made above are off screen until
        // the Up key below returns to TimGM6mb.
        QTest::keyClick(f.cbFiles, Qt::Key_Down);
        EXPECT_EQ(f.cbFiles->currentText(), "NoSamples.sf2");
        EXPECT_EQ(f.clbPresets->count(), 1);
        EXPECT_TRUE(Ticked(f.clbPresets, 0)); // a single preset comes ticked
        QTest::keyClick(f.cbFiles, Qt::Key_Up);
        EXPECT_TRUE(Ticked(f.clbPresets, 0));
        EXPECT_TRUE(Ticked(f.clbPresets, 1));
        // Row 2 was never ticked; it shows that the marks came back as they were and the list was
        // not simply ticked throughout.
        EXPECT_FALSE(Ticked(f.clbPresets, 2));
        EXPECT_TRUE(f.btnOK->isVisible());
        // OK is pressed while TimGM6mb is the file shown. Its two marks account for the two
        // presets expected below, although the preset of NoSamples.sf2 was ticked as well.
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result();
    };
    editor->ActionNamed("CopyPastePresets1")->trigger();
    Pump();
    // Both land on the next free programs of bank 0; their instruments exist identically.
    ASSERT_EQ(target.AllPresets.size(), presets + 2);
    // Target is a copy of TimGM6mb, so the instruments the two presets need are found there and no
    // duplicates are added.
    EXPECT_EQ(target.AllInsts.size(), insts);
    // Both presets go in under one undo state, so a single undo covers the whole command.
    EXPECT_EQ(target.UndoStates.size(), 1u);
    EXPECT_TRUE(target.FChanged);
    EXPECT_EQ(editor->ActionNamed("CopyPastePresets1")->shortcut(), QKeySequence("Shift+Ctrl+P"));
}

TEST_F(SfEditCopyPresetsWindow, NothingTickedOrNoOtherTab) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    // With a single tab open the command stops at a message, before it needs a dialog callback.
    editor->ActionNamed("CopyPastePresets1")->trigger();
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "There are no open SoundFonts to copy from!");
    editor->SelectTab(1);
    ASSERT_TRUE(editor->OpenSoundFont(CopyOfTim("Other.sf2"), false));
    Pump();
    TSf2Riff& target = *editor->Slots()[1].Sf2File;
    const size_t presets = target.AllPresets.size();
    // Accepts the form without ticking anything, which must end in a message and leave the bank as
    // it was.
    editor->ExecDialog = [](QDialog&) { return int(mrOk); };
    editor->ActionNamed("CopyPastePresets1")->trigger();
    EXPECT_EQ(ui.Texts().back(), "Nothing to do...");
    editor->ExecDialog = [](QDialog&) { return int(mrCancel); };
    editor->ActionNamed("CopyPastePresets1")->trigger();
    EXPECT_EQ(target.AllPresets.size(), presets);
    // The count belongs to the second tab's bank, so the two states come from the accepted and the
    // cancelled dialog; the first attempt concerned the other tab.
    EXPECT_EQ(target.UndoStates.size(), 2u); // pushed before each dialog, kept when cancelled
}

TEST_F(SfEditImportWindow, FolderWithoutSoundFontsListsNothingAndImportsNothing) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    const size_t presets = bank.AllPresets.size();
    chosen = test::TempPath("no_banks");
    fs::create_directories(chosen);
    // Starting at -1 tells an import form that listed 0 files from a form that was not opened at
    // all.
    int files = -1;
    QString yes, folderButton, check;
    // Two dialogs pass through here in turn: the message box asking for files or a folder, then
    // the import form. The captions are copied while the box is up because they are reset
    // afterwards.
    editor->ExecDialog = [&](QDialog& d) {
        if (auto* box = dynamic_cast<TCustomMsgBox1*>(&d)) {
            yes = box->btnYes->text();
            folderButton = box->btnYesToAll->text();
            check = box->cbKeepTuning->text();
            EXPECT_FALSE(box->btnNo->isEnabled());
            // The "Folder..." choice sits on the Yes to All button, so its result is what selects
            // the folder route.
            return int(mrYesToAll);
        }
        auto& f = dynamic_cast<TfImportSoundFonts&>(d);
        files = f.lbFiles->count();
        return int(mrOk);
    };
    editor->ActionNamed("ImportSoundFonts1")->trigger();
    Pump();
    EXPECT_EQ(yes, "Files...");
    EXPECT_EQ(folderButton, "Folder...");
    EXPECT_EQ(check, "Remember this choice for now");
    // The editor's message box is relabelled for this one question; if the captions or the
    // disabled No button stayed, the next ordinary question would show them.
    EXPECT_EQ(editor->CustomMsgBox1()->btnYes->text(), "&Yes"); // put back
    EXPECT_TRUE(editor->CustomMsgBox1()->btnNo->isEnabled());
    EXPECT_EQ(files, 0);
    EXPECT_EQ(bank.AllPresets.size(), presets);
    EXPECT_EQ(editor->ActionNamed("ImportSoundFonts1")->shortcut(), QKeySequence("Ctrl+Alt+B"));
}

TEST_F(SfEditImportWindow, ReuseIntoABankHoldingTheSameAddsOnlyPresets) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    const size_t presets = bank.AllPresets.size(), insts = bank.AllInsts.size(),
                 samples = bank.AllSamples.size();
    chosen = test::TempPath("one_bank");
    // Banks left over from an earlier run would be listed too and break the expected file count of
    // 1.
    fs::remove_all(chosen);
    fs::create_directories(chosen);
    ASSERT_TRUE(CopyFile(tim, chosen + "/Source.sf2"));
    editor->ExecDialog = [&](QDialog& d) {
        if (dynamic_cast<TCustomMsgBox1*>(&d)) return int(mrYesToAll);
        auto& f = dynamic_cast<TfImportSoundFonts&>(d);
        f.show();
        EXPECT_EQ(f.lbFiles->count(), 1);
        // The reuse option is on without the test touching it, and the unchanged instrument and
        // sample counts below depend on it.
        EXPECT_TRUE(f.cbUseExistingSample->isChecked());
        // Ticks rows 0, 1 and 2, which gives the three presets expected below.
        for (int i = 0; i < 3; ++i)
            TickCurrent(f.clbPresets);
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result();
    };
    editor->ActionNamed("ImportSoundFonts1")->trigger();
    Pump();
    EXPECT_EQ(bank.AllPresets.size(), presets + 3);
    // The source is a copy of the open bank, so its instruments and samples are matched with the
    // ones already there and just the presets are new.
    EXPECT_EQ(bank.AllInsts.size(), insts);
    EXPECT_EQ(bank.AllSamples.size(), samples);
    EXPECT_EQ(bank.UndoStates.size(), 1u);
    // Read through a newly made store, this shows that the folder was written to the settings and
    // not just held by the window.
    EXPECT_EQ(DalmikStore(editor->StoreChoice()).ReadString("Files", "Last many files path"),
              chosen);
}

TEST_F(SfEditImportWindow, FilesChosenOneByOneKeepTheirMarksAndAllAreImported) {
    // The target starts with a single preset, which keeps the order of the imported ones easy to
    // check below.
    ASSERT_TRUE(Editor().OpenSoundFont(NoSampleBank(), false));
    Pump();
    TSf2Riff& bank = *editor->Slots()[0].Sf2File;
    const std::vector<std::string> picked{tim, CopyOfTim("Second.sf2")};
    std::string start;
    // Stands in for the file chooser and notes the folder it was asked to start in, which must not
    // be empty.
    editor->FileDialogs.OpenFiles = [&](QWidget*, const std::string& folder) {
        start = folder;
        return picked;
    };
    editor->ExecDialog = [&](QDialog& d) {
        if (dynamic_cast<TCustomMsgBox1*>(&d)) return int(mrYes); // "Files..."
        auto& f = dynamic_cast<TfImportSoundFonts&>(d);
        f.show();
        EXPECT_EQ(f.lbFiles->count(), 2);
        TickCurrent(f.clbPresets); // TimGM6mb's first
        f.lbFiles->setFocus();
        QTest::keyClick(f.lbFiles, Qt::Key_Down);
        TickCurrent(f.clbPresets);
        TickCurrent(f.clbPresets); // Second's first two
        // The second file now has rows 0 and 1 ticked and the first just row 0, so going back must
        // show row 1 unticked. Marks kept by row instead of by file would fail here.
        QTest::keyClick(f.lbFiles, Qt::Key_Up);
        EXPECT_TRUE(Ticked(f.clbPresets, 0));
        EXPECT_FALSE(Ticked(f.clbPresets, 1));
        QTest::mouseClick(f.btnOK, Qt::LeftButton);
        return f.result();
    };
    editor->ActionNamed("ImportSoundFonts1")->trigger();
    Pump();
    // One preset of its own, one from TimGM6mb and two from Second make 4.
    ASSERT_EQ(bank.AllPresets.size(), 4u);
    // 0:0 was taken by the first import; the next ones follow on free programs.
    EXPECT_EQ(bank.AllPresets[1]->PresetName, "Piano 1");
    // Presets are appended in the order of the files: index 0 is the bank's own, 1 is TimGM6mb's
    // Piano 1, and 2 and 3 are Second's first two.
    EXPECT_EQ(bank.AllPresets[3]->PresetName, "Piano 2");
    EXPECT_FALSE(start.empty());
    EXPECT_EQ(DalmikStore(editor->StoreChoice()).ReadString("Files", "Last many files path"),
              folder);
}

TEST_F(SfEditPresetExportWindow, StopDuringYesToAllEndsAfterThePresetBeingWritten) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    chosen = test::TempPath("preset_files");
    fs::remove_all(chosen);
    fs::create_directories(chosen);
    ui.Answer({mrYesToAll});
    bool stopShown = false;
    // Stop is pressed as soon as the window shows, while the first file is being written.
    QTimer press;
    // The action below does not return until the export ends, so Stop has to be pressed from
    // inside it. A timer with interval 0 fires whenever events are processed during the export,
    // and the callback does nothing until the stop window is visible.
    QObject::connect(&press, &QTimer::timeout, [&] {
        TStopForm* stop = editor->StopForm;
        if (!stop || !stop->isVisible()) return;
        // Stopped before the click, so that later timeouts cannot press the button again.
        press.stop();
        // Kept in a flag and checked after the export: had the window not appeared, the
        // expectations in this callback would not run and nothing would fail.
        stopShown =
            stop->btnStop->isVisible() && stop->btnStop->isEnabled() &&
            stop->StaticText1->text().startsWith(QString::fromStdString("Processing " + chosen));
        // The main window is locked while presets are written, so no other command can change the
        // bank halfway; it must be usable again once the action returns.
        EXPECT_FALSE(editor->isEnabled());
        QTest::mouseClick(stop->btnStop, Qt::LeftButton);
    });
    press.start(0);
    editor->ActionNamed("SavePresetsAsFiles1")->trigger();
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(editor->isEnabled());
    ASSERT_EQ(ui.Texts().size(), 2u);
    // Stop takes effect between presets: the file being written is finished and counted, and no
    // second one follows.
    EXPECT_EQ(ui.Texts()[1], "Done processing - saved 1 preset(s)!");
    const auto written = ListFiles(chosen, "*.sf2", false);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(ExtractFileName(written[0]), "000-073-Flute TB.sf2"); // the bank's first preset
}

TEST_F(SfEditPresetExportWindow, YesSavesTheSelectedPresetOnly) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    chosen = test::TempPath("selected_preset");
    fs::remove_all(chosen);
    fs::create_directories(chosen);
    // Opening a bank may leave a row selected, so the selection is cleared to reach the "Nothing
    // selected!" branch.
    editor->Tree(0)->clearSelection();
    ui.Answer({mrYes});
    editor->ActionNamed("SavePresetsAsFiles1")->trigger();
    EXPECT_EQ(ui.Texts().back(), "Nothing selected!");
    // Selects bank 0, program 3, which gives the file name its "000-003-" start.
    editor->GotoPreset(nullptr, 0, 3);
    Pump();
    ui.Answer({mrYes});
    editor->ActionNamed("SavePresetsAsFiles1")->trigger();
    EXPECT_EQ(ui.Texts().back(), "Done processing - saved 1 preset(s)!");
    const auto written = ListFiles(chosen, "*.sf2", false);
    // The earlier attempt with no selection wrote nothing, so the one file here is from the second
    // attempt.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(ExtractFileName(written[0]), "000-003-Honky Tonk.sf2");
    EXPECT_EQ(ui.shown.front().caption, "Save preset(s) to file(s)");
    EXPECT_EQ(editor->ActionNamed("SavePresetsAsFiles1")->shortcut(), QKeySequence("F3"));
}

TEST_F(SfEditPresetExportWindow, TextListHasTheHeaderAndOneLinePerPreset) {
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    Pump();
    std::string offered;
    const std::string path = test::TempPath("tim_list.txt");
    // Records the proposed name, the bank's own with its extension changed to .txt, but returns
    // another path, so the list must go where the dialog says.
    editor->FileDialogs.SaveTextFile = [&](QWidget*, const std::string& title,
                                           const std::string& file) -> std::optional<std::string> {
        EXPECT_EQ(title, "Save list of presets");
        offered = file;
        return path;
    };
    editor->ActionNamed("SavePresetsAsText1")->trigger();
    EXPECT_EQ(offered, folder + "TimGM6mb.txt");
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(text.starts_with("Internal name = "));
    // The list uses CR LF line ends, and an empty line separates the header from the column title.
    EXPECT_NE(text.find("\r\n\r\nBank:Preset = Program(Instrument)\r\n000:000 = Piano 1\r\n"),
              std::string::npos);
    // Counting line feeds gives 136 for the presets, one line each, and 9 for everything above
    // them, including the empty line and the column title.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9 + 136);
}

TEST_F(SfEditCopyPresetsWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(Editor().OpenSoundFont(tim, false));
    editor->SelectTab(1);
    ASSERT_TRUE(editor->OpenSoundFont(NoSampleBank(), false));
    Pump();
    // Serves both commands below: it fills in and saves a picture of the two forms, answers the
    // message box with the folder choice, and cancels the forms so that nothing is copied or
    // imported.
    editor->ExecDialog = [&](QDialog& d) {
        d.show();
        Pump();
        if (auto* f = dynamic_cast<TCopyPresetsForm*>(&d)) {
            f->clbPresets->item(0)->setCheckState(Qt::Checked);
            f->clbPresets->item(2)->setCheckState(Qt::Checked);
            Pump();
            d.grab().save(QString("%1/copy_presets_form.png").arg(shots));
        } else if (auto* f = dynamic_cast<TfImportSoundFonts*>(&d)) {
            f->lbFiles->setCurrentRow(f->lbFiles->count() - 1);
            // A bank with one preset has no row 1, and item(1) would be null.
            if (f->clbPresets->count() > 1) f->clbPresets->item(1)->setCheckState(Qt::Checked);
            Pump();
            d.grab().save(QString("%1/import_sound_fonts_form.png").arg(shots));
        } else {
            return int(mrYesToAll);
        }
        return int(mrCancel);
    };
    editor->ActionNamed("CopyPastePresets1")->trigger();
    chosen = folder;
    editor->ActionNamed("ImportSoundFonts1")->trigger();
    // The command shows this window just while it exports, so a separate one is built here with a
    // sample text.
    TStopForm stop(editor.get());
    stop.StaticText1->setText(
        QString::fromStdString("Processing " + folder + "000-005-Honky-tonk.sf2"));
    stop.show();
    Pump();
    stop.grab().save(QString("%1/stop_form.png").arg(shots));
}

} // namespace
} // namespace tv
