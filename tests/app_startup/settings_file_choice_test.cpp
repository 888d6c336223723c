/*
 * Checks which of two settings files a run uses: the one in the program folder or the one in the
 * user's data folder. ChooseSettingsFile tests both for writing, then lets a registry value
 * decide, and without a valid one compares the dates of the last visit. The tests build both
 * folders under a temp path, write dates and the registry value into ini files, and look at the
 * returned choice. Today is passed in as a number, so the results don't depend on the day of the
 * run.
 */
#include "app/startup/settings_file_choice.h"

#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Dates are day counts. With this value a missing visit date counts as 46000 - 14 = 45986.
constexpr double kToday = 46000; // a fixed "today"
constexpr double k10May = 45787, k12May = 45789;

// A program folder and a per-user application-data folder under the test's temp folder.
struct Folders {
    std::string app = test::TempPath("prog/");
    std::string base = test::TempPath("appdata/");
    // Built from base, so base has to be declared above it.
    std::string data = base + "Tonvale/";
    Folders() {
        fs::create_directories(app);
        fs::create_directories(data);
    }
    std::string AppIni() const { return app + "Tonvale.ini"; }
    std::string UserIni() const { return data + "Tonvale.ini"; }
};

void WriteVisit(const std::string& file, const std::string& text) {
    MemIniFile ini(file);
    ini.WriteString("Options", "Last visit 2A", text);
    // In a helper a failed ASSERT leaves only the helper, so the failure is recorded but the
    // calling test goes on.
    ASSERT_TRUE(ini.UpdateFile());
}

void SetRegistry(const std::string& value) {
    // The registry is an ini file here, and its folder may not exist before the first write.
    ForceDirectories(UserConfigFolder());
    ASSERT_TRUE(
        DirectIniFile(RegistryFileName()).WriteString(kRegistryKey, kConfigFileValue, value));
}

TEST(SettingsFileChoice, DatesDecideWhenBothFilesCanBeWritten) {
    struct Case {
        const char* name;
        const char* appVisit;  // nullptr: key absent
        const char* userVisit; // nullptr: key absent
        bool programFolder;
    };
    // The later date wins and a tie goes to the user file. In the fourth row the missing user date
    // counts as 45986, which is before 45995, so the program folder is chosen. A date with a comma
    // counts as 0 and loses to any real date.
    const Case cases[] = {
        {"user visited later", "45787", "45789", false},
        {"program folder visited later", "45789", "45787", true},
        {"equal dates go to the user file", "45789", "45789", false},
        {"missing user key counts as today - 14", "45995", nullptr, true},
        {"missing program key counts as today - 14", nullptr, "45995", false},
        {"comma date counts as 0 (program)", "45000,5", "45787", false},
        {"comma date counts as 0 (user)", "45789", "45000,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without ini files; a date left by the row before would fill in for a key
        // that should be absent.
        fs::remove_all(test::TempPath("prog"));
        fs::remove_all(test::TempPath("appdata"));
        Folders f;
        if (c.appVisit) WriteVisit(f.AppIni(), c.appVisit);
        if (c.userVisit) WriteVisit(f.UserIni(), c.userVisit);
        const SettingsFileChoice choice = ChooseSettingsFile(f.app, f.base, kToday);
        EXPECT_TRUE(choice.Usable());
        EXPECT_EQ(choice.UseProgramFolderIni, c.programFolder);
        EXPECT_EQ(choice.IniFileName, c.programFolder ? f.AppIni() : f.UserIni());
        // Both files were probed by writing [Options] "Running".
        EXPECT_TRUE(MemIniFile(f.AppIni()).ReadBool("Options", "Running", false));
        EXPECT_TRUE(MemIniFile(f.UserIni()).ReadBool("Options", "Running", false));
    }
}

TEST(SettingsFileChoice, RegistryValueSelectsAndIsDroppedWhenItsFileIsGone) {
    Folders f;
    WriteVisit(f.AppIni(), "45000");
    WriteVisit(f.UserIni(), "45900");
    SetRegistry(f.AppIni());
    // The user file has the later date, 45900 against 45000, so only the registry value can lead
    // to this result.
    EXPECT_TRUE(ChooseSettingsFile(f.app, f.base, kToday).UseProgramFolderIni);

    // A value naming a deleted file is removed; the date rule applies (user visited later).
    SetRegistry(test::TempPath("gone/Tonvale.ini"));
    SettingsFileChoice choice = ChooseSettingsFile(f.app, f.base, kToday);
    EXPECT_FALSE(choice.UseProgramFolderIni);
    EXPECT_FALSE(MemIniFile(RegistryFileName()).ValueExists(kRegistryKey, kConfigFileValue));

    // The value names the program-folder file, but that file is read-only.
    SetRegistry(f.AppIni());
    // Takes away write access, so the probe fails and the registry value can't be followed. This
    // works only for a user who is bound by the mode bits, which root is not.
    ASSERT_EQ(chmod(f.AppIni().c_str(), 0444), 0);
    choice = ChooseSettingsFile(f.app, f.base, kToday);
    EXPECT_FALSE(choice.UseProgramFolderIni);
    EXPECT_FALSE(choice.ProgramFolderIniUsable);
    EXPECT_TRUE(choice.ProgramFolderIniPath.empty());
    EXPECT_EQ(choice.IniFileName, f.UserIni());

    // A value naming any other existing file selects the per-user file.
    ASSERT_EQ(chmod(f.AppIni().c_str(), 0644), 0);
    const std::string other = test::TempPath("other.ini");
    // The file must exist, or the value would be dropped like the one naming a deleted file above.
    WriteVisit(other, "1");
    SetRegistry(other);
    EXPECT_EQ(ChooseSettingsFile(f.app, f.base, kToday).IniFileName, f.UserIni());
}

TEST(SettingsFileChoice, OnlyProgramFolderWritableWithoutRegistryIsNotUsable) {
    Folders f;
    WriteVisit(f.UserIni(), "45000");
    // Leaves the program folder's file as the only writable one. That alone is not enough to
    // select it: the choice still names the user file and so can't be used.
    ASSERT_EQ(chmod(f.UserIni().c_str(), 0444), 0);
    const SettingsFileChoice choice = ChooseSettingsFile(f.app, f.base, kToday);
    EXPECT_TRUE(choice.ProgramFolderIniUsable);
    EXPECT_FALSE(choice.UseProgramFolderIni);
    EXPECT_EQ(choice.IniFileName, f.UserIni());
    EXPECT_FALSE(choice.Usable()); // start-up ends with IniNotFound
}

TEST(SettingsFileChoice, FirstStartCreatesTheDataFolder) {
    const std::string app = test::TempPath("prog2/");
    const std::string base = test::TempPath("appdata2/");
    fs::create_directories(app);
    // The base folder has to exist for the data folder to be created in it; the last case below
    // shows what happens when it doesn't.
    fs::create_directories(base);
    const SettingsFileChoice choice = ChooseSettingsFile(app, base, kToday);
    EXPECT_TRUE(choice.FirstRun);
    EXPECT_TRUE(DirectoryExists(base + "Tonvale/"));
    EXPECT_EQ(choice.DataFolder, base + "Tonvale/");
    EXPECT_TRUE(choice.Usable());
    // The same call again is no longer a first run, because the call before has left its folder
    // behind.
    EXPECT_FALSE(ChooseSettingsFile(app, base, kToday).FirstRun);

    // Without an application-data folder the data folder is the program folder.
    const SettingsFileChoice none = ChooseSettingsFile(app, test::TempPath("nothing/"), kToday);
    EXPECT_EQ(none.DataFolder, app);
}

// A missing date and an unreadable one differ: the first gives 46000 - 14 = 45986, the second 0,
// so a file with a damaged date ranks behind one without a date. Only a point is taken as the
// decimal sign.
TEST(SettingsFileChoice, GetLastVisitX) {
    const std::string file = test::TempPath("visit.ini");
    EXPECT_DOUBLE_EQ(GetLastVisitX(file, kToday), kToday - 14);
    WriteVisit(file, "45789.25");
    EXPECT_DOUBLE_EQ(GetLastVisitX(file, kToday), 45789.25);
    WriteVisit(file, "45000,5");
    EXPECT_DOUBLE_EQ(GetLastVisitX(file, kToday), 0);
    WriteVisit(file, "yesterday");
    EXPECT_DOUBLE_EQ(GetLastVisitX(file, kToday), 0);
    EXPECT_DOUBLE_EQ(k12May - k10May, 2);
}

TEST(SettingsFileChoice, TodayIsAWholeDayAfter2020) {
    const double today = TodayDayCount();
    // The cast cuts off any fraction, so the two sides are equal only for a whole number of days.
    EXPECT_EQ(today, static_cast<double>(static_cast<long>(today)));
    EXPECT_GT(today, 43831); // 2020-01-01
}

TEST(SettingsFileChoice, CanUseFile) {
    // The file need not exist beforehand; what counts is that it can be written in its folder.
    EXPECT_TRUE(CanUseFile(test::TempPath("ok.ini")));
    EXPECT_FALSE(CanUseFile(test::TempPath("no/such/folder/x.ini")));
    EXPECT_FALSE(CanUseFile(""));
}

} // namespace
} // namespace tv
