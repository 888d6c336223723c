// The deferred start work: floating tool windows, the right view, the daily update check and
// the new-version notice.
#include "app/startup/start_deferred.h"

#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// Fills the host's four callbacks with lambdas that turn each request into one line of text.
// Windows appear by their enum number, as in "float 0 10,20".
struct RecordingHost : DeferredStartHost {
    RecordingHost() {
        ShowOnRight = [this](int item) { calls.push_back("right " + std::to_string(item)); };
        FloatWindow = [this](ToolWindow window, int x, int y) {
            calls.push_back("float " + std::to_string(static_cast<int>(window)) + " " +
                            std::to_string(x) + "," + std::to_string(y));
        };
        CheckForUpdate = [this] { calls.push_back("update check"); };
        AboutThisVersion = [this] { calls.push_back("about"); };
    }
    // The callbacks capture `this`; those of a copy would still write into the first host's
    // `calls`.
    RecordingHost(const RecordingHost&) = delete;
    std::vector<std::string> calls;
};

TEST(DeferredStart, GetCoordsNeedsExactlyTwoSemicolons) {
    struct Case {
        const char* value;
        int flag, x, y;
    };
    // Without exactly two semicolons the whole value is dropped and the result is 0, -1, -1. With
    // two, each field falls back on its own, so "x;1;y" still yields X = 1.
    const Case cases[] = {
        {"1;100;200", 1, 100, 200}, {"0;-5;7", 0, -5, 7}, {"1;100", 0, -1, -1},
        {"1;2;3;4", 0, -1, -1},     {"", 0, -1, -1},      {"x;1;y", 0, 1, -1},
        {";;", 0, -1, -1},
    };
    for (const Case& c : cases) {
        const FloatCoords coords = GetCoords(c.value);
        EXPECT_EQ(coords.Flag, c.flag) << c.value;
        EXPECT_EQ(coords.X, c.x) << c.value;
        EXPECT_EQ(coords.Y, c.y) << c.value;
    }
}

TEST(DeferredStart, UpdateCheckOnlyAfterMoreThanADay) {
    const std::string file = test::TempPath("Tonvale.ini");
    const double today = 46000;
    struct Case {
        const char* stored; // absent when null
        bool check;
    };
    // The gap must be greater than one day: 46000 - 45999 = 1 is not enough, 46000 - 45998 = 2 is.
    // A date in the future gives no check, while an absent or unreadable one does.
    const Case cases[] = {{"45999", false}, {"45998", true},      {"45999.5", false},
                          {nullptr, true},  {"not a date", true}, {"46001", false}};
    for (const Case& c : cases) {
        DirectIniFile ini(file);
        // All rows share one file, so the date left by the row before has to go, or the "absent"
        // row would not be absent.
        ini.EraseSection("Options");
        if (c.stored) ini.WriteString("Options", "Last visit 2A", c.stored);
        EXPECT_EQ(GetLastVisit(ini, today), c.check) << (c.stored ? c.stored : "absent");
        // GetLastVisit also stores today's count when it returns true. The fallback of -1 cannot
        // be mistaken for today.
        const double written = ini.ReadFloat("Options", "Last visit 2A", -1);
        if (c.check)
            EXPECT_EQ(written, today);
        else
            EXPECT_NE(written, today);
    }
}

TEST(DeferredStart, TodayIsLocalMidnight) {
    const double today = TodayDayCount(std::time(nullptr));
    EXPECT_EQ(today, static_cast<double>(static_cast<long>(today)));
    EXPECT_GT(today, 45000); // after 2023
    EXPECT_EQ(TodayDayCount(std::time(nullptr) + 86400), today + 1);
}

TEST(DeferredStart, FloatsTheStoredWindowsExceptTheOneOnTheRight) {
    const std::string file = test::TempPath("Tonvale.ini");
    MemIniFile ini;
    ini.SetFileName(file);
    ini.WriteString("Options", "View on right", "More options");
    ini.WriteFloat("Options", "Last visit 2A", 45999);
    ini.WriteString("Floating tabs", "Synth", "1;10;20");
    ini.WriteString("Floating tabs", "Track edit", "1;30;40");
    ini.WriteString("Floating tabs", "More options", "1;50;60");
    ini.WriteString("Floating tabs", "VU meters", "0;70;80");
    // The deferred work gets only the file name, so the settings have to be on disk before it
    // runs.
    ASSERT_TRUE(ini.UpdateFile());
    RecordingHost host;
    bool firstRun = true;
    RunDeferredStartWork(file, 46000, firstRun, host);
    // "More options" is shown on the right and therefore not floated despite its flag of 1, and
    // "VU meters" has flag 0. The last visit is just one day back, so no update check is made.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"right 2", "float 0 10,20", "float 1 30,40", "about"}));
    EXPECT_FALSE(firstRun);

    host.calls.clear();
    // Now 46002 - 45999 = 3 days have passed, so the check runs last and the new date is stored.
    // With `firstRun` cleared, no "about" follows.
    RunDeferredStartWork(file, 46002, firstRun, host);
    EXPECT_EQ(host.calls.back(), "update check");
    EXPECT_EQ(MemIniFile(file).ReadFloat("Options", "Last visit 2A", 0), 46002);
}

} // namespace
} // namespace tv
