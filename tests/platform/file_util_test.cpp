/*
 * Tests the file helpers and the standard folders on a real file system, working mostly in the
 * folder named by TMPDIR. Several tests compare complete listings, so that folder must hold
 * nothing else when they start. FailNextFileWrites makes the coming write operation fail, which
 * lets the tests check what an interrupted write, rename or copy leaves behind.
 */
#include "platform/file_util.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace tv {
namespace {

std::string Tmp() {
    // TMPDIR must be set, since a std::string cannot be built from a null pointer.
    return std::getenv("TMPDIR");
}

std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text));
    return text;
}

TEST(FileUtil, ExistsAgeAndReadOnly) {
    std::string path = Tmp() + "/f.txt";
    EXPECT_FALSE(FileExists(path));
    // A missing file has age 0 and does not count as read-only.
    EXPECT_EQ(FileAge(path), 0.0);
    EXPECT_FALSE(IsReadOnlyFile(path));
    ASSERT_TRUE(WriteFileAtomic(path, "abc"));
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FileExists(Tmp())); // a folder is no file
    EXPECT_TRUE(DirectoryExists(Tmp()));
    // The age is a day count: seconds since 1970 divided by 86400, with 25569 as the day number of
    // 1 January 1970.
    double now = 25569.0 + static_cast<double>(time(nullptr)) / 86400.0;
    EXPECT_NEAR(FileAge(path), now, 1.0); // within the time-zone offset
    EXPECT_FALSE(IsReadOnlyFile(path));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(IsReadOnlyFile(path));
}

TEST(FileUtil, PathParts) {
    EXPECT_EQ(ExtractFilePath("/a/b/c.mid"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("c.mid"), "");
    EXPECT_EQ(ExtractFileName("/a/b/c.mid"), "c.mid");
    EXPECT_EQ(ExtractFileName("c.mid"), "c.mid");
}

TEST(FileUtil, AtomicWriteReplacesWholeAndKeepsMode) {
    std::string path = Tmp() + "/w.bin";
    // The explicit length 3 carries the zero byte along; a plain literal would end after "a".
    ASSERT_TRUE(WriteFileAtomic(path, std::string("a\0b", 3)));
    EXPECT_EQ(Read(path), std::string("a\0b", 3));
    // This mode is set by hand so that the next write has to carry it over to the new content.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "second"));
    EXPECT_EQ(Read(path), "second");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // The failed write must leave the old content in place, and the listing with one entry proves
    // that no temporary file stays behind.
    FailNextFileWrites(1);
    EXPECT_FALSE(WriteFileAtomic(path, "third"));
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(ListFiles(Tmp(), "*", false), std::vector<std::string>{path});
    EXPECT_FALSE(WriteFileAtomic(Tmp() + "/missing/x", "y"));

    // Writing to a link must change the file it points to and leave the link itself a link.
    std::string link = Tmp() + "/link.bin";
    std::filesystem::create_symlink(path, link);
    ASSERT_TRUE(WriteFileAtomic(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(path), "through the link");
}

TEST(FileUtil, TempFileRenameAndCopy) {
    std::string temp = MakeTempFile(Tmp(), "song");
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(ExtractFilePath(temp), Tmp() + "/");
    // rfind with start position 0 can match at the front alone, so this is a "starts with" test.
    EXPECT_EQ(ExtractFileName(temp).rfind("song", 0), 0u);
    EXPECT_TRUE(FileExists(temp));
    // The first file still exists, so the second call has to choose another name.
    EXPECT_NE(MakeTempFile(Tmp(), "song"), temp);
    EXPECT_TRUE(MakeTempFile(Tmp() + "/missing").empty());

    ASSERT_TRUE(WriteFileAtomic(temp, "data"));
    // A fixed time far in the past: a copy stamped with the current time could not match it by
    // chance.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, temp.c_str(), times, 0), 0);
    std::string copy = Tmp() + "/copy.mid";
    ASSERT_TRUE(CopyFile(temp, copy));
    EXPECT_EQ(Read(copy), "data");
    EXPECT_EQ(FileAge(copy), FileAge(temp)); // the copy keeps the last-write time

    std::string moved = Tmp() + "/moved.mid";
    // The injected failure is used up by one call: the first rename fails and keeps its source,
    // the second one succeeds.
    FailNextFileWrites(1);
    EXPECT_FALSE(RenameFile(copy, moved));
    EXPECT_TRUE(FileExists(copy));
    ASSERT_TRUE(RenameFile(copy, moved));
    EXPECT_FALSE(FileExists(copy));
    EXPECT_EQ(Read(moved), "data");
    EXPECT_FALSE(RenameFile(copy, moved)); // source gone
    EXPECT_FALSE(CopyFile(copy, moved));
    // The name copy.mid is free again after the rename, so a failed copy that left a partial
    // target would show up here.
    FailNextFileWrites(1);
    EXPECT_FALSE(CopyFile(moved, copy));
    EXPECT_FALSE(FileExists(copy));
}

TEST(FileUtil, RenameAcrossFileSystemsCopies) {
    // /dev/shm is a tmpfs of its own on most machines; skip where it is the same device.
    std::string other = "/dev/shm";
    struct stat a {
    }, b{};
    // A plain rename cannot cross devices, so differing st_dev values force RenameFile to copy the
    // data and then delete the source.
    if (stat(other.c_str(), &a) != 0 || stat(Tmp().c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    std::string src = MakeTempFile(other, "tonvale-test");
    ASSERT_FALSE(src.empty());
    ASSERT_TRUE(WriteFileAtomic(src, "cross"));
    std::string dst = Tmp() + "/cross.mid";
    EXPECT_TRUE(RenameFile(src, dst));
    EXPECT_FALSE(FileExists(src));
    EXPECT_EQ(Read(dst), "cross");
    // Cleans up if the move failed; removing a path that is already gone is no error.
    std::filesystem::remove(src);
}

TEST(FileUtil, ListingWithMasks) {
    namespace fs = std::filesystem;
    fs::create_directories(Tmp() + "/sub/deeper");
    for (const char* name : {"a.MID", "b.kar", "c.txt", "sub/d.mid", "sub/deeper/E.Mid", "noext"})
        ASSERT_TRUE(WriteFileAtomic(Tmp() + "/" + name, "x"));
    auto rel = [](std::vector<std::string> paths) {
        // Cuts the folder and its slash, hence size() + 1, so that the expected lists hold
        // relative names.
        for (auto& p : paths)
            p = p.substr(Tmp().size() + 1);
        return paths;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(rel(ListFiles(Tmp(), "*.mid", false)), (V{"a.MID"}));
    // Masks are separated by semicolons, blanks around them are ignored, and case does not matter.
    EXPECT_EQ(rel(ListFiles(Tmp(), "*.mid; *.KAR", true)),
              (V{"a.MID", "b.kar", "sub/d.mid", "sub/deeper/E.Mid"}));
    // "*.*" also takes names without a dot, and an empty mask means the same.
    EXPECT_EQ(rel(ListFiles(Tmp(), "*.*", false)), (V{"a.MID", "b.kar", "c.txt", "noext"}));
    EXPECT_EQ(rel(ListFiles(Tmp(), "", false)), (V{"a.MID", "b.kar", "c.txt", "noext"}));
    EXPECT_EQ(rel(ListFiles(Tmp(), "?.txt", true)), (V{"c.txt"}));
    EXPECT_TRUE(ListFiles(Tmp() + "/missing", "*", true).empty());
}

TEST(FileUtil, MaskMatching) {
    // In "abcabd" against "*abd" the first "ab" is followed by "c", so the matcher must go back
    // and let the star take "abc" before "abd" fits.
    struct {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"Song.MID", "*.mid", true},
        {"song.midi", "*.mid", false},
        {"a.b.mid", "*.mid", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"x", "*", true},
        {"", "*", true},
        {"abc", "*b*", true},
        {"abc", "*d*", false},
        {"aXbXc", "a*b*c", true},
        {"abcabd", "*abd", true},
    };
    for (auto c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
    EXPECT_TRUE(SameFileName("/a/Song.MID", "/A/song.mid"));
    EXPECT_FALSE(SameFileName("/a/song.mid", "/a/song.mi"));
}

TEST(Folders, FoldersFollowTheEnvironment) {
    std::string exe = ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    // The test program has to be built under this name.
    EXPECT_TRUE(FileExists(exe + "platform_tests"));

    EXPECT_EQ(UserDataFolder(), std::string(std::getenv("XDG_DATA_HOME")) + "/Tonvale/");
    EXPECT_EQ(UserConfigFolder(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Tonvale/");
    EXPECT_EQ(RegistryFileName(), UserConfigFolder() + "registry.ini");
    EXPECT_EQ(SystemTempFolder(), Tmp() + "/");

    // The changes below last for the rest of the process, so the checks against the given
    // variables come first.
    std::string home = std::getenv("HOME");
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", "relative/path", 1); // not absolute: ignored
    EXPECT_EQ(UserDataFolder(), home + "/.local/share/Tonvale/");
    EXPECT_EQ(UserConfigFolder(), home + "/.config/Tonvale/");

    EXPECT_TRUE(ForceDirectories(UserDataFolder() + "a/b"));
    EXPECT_TRUE(DirectoryExists(UserDataFolder() + "a/b"));
}

} // namespace
} // namespace tv
