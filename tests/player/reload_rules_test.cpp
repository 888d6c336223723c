// Songs changed outside the program: the reload question and its Yes-to-all memories, the
// arrangement backup, and where the external MIDI editor is found.
#include "platform/ui_host.h"
#include "player/reload_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Decides whether a changed MIDI file is offered for reloading, remembers Yes-to-all answers,
// moves arrangements to a backup and looks up the external editor. The reload tests work on plain
// state values, while the backup and editor tests use real files. TestFolder gives each of those
// an empty folder by deleting what an earlier run left, so its name must be unique among the
// tests.
fs::path TestFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = fs::path(tmp ? tmp : "/tmp") / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads the file to its end; a file that cannot be opened gives an empty string.
std::string Text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The base state passes every condition: the file exists, the song came from it, and 100.5 on disk
// is newer than the recorded 100. Tests change one field at a time, so a refusal has a single
// cause.
ReloadState Changed(bool arrData) {
    return {.MidiFileExists = true,
            .ReadFromThatFile = true,
            .RecordedAge = 100,
            .DiskAge = 100.5,
            .ArrHasMidiData = arrData};
}

TEST(ReloadRules, OnlyANewerFileOfTheSongIsOffered) {
    struct Case {
        const char* what;
        ReloadState state;
        bool reload;
    };
    ReloadState missing = Changed(false), other = Changed(false), unknown = Changed(false),
                same = Changed(false), older = Changed(false);
    missing.MidiFileExists = false;
    other.ReadFromThatFile = false;
    // A recorded age of 0 means unknown. The disk age of 100.5 is greater than it, so a bare
    // comparison would offer the reload.
    unknown.RecordedAge = 0;
    same.DiskAge = same.RecordedAge;
    older.DiskAge = 99;
    const Case cases[] = {{"newer", Changed(false), true}, {"missing", missing, false},
                          {"other file", other, false},    {"age unknown", unknown, false},
                          {"same age", same, false},       {"older", older, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecideReload(c.state, {}, "a.mid").Reload, c.reload);
    }
}

TEST(ReloadRules, YesToAllSilencesOnlyItsOwnKind) {
    ReloadMemory memory;
    ReloadDecision plain = DecideReload(Changed(false), memory, "/s/a.mid");
    EXPECT_EQ(plain.Question, "The MIDI file \"/s/a.mid\" has changed. Do you want to reload?");
    // The second argument names the kind of question that was answered, here one without MIDI data
    // in the arrangement, and so picks which memory is set.
    EXPECT_TRUE(TakeReloadAnswer(mrYesToAll, false, memory));
    EXPECT_TRUE(memory.ReloadAllPlain);
    EXPECT_FALSE(memory.ReloadAllArr);
    plain = DecideReload(Changed(false), memory, "/s/a.mid");
    EXPECT_TRUE(plain.Reload);
    // An empty question with Reload set means reload without asking.
    EXPECT_TRUE(plain.Question.empty());
    const ReloadDecision arr = DecideReload(Changed(true), memory, "/s/a.mid");
    EXPECT_EQ(arr.Question, "The MIDI file \"/s/a.mid\" has changed but the arrangement "
                            "contains the actual midi data. Do you still want to reload?");
    EXPECT_FALSE(TakeReloadAnswer(mrNo, true, memory));
    EXPECT_FALSE(memory.ReloadAllArr);
    // A plain Yes reloads this once and leaves the memory off, so the next change asks again.
    EXPECT_TRUE(TakeReloadAnswer(mrYes, true, memory));
    EXPECT_FALSE(memory.ReloadAllArr);
}

TEST(ReloadRules, TwoRewritesLeaveOneBackupWithThePreviousVersion) {
    const fs::path folder = TestFolder("backup");
    const std::string arr = (folder / "song.t2arr").string();
    EXPECT_EQ(ArrangementBackupName(arr), arr + "_BUP");
    // The temporary stream closes at the end of the statement, so the text is written before the
    // file is moved.
    std::ofstream(arr) << "first";
    ASSERT_TRUE(MoveArrangementToBackup(arr));
    std::ofstream(arr) << "second"; // the save that follows
    ASSERT_TRUE(MoveArrangementToBackup(arr));
    std::ofstream(arr) << "third";
    // The second move replaces the backup of the first, so "first" is gone and "second", the
    // version before the last save, remains.
    EXPECT_EQ(Text(arr + "_BUP"), "second");
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        backups += entry.path().string().ends_with("_BUP");
    EXPECT_EQ(backups, 1);
    // With no arrangement to move the result is false.
    EXPECT_FALSE(MoveArrangementToBackup((folder / "missing.t2arr").string()));
}

TEST(ReloadRules, RelativeEditorIsFoundUnderTheFirstRootHoldingIt) {
    const fs::path folder = TestFolder("roots");
    const std::vector<std::string> roots = {(folder / "r1").string() + "/",
                                            (folder / "r2").string() + "/",
                                            (folder / "r3").string() + "/"};
    for (const std::string& root : roots)
        fs::create_directories(root + "Tools");
    // r1 has the Tools folder but no editor in it, so the search must test for the file and go on.
    // r2 and r3 both hold it, and the order of the roots decides for r2.
    std::ofstream(roots[1] + "Tools/editor.sh") << "#!/bin/sh\n";
    std::ofstream(roots[2] + "Tools/editor.sh") << "#!/bin/sh\n";
    // As a relative path the drive is dropped and the backslashes become slashes, leaving
    // Tools/editor.sh to be tried under each root.
    EXPECT_EQ(FindMidiEditor("C:\\Tools\\editor.sh", true, roots), roots[1] + "Tools/editor.sh");
    EXPECT_EQ(FindMidiEditor("C:\\Tools\\other.sh", true, roots), "");
    EXPECT_EQ(FindMidiEditor(roots[2] + "Tools/editor.sh", false, roots),
              roots[2] + "Tools/editor.sh");
    // Without the relative flag the path is taken as written and the roots are not searched.
    EXPECT_EQ(FindMidiEditor("C:\\Tools\\editor.sh", false, roots), "");
    EXPECT_EQ(FindMidiEditor("", false, roots), "");
}

} // namespace
} // namespace tv
