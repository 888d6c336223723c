// Where the editor's settings live: the store choice, the copy of a newer program-folder file,
// and the registry stand-in's sections.
#include "editors/soundfont/dalmik_store.h"

#include "platform/file_util.h"
#include "platform/folders.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace tv {
namespace {

namespace fs = std::filesystem;

// The returned path ends in a slash because the tests append file names to it directly. A folder
// that already exists is accepted and keeps its contents.
std::string MakeFolder(const std::string& name) {
    const std::string folder = test::TempPath(name) + "/";
    fs::create_directories(folder);
    return folder;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a
// following SetAge changes the file's time. An existing file is overwritten.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Call this after WriteText, since writing the file again would reset its time to now.
void SetAge(const std::string& path, int hoursAgo) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
}

TEST(SfEditStore, ChoiceFollowsWritableFoldersAndExistingFile) {
    // A folder path below a plain file can be neither created nor written.
    WriteText(test::TempPath("plain"), "x");
    const std::string blocked = test::TempPath("plain") + "/sub/";
    struct Case {
        const char* name;
        // sameFolder is tested before userWritable below, so it decides the per-user path when
        // both are set. programHasIni needs programWritable, because the file could not be written
        // under the blocked path.
        bool programWritable, programHasIni, userWritable, sameFolder;
        int expected; // 0 registry, 1 program file, 2 per-user file
    };
    const Case cases[] = {
        {"program file exists", true, true, true, false, 1},
        {"no file: per-user folder", true, false, true, false, 2},
        {"per-user = program folder", true, false, true, true, 0},
        {"per-user blocked: new program file", true, false, false, false, 1},
        {"program blocked: per-user", false, false, true, false, 2},
        {"both blocked", false, false, false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program =
            c.programWritable ? MakeFolder("program" + std::to_string(n)) : blocked;
        // A writable per-user folder is only named here, not created, so the choice has to work
        // for a path this test has not made.
        const std::string user = c.sameFolder     ? program
                                 : c.userWritable ? test::TempPath("user" + std::to_string(n)) + "/"
                                                  : blocked;
        ++n;
        if (c.programHasIni) WriteText(program + "Dalmik.ini", "[Options]\n");
        const DalmikStoreChoice choice = ChooseDalmikStore(program, user);
        // Indexed by expected: entry 0 is the registry key, the one result for which UseDalmikIni
        // must be false.
        const std::string expected[] = {"Software\\Dalmik", program + "Dalmik.ini",
                                        user + "Dalmik.ini"};
        EXPECT_EQ(choice.UseDalmikIni, c.expected != 0);
        EXPECT_EQ(choice.DalmikIniName, expected[c.expected]);
        // The folder test leaves nothing behind.
        if (c.programWritable)
            for (const auto& e : fs::directory_iterator(program))
                EXPECT_EQ(e.path().filename(), "Dalmik.ini");
    }
}

TEST(SfEditStore, NewerProgramFileIsCopiedOverThePerUserOne) {
    struct Case {
        const char* name;
        int programAge, userAge; // hours ago; -1 = missing
        bool copied;
    };
    const Case cases[] = {
        {"per-user missing", 5, -1, true},
        {"program newer", 1, 5, true},
        {"program older", 5, 1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = MakeFolder("prog" + std::to_string(n));
        // The increment sits in the second call so that both folders of a case share one number.
        const std::string user = MakeFolder("usr" + std::to_string(n++));
        WriteText(program + "Dalmik.ini", "[Files]\nfrom=program\n");
        SetAge(program + "Dalmik.ini", c.programAge);
        if (c.userAge >= 0) {
            WriteText(user + "Dalmik.ini", "[Files]\nfrom=user\n");
            SetAge(user + "Dalmik.ini", c.userAge);
        }
        // With the program folder refused, the choice must fall on the per-user file although
        // Dalmik.ini exists beside the program. That is the situation in which the copy can
        // happen.
        FailNextFileWrites(1); // the program folder's write test fails
        const DalmikStoreChoice choice = ChooseDalmikStore(program, user);
        ASSERT_EQ(choice.DalmikIniName, user + "Dalmik.ini");
        // The two files differ in the value of "from", so reading it back tells which text
        // survived.
        EXPECT_EQ(MemIniFile(choice.DalmikIniName).ReadString("Files", "from"),
                  c.copied ? "program" : "user");
    }
}

TEST(SfEditStore, RegistryStandInKeepsSectionsUnderTheEditorsKey) {
    const DalmikStoreChoice registry;
    {
        // The inner block ends this store before the file is opened below, so the checks see what
        // is left once the store is gone.
        DalmikStore store(registry);
        store.WriteInteger("Options", "Load tab", 2);
        store.WriteString("Sf2Pool", "0", "/a.sf2>-");
    }
    const MemIniFile file(RegistryFileName());
    // The section is the editor's key, a backslash and the store's own section name: "Options"
    // becomes "Software\Dalmik\Options".
    EXPECT_EQ(file.ReadInteger("Software\\Dalmik\\Options", "Load tab", 0), 2);
    // A second store finds the values under the short section name, so the key prefix stays hidden
    // from callers.
    EXPECT_EQ(DalmikStore(registry).ReadSectionValues("Sf2Pool"),
              (std::vector<std::pair<std::string, std::string>>{{"0", "/a.sf2>-"}}));
}

} // namespace
} // namespace tv
