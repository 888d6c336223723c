/*
 * Drives the files and folders page of the setup form with mouse clicks and checks the result in
 * the widgets, the ini files and the folders on disk. A test first adjusts the load data or writes
 * files, then calls Create, which builds the form from that data, so later changes to the paths
 * come too late for the widgets. Hooks replace the restart, the folder dialog and the SoundFont
 * chooser with counters and prepared answers, while ui answers the message boxes and open dialogs.
 * Answers have to be queued before the click that needs them, because the dialog is over when the
 * click returns.
 */
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/text_files.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::WriteText;

class FilesFoldersPageTest : public test::OptionsUiTest {
protected:
    void SetUp() override {
        SettingsFileCopies& c = load.SettingsFiles;
        // The folder paths end in a slash because file names are appended by plain concatenation.
        c.AppFolder = test::TempPath("app/");
        c.DataFolder = test::TempPath("data/");
        c.AppDataIni = c.DataFolder + kIniBaseName;
        c.LocalIni = c.AppFolder + kIniBaseName;
        // The file in the data folder is the one in use, so its radio button starts checked.
        c.IniFileName = c.AppDataIni;
        c.LocalIniUsable = true;
        fs::create_directories(c.AppFolder);
        WriteText(c.AppDataIni, "[Options]\nExternal MIDI Editor=\n");
        load.ArrPath = test::TempPath("arr/");
        load.DataPath = test::TempPath("temp/");
        load.AudioFilesPath = test::TempPath("audio/");
        fs::create_directories(load.ArrPath);
        // The form saves to the file it was loaded from, and Key() reads that same file.
        save.IniFileName = c.IniFileName;
        save.RegistryFileName = test::TempPath("registry.ini");
        WriteText(save.RegistryFileName, "");
    }
    // A planned write failure that a test did not use up would otherwise hit the next test.
    void TearDown() override { FailNextFileWrites(0); }
    // Builds and shows the form in a fixed order: hooks first, then HooksInstalled, then
    // FormCreate with the ini file. A test may call it again for a second run of the program,
    // after resetting form.
    FilesFoldersPage& Create() {
        form = std::make_unique<TSetupForm1>(options, load, save);
        FilesFoldersPage& page = *form->tabFilesFolders;
        // With "/tmp/" as a second root, a path below /tmp can be matched to something longer than
        // "/".
        page.hooks.MountRoots = [] { return std::vector<std::string>{"/", "/tmp/"}; };
        // Notes whether the backup existed at the moment of the restart, which proves the order of
        // the two steps and not just that both happened.
        page.hooks.Restart = [this] {
            ++restarts;
            restartSawBackup = FileExists(load.SettingsFiles.DataFolder + kIniBackupName);
            return true;
        };
        page.hooks.ArrFolderChanged = [this] { ++arrFolderChanges; };
        // Changes what DefSf2FileName returns, so the field shows the new name only if the page
        // asks again afterwards.
        page.hooks.DefaultSoundFont = [this] { defSf2 = "/sf/new.sf2"; };
        page.hooks.DefSf2FileName = [this] { return defSf2; };
        page.hooks.Overrides = [this] { ++overrides; };
        // Hands out the queued folders from the front and logs each request as "title|start
        // folder". With the queue empty it returns an empty string.
        page.hooks.ChooseFolder = [this](const std::string& title, const std::string& start) {
            folderDialogs.push_back(title + "|" + start);
            if (folders.empty()) return std::string();
            const std::string chosen = folders.front();
            folders.erase(folders.begin());
            return chosen;
        };
        page.HooksInstalled();
        MemIniFile ini(save.IniFileName);
        form->FormCreate(ini);
        // Widgets on a tab that is not current are not visible, and Click insists on visible
        // buttons.
        form->PageControl1->setCurrentWidget(&page);
        form->show();
        return page;
    }
    // A failed ASSERT leaves just this helper, not the calling test; the object name in the
    // message tells which button was meant.
    static void Click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens the ini file anew on each call, so it reports what is on disk and not what the form
    // holds in memory.
    std::string Key(const char* section, const char* key) const {
        return MemIniFile(save.IniFileName).ReadString(section, key, "<none>");
    }

    // Members are destroyed in reverse order, so these three, declared ahead of form, outlive the
    // form built from them.
    ProgramOptions options;
    OptionsLoadContext load;
    OptionsSaveTarget save;
    std::unique_ptr<TSetupForm1> form;
    test::ScriptedUi ui;
    std::string defSf2 = "/sf/old.sf2";
    // The folder dialog's answers, in order, and what it was asked.
    std::vector<std::string> folders, folderDialogs;
    int restarts = 0, arrFolderChanges = 0, overrides = 0;
    bool restartSawBackup = false;
};

TEST_F(FilesFoldersPageTest, ShowsEveryGroupAndItsCaptions) {
    FilesFoldersPage& page = Create();
    const std::pair<QGroupBox*, const char*> groups[] = {
        {page.gbAppDataFolder, "Tonvale2's configuration settings file"},
        {page.gbArrFolder, "Folder for arrangement files"},
        {page.gbDefSf2, "Default SoundFont file"},
        {page.gbMidiEditor, "External MIDI editor"},
        {page.gbTempDataFolder,
         "Folder for application data (e.g. audio files and temporary files)"},
        {page.GroupBox2, "Folder for converted audio files"}};
    for (const auto& [group, caption] : groups) {
        EXPECT_TRUE(group->isVisible()) << caption;
        EXPECT_EQ(group->title().toStdString(), caption);
    }
    // Qt takes a single & in a button text as a shortcut mark, so a visible one is stored doubled.
    EXPECT_EQ(page.btnDefOverrides->text(), "Define Banks, Folders and && Overrides");
    EXPECT_EQ(page.rbAppDataIni->text().toStdString(), load.SettingsFiles.AppDataIni);
    EXPECT_EQ(page.rbLocalIni->text().toStdString(), load.SettingsFiles.AppFolder + kIniBaseName);
    EXPECT_TRUE(page.rbAppDataIni->isChecked());
    EXPECT_TRUE(page.btnResetAll->isVisible() && page.btnResetAll->isEnabled());
    EXPECT_FALSE(page.btnRestoreAll->isEnabled()); // no backup yet
    EXPECT_EQ(page.edDefSf2File->text(), "/sf/old.sf2");
    EXPECT_EQ(page.edArrPath->text().toStdString(), load.ArrPath);

    // "Relative to disk drive" marks the mount root of the field's path.
    QTest::mouseClick(page.cbRelativeArrpath, Qt::LeftButton, {},
                      QPoint(4, page.cbRelativeArrpath->height() / 2));
    // substr(4) cuts off "/tmp": "/tmp/x/arr/" becomes "[/tmp]/x/arr/". This needs the test's
    // temporary folder to lie below /tmp.
    EXPECT_EQ(page.edArrPath->text().toStdString(), "[/tmp]" + load.ArrPath.substr(4));
    EXPECT_TRUE(options.RelativeArrPath);

    // The default SoundFont's "Select", a double click on its field and the override button.
    Click(page.btnSetDefSf2);
    EXPECT_EQ(page.edDefSf2File->text(), "/sf/new.sf2");
    Click(page.btnDefOverrides);
    EXPECT_EQ(overrides, 1);
}

TEST_F(FilesFoldersPageTest, ProgramFolderNotWritable) {
    load.SettingsFiles.LocalIniUsable = false;
    load.SettingsFiles.LocalIni.clear();
    FilesFoldersPage& page = Create();
    EXPECT_FALSE(page.rbLocalIni->isEnabled());
    EXPECT_TRUE(page.rbLocalIni->text().isEmpty());
    EXPECT_FALSE(page.btnCopyAppDataToLocal->isEnabled());
    EXPECT_FALSE(page.btnCopyLocalToAppData->isEnabled());
    Click(form->btnOK);
    // The registry is played by an ini file here, with the registry path as its section name.
    EXPECT_EQ(MemIniFile(save.RegistryFileName).ReadString("Software\\Tonvale", "Config file", ""),
              load.SettingsFiles.AppDataIni);
}

TEST_F(FilesFoldersPageTest, CopiesAndTheRadioChoiceSaved) {
    FilesFoldersPage& page = Create();
    Click(page.btnCopyAppDataToLocal);
    EXPECT_EQ(ui.Texts().back(),
              "Successfully copied Tonvale.ini to the folder " + load.SettingsFiles.AppFolder);
    EXPECT_EQ(ReadText(load.SettingsFiles.LocalIni), ReadText(load.SettingsFiles.AppDataIni));
    Click(page.rbLocalIni);
    Click(form->btnOK);
    EXPECT_EQ(MemIniFile(save.RegistryFileName).ReadString("Software\\Tonvale", "Config file", ""),
              load.SettingsFiles.LocalIni);

    // A copy the disk refuses: the failure text, the target's controls disabled for the run.
    form->show();
    // One write fails, and the copy below uses it up; the second failed copy further down has a
    // different cause.
    FailNextFileWrites(1);
    Click(page.btnCopyLocalToAppData);
    EXPECT_EQ(ui.Texts().back(),
              "Failed to copy Tonvale.ini to the folder " + load.SettingsFiles.DataFolder);
    EXPECT_FALSE(page.btnCopyLocalToAppData->isEnabled());
    EXPECT_FALSE(page.rbAppDataIni->isEnabled());
    // Showing the form again must not enable the controls that the failed copy disabled.
    form->hide();
    form->show();
    EXPECT_FALSE(page.btnCopyLocalToAppData->isEnabled());

    // The first copy is forgotten now, so copying from it fails as well.
    Click(page.btnCopyAppDataToLocal);
    EXPECT_EQ(ui.Texts().back(),
              "Failed to copy Tonvale.ini to the folder " + load.SettingsFiles.AppFolder);
    EXPECT_FALSE(page.btnCopyAppDataToLocal->isEnabled());
    EXPECT_FALSE(page.rbLocalIni->isEnabled());
}

TEST_F(FilesFoldersPageTest, ResetRenamesAndRestartsRestoreCopiesBack) {
    FilesFoldersPage& page = Create();
    const std::string ini = load.SettingsFiles.AppDataIni;
    const std::string backup = load.SettingsFiles.DataFolder + kIniBackupName;
    const std::string before = ReadText(ini);
    ui.Answer({mrCancel});
    Click(page.btnResetAll);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(ReadText(ini), before);
    // 73 is the length of the expected beginning; the rest of the message is left open.
    EXPECT_EQ(ui.shown.back().text.substr(0, 73),
              "This function will try to rename the Tonvale2 Configuration Settings file");

    ui.Answer({mrOk});
    Click(page.btnResetAll);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(restartSawBackup);
    // Reset renames the file, so the old name is gone and the backup holds the former text.
    EXPECT_FALSE(FileExists(ini));
    EXPECT_EQ(ReadText(backup), before);

    // The next run wrote defaults; its dialog offers Restore.
    WriteText(ini, "[Options]\nDefaults=1\n");
    // Assigning a new form would delete the old one only after the new one is built. The reset
    // keeps the two runs apart, and page must not be used from here on.
    form.reset();
    FilesFoldersPage& next = Create();
    ui.Answer({mrOk});
    Click(next.btnRestoreAll);
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(ReadText(ini), before);
    // Restoring copies the backup and leaves it in place, so the next restore below can use it
    // again.
    EXPECT_EQ(ReadText(backup), before);

    // A restore that cannot write keeps the file and tells the user.
    WriteText(ini, "[Options]\nDefaults=1\n");
    // Set after the ini file was prepared, so that the restore's write is the one to fail.
    FailNextFileWrites(1);
    ui.Answer({mrOk});
    Click(next.btnRestoreAll);
    // The count stays at 2: a failed restore must not restart the program.
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(ReadText(ini), "[Options]\nDefaults=1\n");
    EXPECT_EQ(ui.Texts().back(), "Could not create the Configuration Settings file.");
}

TEST_F(FilesFoldersPageTest, ArrangementFolderMovesAndWritesTheKey) {
    FilesFoldersPage& page = Create();
    WriteText(load.ArrPath + "one.t2arr", "1");
    WriteText(load.ArrPath + "deep/two.t2arr", "2");
    // No slash at the end on purpose: the page has to add it, as the checks for next + "/" show.
    const std::string next = test::TempPath("next");
    fs::create_directories(next);

    // The same folder again: no question, nothing written.
    folders = {load.ArrPath};
    QTest::mouseDClick(page.edArrPath, Qt::LeftButton);
    EXPECT_EQ(folderDialogs.back(), "Folder for arrangement files|" + load.ArrPath);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Key("Files", "TvArr folder"), "<none>");

    folders = {next};
    ui.Answer({mrYes});
    Click(page.btnSelArrPath);
    ASSERT_EQ(ui.Texts(),
              std::vector<std::string>{"Move all arrangements from the previous folder?"});
    EXPECT_EQ(ReadText(next + "/one.t2arr"), "1");
    // The file came from the subfolder "deep" but lands directly in the new folder.
    EXPECT_EQ(ReadText(next + "/two.t2arr"), "2");
    EXPECT_EQ(Key("Files", "TvArr folder"), next + "/");
    EXPECT_EQ(options.ArrPath, next + "/");
    EXPECT_EQ(page.edArrPath->text().toStdString(), next + "/");
    // Two folders were chosen so far, but the first was the current one and did not count as a
    // change.
    EXPECT_EQ(arrFolderChanges, 1);

    // The previous folder deleted meanwhile: taken without the question.
    fs::remove_all(next);
    const std::string third = test::TempPath("third/");
    fs::create_directories(third);
    folders = {third};
    Click(page.btnSelArrPath);
    // Still the one question from the first move.
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(Key("Files", "TvArr folder"), third);
    // Cancel keeps the folder: it was written at once.
    Click(form->btnCancel);
    EXPECT_EQ(options.ArrPath, third);
}

TEST_F(FilesFoldersPageTest, OtherChoosersWriteTheirKeys) {
    FilesFoldersPage& page = Create();
    const std::string temp = test::TempPath("newtemp"), audio = test::TempPath("newaudio");
    const std::string editor = test::TempPath("bin/editor"), text = test::TempPath("bin/notes");
    WriteText(editor, "#!/bin/sh\n");
    // The execute permission is what sets the editor apart from the notes file, which is refused.
    fs::permissions(editor, fs::perms::owner_exec, fs::perm_options::add);
    WriteText(text, "notes");
    // Both queues follow the order of the clicks: temp goes to the first folder button and audio
    // to the second, while the notes file answers the first editor dialog and the real editor the
    // second.
    folders = {temp, audio};
    ui.Choose({text, editor});
    Click(page.btnTempDataFolder);
    Click(page.btnAudioFilesFolder);
    Click(page.btnSetMidiEditor);
    EXPECT_EQ(Key("Options", "External MIDI Editor"), ""); // not a program: not taken
    QTest::mouseDClick(page.edMidiEditor, Qt::LeftButton);
    EXPECT_EQ(Key("Files", "Temp folder"), temp + "/");
    EXPECT_EQ(Key("Files", "AudioFilesPath"), audio + "/");
    EXPECT_EQ(Key("Options", "External MIDI Editor"), editor);
    EXPECT_EQ(page.edMidiEditor->text().toStdString(), editor);
    EXPECT_EQ(page.edDataPath->text().toStdString(), temp + "/");
    EXPECT_EQ(page.edAudioPath->text().toStdString(), audio + "/");
    // Each dialog starts in the folder that was set before the click.
    EXPECT_EQ(folderDialogs,
              (std::vector<std::string>{"Folder for temporary data|" + load.DataPath,
                                        "Folder for application data|" + load.AudioFilesPath}));
    ASSERT_EQ(ui.openDialogs.size(), 2u);
    EXPECT_EQ(ui.openDialogs[0], "External MIDI Editor|Executable files (*)|*|/usr/bin/");
}

TEST_F(FilesFoldersPageTest, Screenshot) {
    const char* file = std::getenv("TONVALE_SCREENSHOT");
    if (!file) GTEST_SKIP() << "TONVALE_SCREENSHOT not set";
    // The backup has to exist before the form is made, so that the picture shows Restore enabled.
    WriteText(load.SettingsFiles.DataFolder + kIniBackupName, "[Options]\n");
    Create();
    form->resize(980, 640);
    // Runs the event loop for a moment so that the new size is laid out and painted before the
    // grab.
    QTest::qWait(50);
    EXPECT_TRUE(form->grab().save(file));
}

} // namespace
} // namespace tv
