// Mount roots as drives, the arrangement caches, the DDE output name and the VST folder.
#include "core/arrangement_cache.h"
#include "core/common.h"
#include "core/dde_output_name.h"
#include "core/drive_paths.h"
#include "core/vst_folder.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/mount_roots.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

using test::NewTempFolder;
using test::PutFile;

// Builds an arrangement with the given MIDI path. The second "Midi file" key, under [Track names],
// is a decoy: a reader that ignores sections would return /not/this.mid.
std::string Arr(const std::string& midi) {
    return "[File]\nVersion=2502\n[Arrangement]\nMidi file=" + midi +
           "\nPlay Tracks=,1\n[Track names]\nMidi file=/not/this.mid\n";
}

// Gives each test two folders, a/ and b/, that act as mounted drives. The drive list, the
// arrangement caches and ArrFolder are global, so they are set before each test and put back after
// it.
class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = NewTempFolder();
        rootA = dir + "a/";
        rootB = dir + "b/";
        ForceDirectories(rootA);
        ForceDirectories(rootB);
        SetMountedDrives({rootA, rootB});
        ArrangementCaches() = {};
        Common().ArrFolder = dir + "arr/";
        ForceDirectories(Common().ArrFolder);
    }
    void TearDown() override {
        // Reads the real mount table again, since the temporary roots mean nothing to later tests.
        SetMountedDrives(ReadMountRoots());
        ArrangementCaches() = {};
        Common().ArrFolder.clear();
    }
    std::string dir, rootA, rootB;
};

TEST(MountRootsTest, TableFieldsAndEscapes) {
    // The root is the second field of a line. \040 is the octal escape for a space, a trailing
    // slash is added, a root listed twice is kept once in its first place, and a line without a
    // second field is skipped. The last line counts even without a line break.
    const auto roots = ParseMountRoots("sysfs /sys sysfs rw 0 0\n"
                                       "/dev/sdb1 /media/My\\040Disk ext4 rw 0 0\n"
                                       "none /sys sysfs rw 0 0\n"
                                       "broken\n"
                                       "/dev/sda1 / ext4 rw 0 0");
    EXPECT_EQ(roots, (std::vector<std::string>{"/sys/", "/media/My Disk/", "/"}));
    EXPECT_FALSE(ReadMountRoots().empty());
}

TEST_F(DrivesTest, PathForms) {
    EXPECT_TRUE(IsWindowsDrivePath("D:\\Music\\a.mid"));
    EXPECT_FALSE(IsWindowsDrivePath("/D:/x"));
    EXPECT_TRUE(IsNetworkPath("\\\\server\\share\\a.mid"));
    EXPECT_TRUE(IsNetworkPath("//server/share/a.mid"));
    EXPECT_EQ(DriveOf(rootA + "x/y.mid"), rootA);
    EXPECT_EQ(DriveOf("/elsewhere/y.mid"), "");
    // A bare file name has no drive that could be missing, so it passes. A path with a folder must
    // lie under a mounted root.
    EXPECT_TRUE(IsDriveOk("song.mid"));
    EXPECT_FALSE(IsDriveOk("D:\\Music\\a.mid"));
    EXPECT_FALSE(IsDriveOk("/elsewhere/y.mid"));
    EXPECT_TRUE(IsDriveOk(rootB + "y.mid"));
}

// The path is both input and result. Its drive part is cut off and the rest is tried under the
// mounted roots: D:\Music\a.mid becomes Music/a.mid, which exists under b/. If nothing is found,
// the path stays as it was.
TEST_F(DrivesTest, MovedFileFoundOnAnotherRoot) {
    PutFile(rootB + "Music/a.mid", "x");
    std::string windows = "D:\\Music\\a.mid";
    EXPECT_TRUE(FindOnOtherDrives(windows));
    EXPECT_EQ(windows, rootB + "Music/a.mid");
    std::string posix = rootA + "Music/a.mid";
    EXPECT_TRUE(FindOnOtherDrives(posix));
    EXPECT_EQ(posix, rootB + "Music/a.mid");
    std::string missing = rootA + "Music/b.mid";
    EXPECT_FALSE(FindOnOtherDrives(missing));
    EXPECT_EQ(missing, rootA + "Music/b.mid");
}

TEST_F(DrivesTest, ArrangementReadsOnlyItsSection) {
    // Puts a byte order mark, CRLF line ends, other letter case and spaces around key and value
    // into one file; none of them may hide the key or end up in the path.
    const std::string arr = PutFile(dir + "x.t2arr", "\xEF\xBB\xBF[File]\r\nMidi file=no\r\n"
                                                     "[arrangement]\r\n midi FILE = /m/a.mid \r\n");
    EXPECT_EQ(ReadArrMidiFileName(arr), "/m/a.mid");
    EXPECT_EQ(ReadArrMidiFileName(PutFile(dir + "y.t2arr", Arr("") + "")), "");
    // The search ends with the section, so the key under [Other] is not taken.
    EXPECT_EQ(ReadArrMidiFileName(PutFile(dir + "z.t2arr", "[Arrangement]\n[Other]\nMidi file=/q")),
              "");
    EXPECT_EQ(ReadArrMidiFileName(dir + "missing.t2arr"), "");
    // The byte E9 alone is not valid UTF-8. It is read as a single-byte é and returned as the
    // UTF-8 pair C3 A9.
    EXPECT_EQ(ReadArrMidiFileName(PutFile(dir + "w.t2arr", "[Arrangement]\nMidi file=/m/\xE9.mid")),
              "/m/\xC3\xA9.mid");
}

TEST_F(DrivesTest, CachesFindArrangements) {
    const std::string midi = PutFile(rootA + "songs/a.mid", "x");
    const std::string other = PutFile(rootA + "songs/b.mid", "x");
    const std::string& folder = Common().ArrFolder;
    const std::string sub = PutFile(folder + "sub/deep/a.tvarr", Arr(midi));
    const std::string t2 = PutFile(folder + "a.t2arr", Arr(midi));
    // This one and the next two must stay out of the cache: one song lies on a Windows drive and
    // is found on no root, one is outside the mounted roots, and one arrangement names no song.
    // The check that T2Arr holds just one entry depends on them.
    PutFile(folder + "lost.t2arr", Arr("D:\\Music\\gone.mid"));
    PutFile(folder + "unmounted.t2arr", Arr("/nowhere/b.mid"));
    PutFile(folder + "none.t2arr", "[File]\nVersion=1\n");
    const std::string bSub = PutFile(folder + "sub/b.tvarr", Arr(other));
    FindArrFiles();
    EXPECT_EQ(ArrangementCaches().T2Arr.Arrs, std::vector<std::string>{t2});
    EXPECT_EQ(ArrangementCaches().TvArr.Arrs.size(), 2u);
    EXPECT_EQ(FindArrFile(midi), t2); // ".t2arr" before ".tvarr"
    EXPECT_EQ(FindArrFile(other), bSub);
    // Letter case of the name is ignored.
    std::string upper = rootA + "songs/B.MID";
    EXPECT_EQ(FindArrFile(upper), bSub);
    EXPECT_EQ(FindArrFile(rootA + "songs/c.mid"), "");
    (void)sub;
}

// FindArrFiles is not called, so the caches start empty and the first lookup has to find the file
// in the song's own folder. That find is stored, so the .t2arr added later is not noticed,
// although that type otherwise comes first.
TEST_F(DrivesTest, ArrangementBesideTheMidiFileJoinsTheCache) {
    const std::string midi = PutFile(rootA + "songs/c.mid", "x");
    const std::string beside = PutFile(rootA + "songs/c.tvarr", Arr(midi));
    EXPECT_EQ(FindArrFile(midi), beside);
    EXPECT_EQ(ArrangementCaches().TvArr.Midis, std::vector<std::string>{midi});
    PutFile(rootA + "songs/c.t2arr", Arr(midi));
    EXPECT_EQ(FindArrFile(midi), beside); // the cache answers first
}

// A star stands for the song's path without its extension. A request without "ToFile:" gives the
// song's name with .wav, and a dot in a folder name, as in /m.d/, is not taken for an extension.
TEST(DdeOutputNameTest, Requests) {
    EXPECT_EQ(GetFileName("ToFile:*.mp3", "/m/song.mid"), "/m/song.mp3");
    EXPECT_EQ(GetFileName("ToFile:/out/x.flac", "/m/song.mid"), "/out/x.flac");
    EXPECT_EQ(GetFileName("Play", "/m/song.mid"), "/m/song.wav");
    EXPECT_EQ(GetFileName("ToFile", "/m.d/song"), "/m.d/song.wav");
}

TEST(VstFolderTest, RegistryThenPathThenDataFolder) {
    Common().DataFolder = "/data/";
    const std::string dir = NewTempFolder();
    ::setenv("VST_PATH", ("/not/there:" + dir).c_str(), 1);
    std::string folder;
    GetVSTFolder(folder);
    EXPECT_EQ(folder, dir);
    ::unsetenv("VST_PATH");
    GetVSTFolder(folder);
    EXPECT_EQ(folder, "/data/");
    ForceDirectories(UserConfigFolder());
    // Written last because the value stays in the file and would hide the data folder checked
    // before it.
    DirectIniFile(RegistryFileName()).WriteString("Software\\VST", "VSTPluginsPath", "/vst/");
    GetVSTFolder(folder);
    EXPECT_EQ(folder, "/vst/");
    Common().DataFolder.clear();
}

} // namespace
} // namespace tv
