/*
 * Checks which files are deleted together with an arrangement, and which position a new
 * alternative arrangement gets. The deletion tests build an arrangement text that names program
 * files, put real files and links into temporary folders, run the deletion with a list of
 * permitted root folders, and then look at both the returned report and the disk. A plugin's
 * programs are found through its UID, which the caller supplies as a function. The alternatives
 * test needs real files too, since one of its entries names a file that is gone.
 */
#include "core/arrangement_alternatives.h"
#include "core/arrangement_deletion.h"
#include "platform/ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

namespace fs = std::filesystem;

// An arrangement whose main-bus effect "Echo.so" (UID "ECHO") saved programs in files.
std::string ArrangementNaming(const std::vector<std::string>& programFiles) {
    // The bus section names the plugin, and its UID leads to the section "VST-ECHO-1", where each
    // numbered key holds a program name and a file path separated by ">,<". The "?Count" entry and
    // the "Name" line are there to be passed over.
    std::string text = "[VST Main Bus Effects]\nEcho(1)=Echo.so?1?0?0?10?10\n"
                       "?Count=Other.so?1?0?0?0?0\n[VST-ECHO-1]\n";
    for (size_t i = 0; i < programFiles.size(); ++i)
        text += std::to_string(i) + "=Prog " + std::to_string(i) + ">,<" + programFiles[i] + ">\n";
    return text + "Name=not a program>,</etc/x>\n";
}

// Stands in for the plugin lookup: an empty UID means the plugin is unknown.
std::string Uid(const std::string& plugin) {
    return plugin == "Echo.so" ? "ECHO" : "";
}

TEST(ArrangementDeletion, ListsProgramFilesOfKnownPlugins) {
    MemIniFile arr;
    arr.SetText(ArrangementNaming({"/a/1.fxp", "/a/2.fxb"}));
    EXPECT_EQ(ArrangementProgramFiles(arr, Uid),
              (std::vector<std::string>{"/a/1.fxp", "/a/2.fxb"}));
    // Without a UID the program section can't be found, so an unknown plugin and a null lookup
    // both give an empty list, not an error.
    EXPECT_TRUE(ArrangementProgramFiles(arr, [](const std::string&) { return ""; }).empty());
    EXPECT_TRUE(ArrangementProgramFiles(arr, nullptr).empty());
}

TEST(ArrangementDeletion, ProgramsGoWithTheirEmptiedFolderButTheRootsStay) {
    const std::string arrFolder = test::NewTempFolder(), data = test::NewTempFolder();
    const std::string own = test::PutFile(arrFolder + "Song/a.fxp", "p");
    const std::string beside = test::PutFile(arrFolder + "b.fxb", "p");
    const std::string kept = test::PutFile(data + "Shared/c.fxp", "p");
    test::PutFile(data + "Shared/other.fxp", "keeps the folder");
    const std::string arrPath =
        test::PutFile(arrFolder + "Song.t2arr",
                      ArrangementNaming({own, beside, kept, arrFolder + "missing.fxp"}));
    const ArrDeletion done = DeleteArrangementFiles(arrPath, {arrFolder, data}, Uid);
    EXPECT_TRUE(done.Deleted);
    EXPECT_FALSE(fs::exists(arrPath));
    // The report follows the order in the arrangement and leaves out "missing.fxp", which was
    // never on disk.
    EXPECT_EQ(done.ProgramFiles, (std::vector<std::string>{own, beside, kept}));
    // "Song" held only a.fxp and goes with it. The arrangement folder stays because it is a root,
    // and "Shared" stays because other.fxp is still in it, so one folder is reported.
    EXPECT_FALSE(fs::exists(arrFolder + "Song"));
    EXPECT_TRUE(fs::exists(arrFolder));
    EXPECT_TRUE(fs::exists(data + "Shared/other.fxp"));
    EXPECT_EQ(done.Folders.size(), 1u);
}

// The arrangement is outside input: it may name any file of the user.
TEST(ArrangementDeletion, FilesOutsideTheRootsOrNotProgramsSurvive) {
    const std::string arrFolder = test::NewTempFolder(), outside = test::NewTempFolder();
    const std::string foreign = test::PutFile(outside + "keep.fxp", "p");
    const std::string notProgram = test::PutFile(arrFolder + "notes.txt", "p");
    // The path begins with the permitted root but climbs out of it with "..", so comparing the
    // leading text alone would accept it. It relies on both temporary folders having the same
    // parent.
    const std::string escape =
        arrFolder + "../" + fs::path(outside).parent_path().filename().string() + "/keep.fxp";
    fs::create_symlink(outside, arrFolder + "link");
    const std::string viaLink = arrFolder + "link/keep.fxp";
    test::PutFile(arrFolder + "real.fxp", "p");
    fs::create_symlink(foreign, arrFolder + "alias.fxp");
    const std::string arrPath = test::PutFile(
        arrFolder + "x.t2arr",
        ArrangementNaming({foreign, notProgram, escape, viaLink, arrFolder + "alias.fxp"}));
    const ArrDeletion done = DeleteArrangementFiles(arrPath, {arrFolder}, Uid);
    EXPECT_TRUE(done.Deleted);
    // Each of the five names is refused for its own reason: a foreign folder, a ".txt" extension,
    // "..", a linked folder and a linked file. The arrangement itself is still deleted.
    EXPECT_TRUE(done.ProgramFiles.empty());
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(notProgram));
    // Neither the link nor its target is removed, even though the link lies directly in the root
    // and ends in ".fxp".
    EXPECT_TRUE(fs::is_symlink(arrFolder + "alias.fxp"));
}

TEST(ArrangementAlternatives, SlotIsTheFirstFreePositionUnlessListed) {
    const std::string dir = test::NewTempFolder();
    const std::string other = test::PutFile(dir + "Other.t2arr", "x");
    const std::string chosen = test::PutFile(dir + "New.t2arr", "x");
    // A key with an empty value counts as free, so "0=" gives slot 0 although key 1 is taken. An
    // entry whose file no longer exists still occupies its position, which is why "gone.t2arr" at
    // 0 leads to slot 1. No slot is returned when the chosen file is already listed.
    struct Case {
        std::string Section;
        std::optional<std::string> Slot;
    } cases[] = {
        {"", "0"},
        {"0=\n1=" + other + "\n", "0"},
        {"0=" + other + "\n1=\n2=\n", "1"},
        {"0=" + other + "\n", "1"},
        {"0=" + other + "\n1=" + chosen + "\n", std::nullopt},
        {"0=New.t2arr\n", std::nullopt}, // no folder: looked for in the arrangement folder
        {"0=" + dir + "gone.t2arr\n", "1"},
    };
    for (const Case& c : cases) {
        MemIniFile arr;
        arr.SetText("[Alternatives]\n" + c.Section);
        EXPECT_EQ(AlternativeSlot(arr, chosen, dir), c.Slot) << c.Section;
    }
}

} // namespace
} // namespace tv
