/*
 * Checks the handling of the settings file's two copies, its backup and restore, the move of
 * arrangement files to another folder, and the small path helpers around them. The tests work on
 * real files in temporary folders and judge a call by its result and by reading the files back.
 * Copies sets up the two settings folders, and the copy functions update its paths and flags, so
 * later steps of a test depend on earlier ones. FailNextFileWrites(1) is set directly before the
 * call that is to be refused.
 */
#include "options/files_folders.h"
#include "platform/file_util.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::WriteText;

// A program folder and a data folder, each with a settings file of its own.
struct Copies {
    std::string root = test::TempPath("ff/");
    SettingsFileCopies c;
    // Only the data folder's file is written and it is the one in use; LocalIni is a name in an
    // empty folder until a test fills it. Folder paths end in a slash because file names are
    // appended directly.
    Copies() {
        c.AppFolder = root + "app/";
        c.DataFolder = root + "data/";
        c.AppDataIni = c.DataFolder + kIniBaseName;
        c.LocalIni = c.AppFolder + kIniBaseName;
        c.IniFileName = c.AppDataIni;
        c.LocalIniUsable = true;
        WriteText(c.AppDataIni, "[Options]\nFrom=data\n");
        fs::create_directories(c.AppFolder);
    }
};

TEST(FilesFoldersRadios, FollowTheUsableCopyAndTheFileInUse) {
    // The first three flags set up the case, the others are the expected state of the radios.
    // localCaption tells whether the program-folder caption is the full path or empty.
    struct Case {
        const char* name;
        bool usable, localInUse, localExists;
        bool localEnabled, localChecked, copyToLocal, copyToAppData;
        bool localCaption;
    };
    const Case cases[] = {
        {"program folder not writable", false, false, false, false, false, false, false, false},
        {"writable, data copy in use", true, false, false, true, false, true, false, true},
        {"writable, program copy in use", true, true, true, true, true, true, true, true},
        {"not writable, program copy exists", false, false, true, false, false, false, true, false},
    };
    for (const Case& k : cases) {
        Copies f;
        f.c.LocalIniUsable = k.usable;
        // With no writable folder and no file there, the program-folder copy has no name at all.
        // The last case keeps the name of a file it cannot write: that copy cannot be chosen, but
        // can still be copied to the data folder.
        if (!k.usable && !k.localExists) f.c.LocalIni.clear();
        if (k.localExists) WriteText(f.c.LocalIni, "[Options]\n");
        if (k.localInUse) f.c.IniFileName = f.c.LocalIni;
        const SettingsFileRadios r = SettingsFileRadiosAtShow(f.c);
        SCOPED_TRACE(k.name);
        EXPECT_EQ(r.AppDataCaption, f.c.AppDataIni);
        EXPECT_EQ(r.LocalEnabled, k.localEnabled);
        EXPECT_EQ(r.LocalChecked, k.localChecked);
        EXPECT_EQ(r.CopyToLocalEnabled, k.copyToLocal);
        EXPECT_EQ(r.CopyToAppDataEnabled, k.copyToAppData);
        EXPECT_EQ(r.LocalCaption, k.localCaption ? f.c.AppFolder + kIniBaseName : "");
        // Save names the data copy whenever the program-folder copy is not checked.
        EXPECT_EQ(ConfigFileForNextStart(f.c, r.LocalChecked),
                  k.localChecked ? f.c.LocalIni : f.c.AppDataIni);
    }
}

TEST(FilesFoldersCopies, SucceedOrForgetTheTargetKeepingItsFile) {
    Copies f;
    ASSERT_TRUE(CopyAppDataToLocal(f.c));
    EXPECT_EQ(ReadText(f.c.LocalIni), "[Options]\nFrom=data\n");
    EXPECT_TRUE(f.c.LocalIniUsable);

    // A refused write: the old program-folder file stays whole, the copy is forgotten.
    WriteText(f.c.LocalIni, "[Options]\nFrom=local\n");
    // The path is saved first, because the refused copy clears LocalIni and the file must still be
    // read afterwards.
    const std::string local = f.c.LocalIni;
    FailNextFileWrites(1);
    EXPECT_FALSE(CopyAppDataToLocal(f.c));
    EXPECT_EQ(ReadText(local), "[Options]\nFrom=local\n");
    EXPECT_TRUE(f.c.LocalIni.empty());
    EXPECT_FALSE(f.c.LocalIniUsable);
    // Without a program-folder copy nothing is copied back.
    EXPECT_FALSE(CopyLocalToAppData(f.c));
    EXPECT_EQ(ReadText(f.c.AppDataIni), "[Options]\nFrom=data\n");

    Copies g;
    WriteText(g.c.LocalIni, "[Options]\nFrom=local\n");
    g.c.AppDataIni.clear(); // unusable at start: the data folder's name is taken
    ASSERT_TRUE(CopyLocalToAppData(g.c));
    // The successful copy also fills in the name that was missing, built from DataFolder.
    EXPECT_EQ(g.c.AppDataIni, g.c.DataFolder + kIniBaseName);
    EXPECT_EQ(ReadText(g.c.AppDataIni), "[Options]\nFrom=local\n");
    WriteText(g.c.LocalIni, "[Options]\nFrom=local2\n");
    FailNextFileWrites(1);
    EXPECT_FALSE(CopyLocalToAppData(g.c));
    // The failure cleared AppDataIni, so the file is reached through the folder. It still holds
    // the first copy, not "local2".
    EXPECT_EQ(ReadText(g.c.DataFolder + kIniBaseName), "[Options]\nFrom=local\n");
    EXPECT_TRUE(g.c.AppDataIni.empty());
}

TEST(FilesFoldersReset, BackupReplacesTheOldOneAndRestoreKeepsIt) {
    Copies f;
    const std::string ini = f.c.AppDataIni;
    const std::string backup = f.c.DataFolder + kIniBackupName;
    WriteText(backup, "old backup");
    // The backup takes the settings file away from its place, so the next start finds none, and
    // the older backup's content is gone.
    ASSERT_TRUE(BackUpSettingsFile(ini));
    EXPECT_FALSE(FileExists(ini));
    EXPECT_EQ(ReadText(backup), "[Options]\nFrom=data\n");

    // The new run wrote defaults; Restore brings the backup back and keeps it.
    WriteText(ini, "[Options]\nFrom=defaults\n");
    EXPECT_EQ(RestoreSettingsFile(ini, f.c.DataFolder), RestoreOutcome::Restored);
    EXPECT_EQ(ReadText(ini), "[Options]\nFrom=data\n");
    EXPECT_EQ(ReadText(backup), "[Options]\nFrom=data\n");

    // A failed copy leaves the settings file byte for byte as it was.
    WriteText(ini, "[Options]\nFrom=defaults\n");
    FailNextFileWrites(1);
    EXPECT_EQ(RestoreSettingsFile(ini, f.c.DataFolder), RestoreOutcome::Failed);
    EXPECT_EQ(ReadText(ini), "[Options]\nFrom=defaults\n");

    // A failed rename leaves the settings file where it is.
    FailNextFileWrites(1);
    // Both halves matter: the call reports the failure, and the defaults can still be read under
    // the old name.
    EXPECT_FALSE(BackUpSettingsFile(ini));
    EXPECT_EQ(ReadText(ini), "[Options]\nFrom=defaults\n");
}

TEST(FilesFoldersReset, RestoreFindsTheBackupOfTheDataFolderOrNothing) {
    Copies f;
    // The file in use is gone: the data folder's backup is restored there.
    const std::string gone = f.c.AppFolder + kIniBaseName;
    // Neither folder holds a backup yet, which is reported as NoBackup and not as Failed.
    EXPECT_EQ(RestoreSettingsFile(gone, f.c.DataFolder), RestoreOutcome::NoBackup);
    WriteText(f.c.DataFolder + kIniBackupName, "[Options]\nFrom=backup\n");
    EXPECT_EQ(RestoreSettingsFile(gone, f.c.DataFolder), RestoreOutcome::Restored);
    // The restored file goes beside the backup that was found, in the data folder; the name passed
    // in is not created.
    EXPECT_EQ(ReadText(f.c.AppDataIni), "[Options]\nFrom=backup\n");
    EXPECT_FALSE(FileExists(gone));
}

// Another INI reader finds every key of the copied and the restored file.
TEST(FilesFoldersCopies, PythonConfigParserReadsCopiesAndRestore) {
    Copies f;
    // Keys with spaces and values with slashes, in two sections, so that a lost section or a cut
    // key would show.
    WriteText(f.c.AppDataIni, "[Options]\nExternal MIDI Editor=/usr/bin/editor\n"
                              "[Files]\nTvArr folder=/media/usb/Arr/\nTemp folder=/tmp/\n");
    // Runs the script on a file and returns its listing, one section|key=value line for each key.
    // EXPECT is used because ASSERT cannot return from a function that yields a value. The quotes
    // keep paths with spaces in one piece for the shell.
    auto keys = [](const std::string& file) {
        const std::string out = file + ".keys";
        const std::string command = "python3 " +
                                    test::SourcePath("tests/options/list_ini_keys.py") + " '" +
                                    file + "' > '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
        return ReadText(out);
    };
    const std::string expected = "Options|External MIDI Editor=/usr/bin/editor\n"
                                 "Files|TvArr folder=/media/usb/Arr/\nFiles|Temp folder=/tmp/\n";
    // The source is checked first; a later difference then comes from the copy and not from the
    // reader.
    ASSERT_EQ(keys(f.c.AppDataIni), expected);
    ASSERT_TRUE(CopyAppDataToLocal(f.c));
    EXPECT_EQ(keys(f.c.LocalIni), expected);
    ASSERT_TRUE(BackUpSettingsFile(f.c.AppDataIni));
    // Leaves a file without keys, so what is found after the restore must come from the backup.
    WriteText(f.c.AppDataIni, "[Options]\n");
    ASSERT_EQ(RestoreSettingsFile(f.c.AppDataIni, f.c.DataFolder), RestoreOutcome::Restored);
    EXPECT_EQ(keys(f.c.AppDataIni), expected);
}

TEST(FilesFoldersMove, ArrangementsLandFlatWithoutReplacingAny) {
    const std::string old = test::TempPath("old/");
    const std::string now = test::TempPath("new/");
    WriteText(old + "a.t2arr", "a");
    WriteText(old + "sub/b.t2arr", "b");
    WriteText(old + "sub/deeper/c.T2ARR", "c");
    WriteText(old + "sub/a.t2arr", "second a");
    WriteText(old + "song.mid", "midi");
    WriteText(now + "c.T2ARR", "already there");
    // Two of the four arrangements move. The a in sub/ loses its name to the a above it, c meets a
    // file already in the target, and song.mid is no arrangement.
    EXPECT_EQ(MoveArrangements(old, now), 2);
    EXPECT_EQ(ReadText(now + "a.t2arr"), "a");
    EXPECT_EQ(ReadText(now + "b.t2arr"), "b");
    EXPECT_EQ(ReadText(now + "c.T2ARR"), "already there");
    // The files that could not move stay where they were.
    EXPECT_EQ(ReadText(old + "sub/a.t2arr"), "second a");
    EXPECT_EQ(ReadText(old + "sub/deeper/c.T2ARR"), "c");
    EXPECT_TRUE(FileExists(old + "song.mid"));
    EXPECT_FALSE(FileExists(now + "song.mid"));
}

TEST(FilesFoldersMove, NewFolderBelowTheOldOneAndLinks) {
    const std::string old = test::TempPath("arr/");
    // The target lies inside the folder being searched, so a walk through the old folder also
    // meets files that are already in place.
    const std::string now = old + "moved/";
    WriteText(old + "x.t2arr", "x");
    WriteText(now + "y.t2arr", "y"); // already in the new folder: stays
    WriteText(test::TempPath("elsewhere/z.txt"), "target");
    fs::create_symlink(test::TempPath("elsewhere/z.txt"), old + "z.t2arr");
    // x and the link count as moved; y does not, though it also lies below the old folder.
    EXPECT_EQ(MoveArrangements(old, now), 2);
    EXPECT_EQ(ReadText(now + "x.t2arr"), "x");
    EXPECT_EQ(ReadText(now + "y.t2arr"), "y");
    // The link itself moves and its target is neither moved nor copied.
    EXPECT_TRUE(fs::is_symlink(now + "z.t2arr"));
    EXPECT_EQ(ReadText(test::TempPath("elsewhere/z.txt")), "target");
    // symlink_status looks at the link itself; a plain exists() would follow it and call a
    // dangling link absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(old + "z.t2arr")));
}

TEST(FilesFoldersMove, AcrossFileSystemsCopiesThenRemoves) {
    const std::string shm = "/dev/shm/";
    // /dev/shm is normally a file system of its own, where a rename from the temporary folder
    // cannot work. The process id keeps parallel runs apart.
    const std::string other = shm + "tv-ff-" + std::to_string(::getpid()) + "/";
    std::error_code ec;
    if (!fs::create_directories(other, ec) || ec)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string old = test::TempPath("old/");
    WriteText(old + "a.t2arr", "across");
    WriteText(old + "b.t2arr", "mine");
    WriteText(other + "b.t2arr", "theirs");
    // A relative target, so the test can tell a link carried over as it is from one that was
    // resolved or replaced by the file's content.
    fs::create_symlink("a.t2arr", old + "link.t2arr");
    // a and the link move; b stays because the target has its own b, and neither version is
    // overwritten.
    EXPECT_EQ(MoveArrangements(old, other), 2);
    EXPECT_EQ(ReadText(other + "a.t2arr"), "across");
    EXPECT_EQ(ReadText(other + "b.t2arr"), "theirs");
    EXPECT_EQ(ReadText(old + "b.t2arr"), "mine");
    EXPECT_FALSE(FileExists(old + "a.t2arr"));
    EXPECT_TRUE(fs::is_symlink(other + "link.t2arr"));
    EXPECT_EQ(fs::read_symlink(other + "link.t2arr"), "a.t2arr");
    // No temporary file is left behind in the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 3);
    // A refused move keeps the file where it was.
    fs::remove(old + "b.t2arr");
    WriteText(old + "c.t2arr", "c");
    FailNextFileWrites(1);
    EXPECT_EQ(MoveArrangements(old, other), 0);
    EXPECT_EQ(ReadText(old + "c.t2arr"), "c");
    // This folder lies outside the test's temporary path, so it is removed by hand.
    fs::remove_all(other);
}

TEST(FilesFoldersFolders, SameFolderIgnoresTrailingSlashAndDots) {
    const std::string a = test::TempPath("same/");
    // sub is created so that "sub/.." names a real path that leads back to the folder.
    fs::create_directories(a + "sub");
    EXPECT_TRUE(SameFolder(a, a.substr(0, a.size() - 1)));
    EXPECT_TRUE(SameFolder(a, a + "sub/.."));
    EXPECT_FALSE(SameFolder(a, a + "sub/"));
    // Folders that do not exist still compare equal when only the trailing slash differs.
    EXPECT_TRUE(SameFolder("/gone/x/", "/gone/x"));
}

TEST(FilesFoldersEditor, OnlyFilesWithAnExecuteBit) {
    const std::string tool = test::TempPath("editor");
    WriteText(tool, "#!/bin/sh\n");
    // The script line at the start of the file does not count; only the permission bit, added
    // next, changes the answer.
    EXPECT_FALSE(IsExecutableFile(tool));
    fs::permissions(tool, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_TRUE(IsExecutableFile(tool));
    EXPECT_FALSE(IsExecutableFile(test::TempPath("")));
    EXPECT_FALSE(IsExecutableFile(test::TempPath("missing")));
}

TEST(FilesFoldersRelative, DisplayMarksTheMountRoot) {
    // The roots overlap on purpose. The longest match wins, so a path in /media/usb/inner/ is not
    // marked as /media/usb, and the closing slash keeps /media/usbstick from matching /media/usb.
    // The plain root "/" matches every absolute path but is never marked, so /home/me/Arr/ is
    // shown as it is.
    const std::vector<std::string> roots = {"/", "/media/usb/", "/media/usb/inner/", "/mnt/d/"};
    struct Case {
        const char* path;
        bool relative;
        const char* shown;
    };
    // Drive letters are marked without an entry in the root list, and the mark leaves out the
    // separator: "C:\Music\" becomes "[C:]\Music\". The /mnt/d/editor pair differs only in the
    // flag, which alone decides whether the mark appears.
    const Case cases[] = {
        {"/media/usb/Music/", true, "[/media/usb]/Music/"},
        {"/media/usb/inner/Arr/", true, "[/media/usb/inner]/Arr/"},
        {"/media/usbstick/Arr/", true, "/media/usbstick/Arr/"},
        {"/home/me/Arr/", true, "/home/me/Arr/"},
        {"/mnt/d/editor", true, "[/mnt/d]/editor"},
        {"/mnt/d/editor", false, "/mnt/d/editor"},
        {"C:\\Music\\", true, "[C:]\\Music\\"},
        {"", true, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RelativeDriveDisplay(k.path, k.relative, roots), k.shown) << k.path;
}

} // namespace
} // namespace tv
