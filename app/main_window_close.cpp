// Shut-down: TMainForm.FormCloseQuery and TMainForm.FormClose run the full close of
// app/startup/shut_down.h, bound to this window in app/main_window_lifecycle.cpp.
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"

#include <QApplication>
#include <QCloseEvent>

namespace tv {

bool TMainForm::FormCloseQuery() {
    return MainFormCloseQuery(*this);
}

void TMainForm::FormClose() {
    MainFormClose(*this);
}

void TMainForm::CloseUnasked() {
    closeUnasked_ = true;
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (closeUnasked_ && !Ws.Program.Terminating) {
        MainFormStopEngines(*this);
    } else if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    EndProgram();
}

void TMainForm::EndProgram() {
    // Hidden, not closed: a window's own close question belongs to its close box.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->hide();
    QCoreApplication::quit();
}

} // namespace tv
