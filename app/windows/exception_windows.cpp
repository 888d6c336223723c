/*
 * Turns exceptions that escape Qt event handlers or other threads into an error dialog on the
 * window thread. notify catches the first kind directly, while the second arrives through a sink
 * installed by the application object and is queued to its thread. Both end in ShowException,
 * where the reporter's InHandler flag keeps a second failure from opening a second report.
 */
#include "app/windows/exception_windows.h"

#include "options/support/support_config.h"
#include "options/ui/exception_dialog.h"
#include "platform/crash/guarded_thread.h"
#include "platform/crash/throw_trace.h"
#include "platform/ui_host.h"

#include <QPointer>

#include <ctime>

namespace tv {
namespace {

void PlainErrorBox(std::exception_ptr exception) {
    const ExceptionText text = DescribeException(exception);
    MessageDlg(text.Message.empty() ? text.Class : text.Message, DlgType::Error, mbOK);
}

std::tm Now() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

} // namespace

void ShowException(ExceptionReporter& reporter, std::exception_ptr exception,
                   const std::vector<uintptr_t>& trace, const std::string& thread,
                   const std::function<void(TExceptionDialog&)>& present) {
    // The dialog's modal loop delivers its events through notify, so a handler can fail while a
    // report is open and lead back here.
    if (reporter.InHandler) {
        PlainErrorBox(exception);
        return;
    }
    reporter.InHandler = true;
    try {
        const std::tm now = Now();
        // When Prepare returns no facts, no dialog opens and the exception ends here.
        if (auto facts = reporter.Prepare(exception, trace, thread, now)) {
            TExceptionDialog dialog(QApplication::applicationName().toStdString(),
                                    BuildReportLines(*facts));
            dialog.CanSend = [&reporter] { return reporter.MailSettings().has_value(); };
            // now is captured, so the report's file name and mail carry the time of the failure,
            // not that of the click on send.
            dialog.Send = [&reporter, facts, now](const std::string& details) {
                const auto& settings = reporter.MailSettings();
                if (!settings) return;
                ReportMail mail{"TV2 " + reporter.ReportVersion,
                                facts->ApplicationFile + "\n" + facts->Machine.UserName, ""};
                SendErrorReport(details, ReportFileName(facts->Machine.ComputerName, now), now,
                                *settings, mail, Support().CaFile);
            };
            present(dialog);
        }
    } catch (...) {
        // A failure of the report itself stops here, so the flag below is cleared; left set, it
        // would reduce later exceptions to the plain box.
        PlainErrorBox(std::current_exception());
    }
    reporter.InHandler = false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv, ExceptionReporter& reporter)
    : QApplication(argc, argv), Present([](TExceptionDialog& d) { d.exec(); }),
      reporter_(reporter) {
    QPointer<GuardedApplication> self(this);
    SetThreadExceptionSink(
        [self](std::exception_ptr e, std::vector<uintptr_t> trace, const std::string& thread) {
            if (!self) return;
            // The queued call makes the dialog open in the application's thread, and the failing
            // thread does not wait for it.
            QMetaObject::invokeMethod(
                self,
                [self, e, trace = std::move(trace), thread] {
                    ShowException(self->reporter_, e, trace, thread, self->Present);
                },
                Qt::QueuedConnection);
        });
}

GuardedApplication::~GuardedApplication() {
    SetThreadExceptionSink({});
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(reporter_, std::current_exception(), LastThrowTrace(), {}, Present);
        // Reports the event as not handled, and the event loop goes on.
        return false;
    }
}

} // namespace tv
