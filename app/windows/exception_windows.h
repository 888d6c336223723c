// The exception dialog in the program: the application whose event delivery catches what a
// handler lets escape, the hand-over of threads' exceptions to the window thread, and
// ShowException with its plain box for a second exception while a report is open.
#pragma once
#include "options/support/exception_reporter.h"

#include <QApplication>

#include <functional>

namespace tv {

class TExceptionDialog;

class GuardedApplication : public QApplication {
public:
    // reporter must be initialised before the application is made, and outlive it.
    GuardedApplication(int& argc, char** argv, ExceptionReporter& reporter);
    ~GuardedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // How a dialog is shown (modally); tests answer it without a modal loop.
    std::function<void(TExceptionDialog&)> Present;

private:
    ExceptionReporter& reporter_;
};

// ShowException on the window thread; thread is empty for the window thread's own.
void ShowException(ExceptionReporter& reporter, std::exception_ptr exception,
                   const std::vector<uintptr_t>& trace, const std::string& thread,
                   const std::function<void(TExceptionDialog&)>& present);

} // namespace tv
