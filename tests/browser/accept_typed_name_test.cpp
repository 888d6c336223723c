/*
 * Checks how a typed name becomes a dialog action, how a preselected path is split, and the name
 * rules underneath. The main test runs each table row through AcceptTypedName twice, for the
 * classic and the XP dialog, against a real folder tree. Results in the table are relative to the
 * tree's root, so rows and tree must be changed together.
 */
#include "browser/accept_typed_name.h"
#include "browser/file_name_rules.h"
#include "browser/select_file.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

namespace tv::browser {
namespace {

using A = AcceptAction;

// SaveAudio is a save dialog as well: the test sets both SaveDlg and SaveAudioDlg for it.
enum Mode { Open, Save, SaveAudio };

// One typed text with the outcome expected from each variant. An empty result means that the
// outcome must name no file.
struct Case {
    const char* text;
    Mode mode;
    const char* filter;
    A classic;
    const char* classicResult; // File or Folder, relative to the tree ("" for none)
    A xp;
    const char* xpResult;
};

// Also holds ".midi", which matters because extensions are matched as substrings of the filter.
constexpr const char* kMidi = "*.mid;*.midi;*.rmi;*.kar;*.tvarr;*.t2arr";

// One row per typed text; both variants side by side.
const Case kCases[] = {
    {"", Open, kMidi, A::Nothing, "", A::Nothing, ""},
    // A bare name: the classic dialog adds ".mid", the XP dialog looks for a folder.
    {"song", Open, kMidi, A::Accept, "song.mid", A::Invalid, ""},
    {"missing", Open, kMidi, A::FileDoesNotExist, "", A::Invalid, ""},
    {"sub", Open, kMidi, A::FileDoesNotExist, "", A::OpenFolder, "sub/"},
    {"sub/", Open, kMidi, A::OpenFolder, "sub/", A::OpenFolder, "sub/"},
    {"song", Save, kMidi, A::AskOverwrite, "song.mid", A::Invalid, ""},
    {"fresh", Save, kMidi, A::Accept, "fresh.mid", A::Invalid, ""},
    // Names with extension.
    {"song.mid", Open, kMidi, A::Accept, "song.mid", A::Accept, "song.mid"},
    {"SONG.MID", Open, kMidi, A::FileDoesNotExist, "", A::FileDoesNotExist, ""},
    {"song.mid", Save, kMidi, A::AskOverwrite, "song.mid", A::AskOverwrite, "song.mid"},
    {"song.mid", SaveAudio, kMidi, A::SetFilename, "song.mid", A::SetFilename, "song.mid"},
    {"new.t2arr", Save, "*.t2arr", A::Accept, "new.t2arr", A::Accept, "new.t2arr"},
    {"sub/inner.mid", Open, kMidi, A::Accept, "sub/inner.mid", A::Accept, "sub/inner.mid"},
    {"../tree/song.mid", Open, kMidi, A::Accept, "song.mid", A::Accept, "song.mid"},
    {"nosuch/x.mid", Open, kMidi, A::Invalid, "", A::Invalid, ""},
    // A folder with a good extension in its name is entered, not accepted.
    {"folder.mid", Open, kMidi, A::OpenFolder, "folder.mid/", A::OpenFolder, "folder.mid/"},
    {"folder.mid", Save, kMidi, A::OpenFolder, "folder.mid/", A::OpenFolder, "folder.mid/"},
    {"sub/deeper.mid", Open, kMidi, A::OpenFolder, "sub/deeper.mid/", A::OpenFolder,
     "sub/deeper.mid/"},
    // Good extensions by substring of the filter.
    {"short.mid", Save, "*.midi", A::Accept, "short.mid", A::Accept, "short.mid"},
    {"notes.txt", Open, kMidi, A::Invalid, "", A::Invalid, ""},
    {"notes.txt", Open, "*.*", A::Accept, "notes.txt", A::Accept, "notes.txt"},
    // Wildcards, control characters and empty names are refused.
    {"*.mid", Open, kMidi, A::Invalid, "", A::Invalid, ""},
    {"so?g.mid", Open, kMidi, A::Invalid, "", A::Invalid, ""},
    {"bad\x01name.mid", Save, kMidi, A::Invalid, "", A::Invalid, ""},
    {".mid", Save, kMidi, A::Invalid, "", A::Invalid, ""},
    {"sub/.mid", Save, kMidi, A::Invalid, "", A::Invalid, ""},
};

TEST(AcceptTypedName, TableOverBothVariants) {
    // The row "../tree/song.mid" relies on the root folder itself being called "tree".
    test::FileTree tree;
    tree.File("song.mid");
    tree.File("sub/inner.mid");
    tree.File("notes.txt");
    // Folders named like songs: the extension alone would accept them, so the code has to look at
    // the disk.
    tree.Folder("folder.mid");
    tree.Folder("sub/deeper.mid");
    for (const Case& c : kCases) {
        for (bool xp : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (xp ? " (XP)" : " (classic)") + " mode " +
                         std::to_string(c.mode) + " filter " + c.filter);
            AcceptRequest request;
            request.Text = c.text;
            request.CurrentFolder = tree.Root();
            // No such file is in the tree. Rows without a result expect an empty File, so this
            // earlier name must not slip into the outcome.
            request.Filename = tree.Root() + "before.mid";
            // The classic dialog turns "song" into "song.mid" with this; the XP dialog refuses the
            // bare name.
            request.DefExt = ".mid";
            request.Filter = c.filter;
            request.SaveDlg = c.mode != Open;
            request.SaveAudioDlg = c.mode == SaveAudio;
            request.XPMode = xp;
            const AcceptOutcome outcome = AcceptTypedName(request);
            const A expected = xp ? c.xp : c.classic;
            const std::string result = xp ? c.xpResult : c.classicResult;
            // Compared as numbers so that a failure prints readable values.
            EXPECT_EQ(static_cast<int>(outcome.Action), static_cast<int>(expected));
            const std::string got = expected == A::OpenFolder ? outcome.Folder : outcome.File;
            // An empty result stays empty; with the root put in front it would wrongly demand the
            // root folder.
            EXPECT_EQ(got, result.empty() ? std::string() : tree.Root() + result);
        }
    }
}

TEST(AcceptTypedName, ASubPathMovesTheListFirst) {
    test::FileTree tree;
    tree.File("sub/inner.mid");
    // The fields are filled by position. All three flags are false, which makes this the classic
    // open dialog.
    AcceptRequest request{"sub/inner.mid", tree.Root(), "", ".mid", kMidi, false, false, false};
    const AcceptOutcome outcome = AcceptTypedName(request);
    // The folder part moves the list and just the name stays in the text box.
    EXPECT_EQ(outcome.MovedTo, tree.Root() + "sub/");
    EXPECT_EQ(outcome.ComboText, "inner.mid");
    // A folder part without a name takes the name of Filename.
    request.Text = "sub/";
    request.Filename = "/elsewhere/inner.mid";
    request.XPMode = true;
    EXPECT_EQ(AcceptTypedName(request).Action, A::OpenFolder);
}

TEST(SelectFile, NetworkPathsFoldersWithStarAndMissingFolders) {
    test::FileTree tree;
    tree.File("song.mid");
    const std::string def = tree.Folder("default");
    // Network paths are recognised in both spellings, with slashes and with backslashes.
    EXPECT_TRUE(PlanSelectFile("//server/share/song.mid", def).Ignored);
    EXPECT_TRUE(PlanSelectFile("\\\\server\\share\\song.mid", def).Ignored);

    // The star is kept as a name, so the folder is still found and Filename ends in the star.
    SelectFilePlan star = PlanSelectFile(tree.Root() + "*", def);
    EXPECT_FALSE(star.Ignored);
    EXPECT_EQ(star.Folder, tree.Root());
    EXPECT_EQ(star.Name, "*");
    EXPECT_EQ(star.Filename, tree.Root() + "*");

    SelectFilePlan song = PlanSelectFile(tree.Root() + "song.mid", def);
    EXPECT_EQ(song.Folder, tree.Root());
    EXPECT_EQ(song.Name, "song.mid");

    // A missing folder is replaced by the default in Folder, but Filename keeps the path as given.
    // Folder plus Name therefore need not equal Filename.
    SelectFilePlan gone = PlanSelectFile("/no/such/folder/a.mid", def);
    EXPECT_EQ(gone.Folder, def);
    EXPECT_EQ(gone.Name, "a.mid");
    EXPECT_EQ(gone.Filename, "/no/such/folder/a.mid");

    SelectFilePlan empty = PlanSelectFile("", def);
    EXPECT_EQ(empty.Folder, def);
    EXPECT_EQ(empty.Filename, "");
}

TEST(FileNameRules, ExtensionsCharactersAndCanonicalPaths) {
    // ".mid" passes because it is contained in "*.midi".
    EXPECT_TRUE(IsGoodExt(".mid", "*.midi"));
    EXPECT_TRUE(IsGoodExt(".MID", "*.mid;*.kar"));
    EXPECT_FALSE(IsGoodExt(".txt", "*.mid;*.kar"));
    // An empty extension is part of any string, so it needs a refusal of its own, even with "*.*".
    EXPECT_FALSE(IsGoodExt("", "*.*"));
    EXPECT_TRUE(IsGoodExt(".txt", "*.*"));
    // A lone star among the patterns admits everything, also with a space before it.
    EXPECT_TRUE(IsGoodExt(".txt", "*.mid; *"));
    // The dot belongs to the folder, so the name has no extension.
    EXPECT_EQ(ExtOf("a.b/name"), "");
    EXPECT_EQ(ExtOf("a/name.tar.gz"), ".gz");
    EXPECT_TRUE(ValidPathChars("a b/é.mid"));
    // The length is given because a plain literal would end at the zero and leave just "a".
    EXPECT_FALSE(ValidPathChars(std::string("a\0b", 3)));
    EXPECT_FALSE(ValidNameChars("a/b.mid"));
    // ".." removes b and "." drops out, which leaves /a/c/d.mid.
    EXPECT_EQ(GetCanon("/a/b/", "../c/./d.mid"), "/a/c/d.mid");
    // An absolute path ignores the base; doubled slashes shrink to one and the closing slash
    // stays.
    EXPECT_EQ(GetCanon("/a/", "/x//y/"), "/x/y/");
    // Going up from the root stays at the root.
    EXPECT_EQ(GetCanon("/", "../.."), "/");
    EXPECT_EQ(WithoutTrailingSeparators("/a/b//"), "/a/b");
    // The root keeps its only slash, since removing it would leave an empty path.
    EXPECT_EQ(WithoutTrailingSeparators("/"), "/");
}

} // namespace
} // namespace tv::browser
