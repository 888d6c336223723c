// The options' plug-in pages with the test plug-ins: folders added to one or both pages,
// refreshed and dropped, the instance popup, "Select all", the managing run and the grids'
// rows; with Debian's real plug-ins, a scanned folder's grid and its drop.
#include "options/ui/plugin_grid.h"
#include "options/ui/plugin_page.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/open_vst_dialog.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace tv {
namespace {

namespace fs = std::filesystem;

// TVT_DIR is a string set at build time, so "gain" gives the path TVT_DIR/tvt_gain.so. The library
// must have been built before these tests run.
std::string TestPlugin(const std::string& variant) {
    return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
}

// Takes the rows from top to bottom, so comparing the result with a vector checks texts, count and
// order at once; an empty list gives an empty vector.
std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

// Keeps the order of the records, so a comparison also checks the order in which the grid's rows
// stand. The expected names follow the installed file names: "gain" copied to Top.so is listed as
// Top.
std::vector<std::string> Names(const TVstRecordList& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r->Name);
    return names;
}

// SetUp gives every test a created host, an empty plug-in folder and empty settings, but no form.
// A test first installs libraries and writes settings, then calls Open, because the form reads the
// settings file there.
class PluginPages : public test::OptionsUiTest {
protected:
    void SetUp() override {
        // The host is shared by the whole process, so its FormCreate is paired with FormDestroy in
        // TearDown; the form is built and destroyed between the two.
        fVSTHost().FormCreate();
        fVSTHost().SetSampleRate(44100);
        fVSTHost().SetBlockSize(512);
        // Emptied first, so that a scan of root finds just what the test itself installs.
        fs::remove_all(root);
        fs::create_directories(root);
        // Opening the stream truncates the file, so no folder lines or plug-in keys carry over
        // from an earlier test.
        std::ofstream(save.IniFileName) << "";
        save.RegistryFileName = test::TempPath("registry.ini");
        save.ConfigFile = save.IniFileName;
    }
    void TearDown() override {
        // Must come before FormDestroy. As a member the form would otherwise live until the
        // fixture is destroyed, which is after TearDown, when the host has already been taken
        // down.
        form.reset();
        fVSTHost().FormDestroy();
    }

    // A test plug-in copied under the test's folder.
    std::string Install(const std::string& variant, const std::string& as) {
        // The name may hold subfolders: "mixed/deeper/Echo.so" makes root/mixed/deeper first,
        // since copy_file creates no folders.
        const fs::path target = fs::path(root) / as;
        fs::create_directories(target.parent_path());
        // Without overwrite_existing, copy_file throws when the target is already there.
        fs::copy_file(TestPlugin(variant), target, fs::copy_options::overwrite_existing);
        // Returned in the spelling that the tests compare with a record's FilePath and with the
        // keys of the settings file.
        return target.string();
    }
    // The dialog over the settings file as it is now; the folder dialog answers chosen.
    void Open() {
        // On a second Open the new form is built before the assignment destroys the old one. The
        // options are the same object for both forms, so only LoadSettings below brings them in
        // line with the file.
        form = std::make_unique<TSetupForm1>(options, load, save);
        // The hook reads chosen when it is called, not when it is set, so a test can choose the
        // folder after Open.
        form->pluginHooks.ChooseFolder = [this](const std::string& title,
                                                const std::string& start) {
            // Title and start folder are joined with a bar, so one string comparison checks both.
            folderDialogs.push_back(title + "|" + start);
            return chosen;
        };
        form->pluginHooks.VSTFolder = root + "/vst";
        // Loading comes before Populate, which fills the pages from what has been loaded.
        form->LoadSettings(nullptr);
        form->Populate();
    }
    TPluginPage& Effects() { return *form->VstEffectsPage; }
    TPluginPage& Instruments() { return *form->VstInstrumentsPage; }
    // Reads the file from disk at every call, so it shows what has really been saved and not what
    // the form holds in memory.
    std::vector<std::pair<std::string, std::string>> Section(std::string_view name) const {
        return MemIniFile(save.IniFileName).ReadSectionValues(name);
    }

    std::string root = test::TempPath("plugin-pages");
    ProgramOptions options;
    OptionsLoadContext load;
    OptionsSaveTarget save{.IniFileName = test::TempPath("Tonvale.ini")};
    test::ScriptedUi ui;
    std::unique_ptr<TSetupForm1> form;
    // The folder dialog's answer; an empty string stands for a cancelled dialog.
    std::string chosen;
    std::vector<std::string> folderDialogs;
};

// Adding a folder with subfolders: the line carries the mark, the key does not; Yes adds the
// line to the instruments page too and lists both kinds, No only the page's own kind.
TEST_F(PluginPages, AddFolderToOnePageOrBoth) {
    // Two effects, one of them a level deeper, and one instrument: the results then show both
    // whether subfolders were scanned and whether the kinds were kept apart.
    Install("gain", "mixed/Gain.so");
    Install("gain", "mixed/deeper/Echo.so");
    Install("synth", "mixed/Synth.so");
    struct Case {
        int answer;
        std::vector<std::string> effects, instruments, instrumentLines;
    } cases[] = {
        {mrNo, {"Echo", "Gain"}, {}, {}},
        {mrYes, {"Echo", "Gain"}, {"Synth"}, {root + "/mixed/**/..."}},
    };
    for (const Case& c : cases) {
        // The second case must not find the folder line and plug-in keys that the first one saved.
        std::ofstream(save.IniFileName) << "";
        Open();
        chosen = root + "/mixed";
        // Switched off on the instruments page alone, so that the check further down can tell
        // whether a Yes carries the effects page's setting over.
        Instruments().cbSubfolders->setChecked(false);
        ui.Answer({c.answer});
        // The click returns after the folder dialog, the question and the scan, so chosen and the
        // answer have to be in place before it.
        Effects().btnAddFolder->click();

        EXPECT_EQ(folderDialogs.back(), "Add VST effects folder|" + root + "/vst")
            << "nothing selected: the plug-in folder";
        EXPECT_EQ(ui.Texts().back(), "Do you want to add VST Instruments as well?");
        EXPECT_EQ(Lines(*Effects().lbFolders), std::vector<std::string>{root + "/mixed/**/..."});
        EXPECT_EQ(Section("VST Folders"),
                  (std::vector<std::pair<std::string, std::string>>{{root + "/mixed", "1"}}));
        // An assertion and not an expectation, because record 1 is read below and must exist.
        ASSERT_EQ(Names(form->VstEffects()), c.effects);
        EXPECT_EQ(Names(form->VstInsts()), c.instruments);
        EXPECT_EQ(Lines(*Instruments().lbFolders), c.instrumentLines);
        // Yes adds the line with its subfolder mark and ticks this box too; after No it is still
        // off, as set above.
        EXPECT_EQ(Instruments().cbSubfolders->isChecked(), c.answer == mrYes);
        // The last effect row is the selected one.
        EXPECT_EQ(Effects().grid->CurrentRecord(), 1);
        // The record's own flag has to agree with the grid's current row: row 1 of Echo, Gain is
        // Gain.
        EXPECT_TRUE(form->VstEffects()[1]->Selected);
        EXPECT_TRUE(Effects().btnRefresh->isEnabled());
        EXPECT_TRUE(Effects().btnDropFolder->isEnabled());

        // Loaded again, the key's value 1 shows the mark.
        Open();
        EXPECT_EQ(Lines(*Effects().lbFolders), std::vector<std::string>{root + "/mixed/**/..."});
    }
}

// An empty path from the dialog ends the command before the question, the scan and the saving.
TEST_F(PluginPages, CancelledFolderDialogChangesNothing) {
    Open();
    chosen.clear();
    Instruments().btnAddFolder->click();
    EXPECT_EQ(folderDialogs.size(), 1u);
    // Keeps the part before the bar, which is the title; the start folder is not checked here.
    EXPECT_EQ(folderDialogs[0].substr(0, folderDialogs[0].find('|')), "Add VST instruments folder");
    // Not even the question about the other kind may have come up.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Instruments().lbFolders->count(), 0);
    EXPECT_TRUE(Section("VSTI Folders").empty());
}

// Refresh of a line the other page already holds adds it there no second time; a folder that
// has gone scans nothing and still says "Done".
TEST_F(PluginPages, RefreshAddsTheLineToTheOtherPageOnce) {
    Install("synth", "inst/Synth.so");
    Install("gain", "inst/Gain.so");
    const std::string gone = root + "/gone";
    // Row 0 of the instruments page becomes inst and row 1 the missing folder. The effects page
    // already holds inst, which is what a second adding would duplicate.
    std::ofstream(save.IniFileName) << "[VSTI Folders]\n"
                                    << root << "/inst=0\n"
                                    << gone << "=1\n[VST Folders]\n"
                                    << root << "/inst=0\n";
    Open();
    // With no row selected there is no folder to act on, so both buttons are off until
    // setCurrentRow below.
    EXPECT_FALSE(Instruments().btnRefresh->isEnabled());
    EXPECT_FALSE(Instruments().btnDropFolder->isEnabled());
    Instruments().lbFolders->setCurrentRow(0);
    EXPECT_TRUE(Instruments().btnRefresh->isEnabled());
    ui.Answer({mrYes});
    Instruments().btnRefresh->click();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Do you want to add VST Effects as well?", "Done"}));
    EXPECT_EQ(Lines(*Effects().lbFolders), std::vector<std::string>{root + "/inst"});
    EXPECT_EQ(Section("VST Folders").size(), 1u);
    EXPECT_EQ(Names(form->VstInsts()), std::vector<std::string>{"Synth"});
    EXPECT_EQ(Names(form->VstEffects()), std::vector<std::string>{"Gain"});

    // Without this the "Done" of the first refresh would satisfy the check below even if the
    // second one said nothing.
    ui.shown.clear();
    Instruments().lbFolders->setCurrentRow(1);
    ui.Answer({mrNo});
    Instruments().btnRefresh->click();
    EXPECT_EQ(ui.Texts().back(), "Done");
    // Still 1: refreshing the missing folder leaves the Synth found by the first refresh in the
    // list.
    EXPECT_EQ(form->NumVSTInst(), 1);
    EXPECT_EQ(Lines(*Effects().lbFolders), std::vector<std::string>{root + "/inst"});
}

// Dropping a folder takes its plug-ins along, with subfolders also those below it; the
// instruments page ignores letter case in the folder's name.
TEST_F(PluginPages, DropFolderRemovesItsPlugins) {
    // The two paths are kept because they are also the keys under which the settings file lists
    // the plug-ins.
    const std::string top = Install("gain", "fx/Top.so");
    const std::string deep = Install("gain", "fx/sub/Deep.so");
    Install("gain", "other/Other.so");
    struct Case {
        bool subfolders;
        std::vector<std::string> left;
    } cases[] = {{false, {"Deep", "Other"}}, {true, {"Other"}}};
    for (const Case& c : cases) {
        std::ofstream(save.IniFileName) << "";
        Open();
        // Fills the registry directly, without a page or its questions, so all three effects are
        // listed while the folder lines are still to be set.
        form->VstRegistry().PopulateNew(root + "/**/...", true, nullptr, kScanEffects);
        ASSERT_EQ(form->NumVSTeffs(), 3);
        // The lines are put straight into the options, so ShowFolders has to bring them into the
        // list before a row can be selected. The folder to drop is row 1, after "other".
        options.VstFolders = {{root + "/other", 0}, MakeFolderLine(root + "/fx", c.subfolders)};
        Effects().ShowFolders();
        Effects().lbFolders->setCurrentRow(1);
        Effects().btnDropFolder->click();
        // Without subfolders Top goes and Deep stays, because it lies in fx/sub; with them both
        // go. Other is outside fx and stays in both cases.
        EXPECT_EQ(Names(form->VstEffects()), c.left) << c.subfolders;
        EXPECT_EQ(Section("VST Folders"),
                  (std::vector<std::pair<std::string, std::string>>{{root + "/other", "0"}}));
        const MemIniFile ini(save.IniFileName);
        EXPECT_FALSE(ini.ValueExists("VST effects 64", top));
        // Two names left means that Deep was kept, so its key must still be there; with one name
        // left the key must be gone.
        EXPECT_EQ(ini.ValueExists("VST effects 64", deep), c.left.size() == 2);
        // Off again after the drop, although the line for "other" is still in the list.
        EXPECT_FALSE(Effects().btnDropFolder->isEnabled());
    }

    // Instruments: a folder named in other letter case still matches.
    std::ofstream(save.IniFileName) << "[VSTI Folders]\n" << root << "/SYN=0\n";
    Install("synth", "syn/Synth.so");
    Open();
    // Scans by the folder's real name: on a file system that tells letter case apart, /SYN would
    // find nothing.
    form->VstRegistry().PopulateNew(root + "/syn", false, nullptr, kScanInstruments);
    ASSERT_EQ(form->NumVSTInst(), 1);
    Instruments().lbFolders->setCurrentRow(0);
    Instruments().btnDropFolder->click();
    EXPECT_EQ(form->NumVSTInst(), 0);
    EXPECT_TRUE(Section("VSTI Folders").empty());
}

// The menu offers a new instance first and then the open ones of the selected plug-in, numbered
// from 1. The item's data tells the choices apart: -1 for a new instance, otherwise the instance's
// number.
TEST_F(PluginPages, InstancePopupListsTheOpenInstances) {
    Install("synth", "inst/Synth.so");
    Open();
    form->VstRegistry().PopulateNew(root + "/inst", false, nullptr, kScanInstruments);
    ASSERT_EQ(form->NumVSTInst(), 1);
    // Each call opens one more instance of the same file, which gives the three numbered items
    // below.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(form->VstRegistry().GetVSTIByName(form->VstInsts()[0]->FilePath, true), nullptr);
    // The row has to be selected before the menu is built, since the menu is about the selected
    // instrument.
    form->SelectIntruRow(0);
    form->pmVSTIInstancePopup();
    std::vector<std::string> items;
    std::vector<int> tags;
    for (QAction* a : form->pmVSTIInstance->actions()) {
        // A separator has no text or number of its own to check, so "-" and 0 stand for it here.
        items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        tags.push_back(a->isSeparator() ? 0 : a->data().toInt());
    }
    EXPECT_EQ(items,
              (std::vector<std::string>{"New instance", "-", "Synth(1)", "Synth(2)", "Synth(3)"}));
    EXPECT_EQ(tags, (std::vector<int>{-1, 0, 1, 2, 3}));
}

// Ctrl+A on the focused grid marks every record of that page only; a click marks one again.
TEST_F(PluginPages, SelectAllMarksTheFocusedGrid) {
    Install("gain", "fx/A.so");
    Install("gain", "fx/B.so");
    Install("synth", "fx/S.so");
    Open();
    // One scan for both kinds: A and B go to the effects page, S to the instruments page.
    form->VstRegistry().PopulateNew(root + "/fx", false, nullptr, kScanBoth);
    form->show();
    for (TPluginPage* page : {&Effects(), &Instruments()}) {
        // A grid on a tab that is not in front cannot take the focus, so its page comes forward
        // first.
        form->PageControl1->setCurrentWidget(page == &Effects() ? form->VSTEffs : form->VSTInstr);
        page->grid->setFocus();
        // A widget has the keyboard focus only while its window is active, and activation arrives
        // through the event loop, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(page->grid->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const auto& r : page->Records())
            EXPECT_TRUE(r->Selected) << r->Name;
        // The view's selection is checked as well as the records' flags, as the two are stored
        // apart and could drift.
        EXPECT_EQ(page->grid->selectionModel()->selectedRows().size(),
                  qsizetype(page->Records().size()));
    }
    // A click on a row marks just that record.
    const QRect second = Effects().grid->visualRect(Effects().grid->model()->index(1, 0));
    // The loop above ended on the instruments page; the click needs the effects grid in front.
    form->PageControl1->setCurrentWidget(form->VSTEffs);
    // Item views take mouse events on their viewport, and visualRect is given in the viewport's
    // coordinates.
    QTest::mouseClick(Effects().grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(form->VstEffects()[0]->Selected);
    EXPECT_TRUE(form->VstEffects()[1]->Selected);
    EXPECT_EQ(form->VstRegistry().EffectRow, 1);
    form->hide();
}

// Managing: the instruments page, its header and "Assign to track" off (tag 1) while the
// dialog runs modally; afterwards tag 0 and the button on again.
TEST_F(PluginPages, ManageModeLocksTheAssignButtonWhileItRuns) {
    Install("synth", "inst/Synth.so");
    Open();
    form->VstRegistry().PopulateNew(root + "/inst", false, nullptr, kScanInstruments);
    // Shows that the lambda ran at all; if it did not, its expectations would be missing without a
    // failure.
    bool ran = false;
    // Queued before the dialog starts: the timer fires in the modal loop, the one moment when the
    // managing state can be seen. Its reject ends that loop, without which the call below would
    // not return.
    QTimer::singleShot(0, form.get(), [&] {
        ran = true;
        EXPECT_TRUE(form->isModal());
        EXPECT_EQ(form->PageControl1->currentWidget(), form->VSTInstr);
        EXPECT_EQ(form->Panel1Txt->text(), "Manage VST Intruments and folders");
        EXPECT_EQ(form->btnAssignVSTiTag, 1);
        EXPECT_FALSE(form->btnAssignVSTi->isEnabled());
        form->reject();
    });
    form->ManageVSTinstruments();
    EXPECT_TRUE(ran);
    EXPECT_EQ(form->btnAssignVSTiTag, 0);
    EXPECT_TRUE(form->btnAssignVSTi->isEnabled());
}

// Button states follow the lists and the play state when the dialog shows.
TEST_F(PluginPages, ButtonStatesAtShow) {
    Install("synth", "inst/Synth.so");
    Open();
    bool playing = false;
    // Captures playing by reference, so changing the variable is enough for the next show.
    form->hooks.Playing = [&] { return playing; };
    // Shows the form anew because the states are worked out at show. One character per button, x
    // for enabled, in the order add to chain, remove effect, assign, remove instrument: "..xx"
    // means that only the two instrument buttons are on.
    auto states = [&] {
        form->show();
        std::string s;
        for (QPushButton* b : {form->btnAddToChain, Effects().btnRemove, form->btnAssignVSTi,
                               Instruments().btnRemove})
            s += b->isEnabled() ? 'x' : '.';
        form->hide();
        return s;
    };
    EXPECT_EQ(states(), "....");
    form->VstRegistry().PopulateNew(root + "/inst", false, nullptr, kScanInstruments);
    EXPECT_EQ(states(), "..xx");
    playing = true;
    // Playing blocks the assigning but not the removing of an instrument.
    EXPECT_EQ(states(), "...x");
    playing = false;
    form->EnableSome(false); // a render started
    EXPECT_FALSE(form->btnAssignVSTi->isEnabled());
    form->EnableSome(true);
    EXPECT_TRUE(form->btnAssignVSTi->isEnabled());
}

// "Add file" on each page: the open dialog starts in the plug-in folder, takes a library of
// the page's kind and lists it with its row selected; a cancelled dialog adds nothing.
TEST_F(PluginPages, AddFileListsTheChosenLibrary) {
    // Both libraries lie in the folder that Open gives as the plug-in folder, where the open
    // dialog starts.
    const std::string gain = Install("gain", "vst/Gain.so");
    const std::string synth = Install("synth", "vst/Synth.so");
    struct Case {
        bool instruments;
        std::string library; // empty: the dialog is cancelled
        std::vector<std::string> effects, instrumentNames;
    } cases[] = {
        {false, gain, {"Gain"}, {}},
        {true, synth, {}, {"Synth"}},
        {true, "", {}, {}},
    };
    for (const Case& c : cases) {
        std::ofstream(save.IniFileName) << "";
        Open();
        form->show();
        TPluginPage& page = c.instruments ? Instruments() : Effects();
        form->PageControl1->setCurrentWidget(c.instruments ? form->VSTInstr : form->VSTEffs);
        ASSERT_TRUE(page.btnAddSingle->isVisible());
        bool shown = false;
        // The click on "Add file" blocks until the dialog closes, so everything done inside the
        // dialog is queued before it.
        QTimer::singleShot(0, form.get(), [&] {
            auto* dialog = qobject_cast<TfOpenVSTDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->isVisible();
            if (c.library.empty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // The list loads while events run, so qWait both waits and lets it go on; 500 rounds
            // of 10 ms give up after about 5 s.
            for (int i = 0; i < 500 && !dialog->ListLoaded(); ++i)
                QTest::qWait(10);
            dialog->CheckFile(c.library);
            ASSERT_TRUE(dialog->btnOpenSave->isEnabled());
            QTest::mouseClick(dialog->btnOpenSave, Qt::LeftButton);
        });
        QTest::mouseClick(page.btnAddSingle, Qt::LeftButton);

        EXPECT_TRUE(shown);
        EXPECT_EQ(Names(form->VstEffects()), c.effects);
        EXPECT_EQ(Names(form->VstInsts()), c.instrumentNames);
        if (!c.library.empty()) {
            EXPECT_EQ(page.Records()[0]->FilePath, c.library);
            EXPECT_EQ(page.grid->CurrentRecord(), 0);
        }
        // Destroys the visible form now; the next Open would otherwise build its form while this
        // one still exists.
        form.reset();
    }
}

// The cell texts come from a free function and need no form; the headers belong to the grid's
// model, so the form is opened just for them.
TEST_F(PluginPages, GridShowsTheRecordsColumns) {
    // The UID is longer than the four characters the grid shows: "ABCDEF" must come out as "ABCD".
    // The bit width stands last in the record but in column 3 of the grid.
    TVstRecord record{"Reverb", "ABCDEF", "7", "Room", "Acme", "/vst/Reverb.so", T64BIT};
    const char* expected[] = {"Reverb", "ABCD", "7", "64", "Room", "Acme", "/vst/Reverb.so"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(PluginCellText(record, c).toStdString(), expected[c]);
    record.DLLType = T32BIT;
    EXPECT_EQ(PluginCellText(record, 3), "32");
    Open();
    const char* headers[] = {"Name (File)",   "UID",    "Version", "CPU",
                             "Internal Name", "Vendor", "Path"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(Effects().grid->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
}

// Debian's plug-ins: the folder lists every one with its vendor, version and "64"; dropping
// the folder removes them and their settings keys.
TEST_F(PluginPages, RealPluginsFolderScannedAndDropped) {
    if (!FileExists(std::string(DPF_DIR) + "/Kars-vst.so"))
        GTEST_SKIP() << "dpf-plugins-vst is missing (scripts/setup)";
    // The package's libraries only, linked into a folder of their own.
    const fs::path dpf = fs::path(root) / "dpf";
    // Links instead of copies; the name filter keeps other files of the package's folder out of
    // the scan.
    fs::create_directories(dpf);
    for (const auto& entry : fs::directory_iterator(DPF_DIR))
        if (entry.path().filename().string().ends_with("-vst.so"))
            fs::create_symlink(entry.path(), dpf / entry.path().filename());
    Open();
    chosen = dpf.string();
    Effects().cbSubfolders->setChecked(false);
    ui.Answer({mrYes});
    Effects().btnAddFolder->click();
    ASSERT_GT(form->NumVSTeffs(), 3);
    for (const auto& r : form->VstEffects()) {
        EXPECT_FALSE(r->Vendor.empty()) << r->Name;
        EXPECT_FALSE(r->Version.empty()) << r->Name;
        EXPECT_EQ(PluginCellText(*r, 3), "64") << r->Name;
        EXPECT_TRUE(MemIniFile(save.IniFileName).ValueExists("VST effects 64", r->FilePath));
    }
    // Pictures of both pages are saved just when the variable names a folder; without it the test
    // goes straight on to the drop.
    if (const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR")) {
        form->resize(1000, 640);
        form->show();
        for (QWidget* page : {form->VSTEffs, form->VSTInstr}) {
            form->PageControl1->setCurrentWidget(page);
            QTest::qWait(100);
            form->grab().save(QString(folder) + "/options-" + page->objectName() + ".png");
        }
        form->hide();
    }
    // The paths are copied before the drop, because the records they come from leave the list with
    // it.
    const std::vector<std::string> paths = [&] {
        std::vector<std::string> p;
        for (const auto& r : form->VstEffects())
            p.push_back(r->FilePath);
        return p;
    }();
    Effects().lbFolders->setCurrentRow(0);
    Effects().btnDropFolder->click();
    EXPECT_EQ(form->NumVSTeffs(), 0);
    const MemIniFile ini(save.IniFileName);
    for (const std::string& path : paths)
        EXPECT_FALSE(ini.ValueExists("VST effects 64", path)) << path;
    EXPECT_TRUE(ini.ReadSectionValues("VST Folders").empty());
}

} // namespace
} // namespace tv
