/*
 * Answers message boxes with and without a scripted host, and follows log lines to a capture
 * function and to stderr. The log test changes an environment variable and then refreshes the
 * gate, since the gate is shared by the whole process.
 */
#include "platform/log.h"
#include "platform/ui_host.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

TEST(UiHost, HeadlessAnswersTheDefaultButton) {
    // Without a default result Yes goes before No, and OK or Abort before Ignore. A given default
    // wins: the third case answers No although Yes is offered.
    struct Case {
        unsigned buttons;
        int defaultResult;
        int expected;
    } cases[] = {
        {mbOK, mrNone, mrOk},
        {mbYes | mbNo, mrNone, mrYes},
        {mbYes | mbNo | mbYesToAll, mrNo, mrNo},
        {mbOK | mbIgnore, mrNone, mrOk},
        {mbAbort | mbIgnore, mrNone, mrAbort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageDlg("q", DlgType::Confirmation, c.buttons, c.defaultResult), c.expected);
}

TEST(UiHost, ScriptedHostRecordsTextsAndAnswers) {
    test::ScriptedUi ui;
    // One answer is queued for two questions, so the second falls back to the default button, Yes.
    ui.Answer({mrNo});
    EXPECT_EQ(MessageDlg("first", DlgType::Warning, mbYes | mbNo), mrNo);
    EXPECT_EQ(MessageDlg("second", DlgType::Warning, mbYes | mbNo), mrYes);
    StatusText("Reading");
    { BusyCursor busy; }
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ui.status, std::vector<std::string>{"Reading"});
    EXPECT_EQ(ui.busyChanges, (std::vector<bool>{true, false}));
}

TEST(Log, GateFollowsTheEnvironmentAndCaptureSeesEveryLine) {
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& l) { lines.push_back(l); });
    ods("n=%d", 5);
    Info("plain");
    // The capture holds a reference to lines, so it must be removed before lines goes out of
    // scope.
    SetLogCapture(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"n=5", "plain"}));

    unsetenv("TONVALE_DEBUG");
    RefreshLogGate();
    EXPECT_FALSE(LogEnabled());
    testing::internal::CaptureStderr();
    ods("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("TONVALE_DEBUG", "1", 1);
    RefreshLogGate();
    testing::internal::CaptureStderr();
    ods("shown");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown\n");
    // Closes the gate again for tests that run later in this process.
    unsetenv("TONVALE_DEBUG");
    RefreshLogGate();
}

} // namespace
} // namespace tv
