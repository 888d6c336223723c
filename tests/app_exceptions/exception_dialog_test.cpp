// The exception dialog as the program meets exceptions: one escaping a slot shows the report
// once per throw site, one escaping a guarded thread arrives on the window thread, a second one
// while a report is open gets a plain box, and the details open and close the dialog's height.
#include "app/windows/exception_windows.h"
#include "options/support/support_config.h"
#include "options/ui/exception_dialog.h"
#include "platform/crash/guarded_thread.h"
#include "tests/support/scripted_ui.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tv {
namespace {

// Throws exceptions from slots, threads and open dialogs and checks what the user would get to
// see. The reporter and the application are created once for the suite, while the captured
// reports, caption and hooks are new for each test. An exception travels from the throwing code
// through the guarded application to its Present hook, which SetUp replaces with one that records
// the dialog's contents and closes it, so no test waits for a user. The last tests build or
// photograph the dialog itself.
class ExceptionDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt's application object keeps referring to argc and argv for its whole life, so they are
        // static rather than locals that end with this function.
        static int argc = 1;
        static char name[] = "app_exceptions_tests";
        static char* argv[] = {name, nullptr};
        reporter.Initialize("2.1.0.500", 4);
        app = new GuardedApplication(argc, argv, reporter);
        Support().ServerBase = "https://127.0.0.1:9"; // no mail settings: sending is disabled
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    void SetUp() override {
        app->Present = [this](TExceptionDialog& dialog) {
            dialog.show();
            reports.push_back(dialog.DetailsMemo->toPlainText().toStdString());
            sendEnabled = dialog.btnSend->isEnabled();
            caption = dialog.windowTitle().toStdString();
            // Runs between show and close, so whatever it raises meets a report that is still
            // open.
            if (nested) nested();
            dialog.close();
        };
    }
    // Each throw statement is a throw site of its own, which lets a test repeat one site or move
    // to another.
    static void ThrowAt(int site) {
        if (site == 1) throw std::runtime_error("first site");
        throw std::logic_error("second site");
    }

    static inline ExceptionReporter reporter;
    static inline GuardedApplication* app = nullptr;
    std::vector<std::string> reports;
    // Starts as true, so a false value proves that a dialog was presented with its send button
    // disabled.
    bool sendEnabled = true;
    std::string caption;
    std::function<void()> nested;
    test::ScriptedUi ui;
};

TEST_F(ExceptionDialogTest, SlotExceptionIsReportedOncePerSite) {
    QObject target;
    // The report is made inside the event's delivery, so it is there once the slot has run.
    auto fire = [&](int site) {
        bool ran = false;
        QTimer::singleShot(0, &target, [site, &ran] {
            // Set before the throw, because nothing after ThrowAt would run and the wait would
            // time out.
            ran = true;
            ThrowAt(site);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
    };
    // The value is asked for while the report is made, so 16 must stand during the first fire and
    // appear in its text.
    reporter.WriteError = [] { return 16; }; // a failed SoundFont save earlier in the run
    fire(1);
    reporter.WriteError = [] { return 0; };
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("WriteError = 16"), std::string::npos);
    EXPECT_NE(reports[0].find("Exception class: std::runtime_error"), std::string::npos);
    EXPECT_NE(reports[0].find("Exception message: first site."), std::string::npos);
    EXPECT_NE(reports[0].find("Version = 2.1.0.500"), std::string::npos);
    EXPECT_NE(reports[0].find("Exception stack\n["), std::string::npos);
    EXPECT_EQ(caption, QApplication::applicationName().toStdString() + " - application error");
    EXPECT_FALSE(sendEnabled);
    fire(1); // the same throw site again: nothing
    EXPECT_EQ(reports.size(), 1u);
    // A different site is reported although the first one is now silenced, so the count goes from
    // 1 to 2.
    fire(2);
    EXPECT_EQ(reports.size(), 2u);
    // Neither exception fell back to a plain message box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(ExceptionDialogTest, GuardedThreadsExceptionArrivesOnTheWindowThread) {
    std::thread::id shownOn;
    // Keeps the recording hook from SetUp and calls it from the new one, so reports still fills
    // up.
    auto present = app->Present;
    app->Present = [&](TExceptionDialog& d) {
        shownOn = std::this_thread::get_id();
        present(d);
    };
    std::thread worker([] { RunGuarded("song render", [] { ThrowAt(1); }); });
    // After the join the exception has left the worker, but this thread has not run its event loop
    // yet.
    worker.join();
    EXPECT_TRUE(reports.empty()); // nothing until the window thread runs its events
    // Waits in steps of 10 ms, about half a second at most, and stops as soon as the report is
    // there.
    for (int i = 0; i < 50 && reports.empty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_NE(reports[0].find("Thread: song render"), std::string::npos);
}

TEST_F(ExceptionDialogTest, SecondExceptionWhileOpenGetsAPlainBox) {
    nested = [] {
        // The presenter passed here does nothing, so an inner exception that wrongly got a dialog
        // would leave no box text and fail the last check.
        ShowException(reporter, std::make_exception_ptr(std::runtime_error("inner")), {1}, {},
                      [](TExceptionDialog&) {});
    };
    QObject target;
    QTimer::singleShot(0, &target, [] { throw std::out_of_range("outer"); });
    QTest::qWait(20);
    // Only the outer exception reached the recording hook.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"inner"});
}

TEST_F(ExceptionDialogTest, DetailsToggleTheHeight) {
    TExceptionDialog dialog("Tonvale2", std::vector<std::string>(40, "line"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.DetailsBtn->text(), "Show &Details >>");
    EXPECT_FALSE(dialog.DetailsMemo->isVisible());
    // Taken once the window is exposed, as the height that the second click must restore exactly.
    const int collapsed = dialog.height();
    ASSERT_TRUE(dialog.DetailsBtn->isVisible() && dialog.DetailsBtn->isEnabled());
    QTest::mouseClick(dialog.DetailsBtn, Qt::LeftButton);
    // Gives the event loop time to apply the new height before it is measured.
    QTest::qWait(20);
    EXPECT_EQ(dialog.DetailsBtn->text(), "<< Show &Details");
    EXPECT_TRUE(dialog.DetailsMemo->isVisible() && dialog.DetailsMemo->isEnabled());
    EXPECT_GE(dialog.height(), collapsed + 100);
    QTest::mouseClick(dialog.DetailsBtn, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(dialog.height(), collapsed);
    EXPECT_EQ(dialog.DetailsBtn->text(), "Show &Details >>");
}

TEST_F(ExceptionDialogTest, SendPassesTheDetailsThenThanksAndCloses) {
    TExceptionDialog dialog("Tonvale2", {"Exception stack", "[1] frame"});
    std::string details;
    // With this hook allowing it, the send button is expected to be enabled, unlike in the reports
    // made without mail settings.
    dialog.CanSend = [] { return true; };
    dialog.Send = [&](const std::string& text) { details = text; };
    dialog.show();
    ASSERT_TRUE(dialog.btnSend->isVisible() && dialog.btnSend->isEnabled());
    QTest::mouseClick(dialog.btnSend, Qt::LeftButton);
    // The lines are joined by single newlines, with none after the last.
    EXPECT_EQ(details, "Exception stack\n[1] frame");
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Thanks for your cooperation!"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ExceptionDialogTest, ScreenshotsCollapsedAndWithDetails) {
    // The pictures are written only on request; the folder has to exist already, since saving an
    // image does not create it.
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    QObject target;
    app->Present = [folder](TExceptionDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.grab().save(QString(folder) + "/exception-dialog.png"));
        QTest::mouseClick(dialog.DetailsBtn, Qt::LeftButton);
        // Lets the dialog grow and repaint before the second picture is taken.
        QTest::qWait(50);
        EXPECT_TRUE(dialog.grab().save(QString(folder) + "/exception-dialog-details.png"));
    };
    bool ran = false;
    QTimer::singleShot(0, &target, [&ran] {
        ran = true;
        // Index 3 of an empty vector makes at() throw std::out_of_range, so the pictures show an
        // exception raised inside the standard library.
        std::vector<int>().at(3);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
}

} // namespace
} // namespace tv
