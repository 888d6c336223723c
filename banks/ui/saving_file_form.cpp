/*
 * Shows how far a bank write has come and lets the user stop it. ShowWriterProgressIn points the
 * progress calls of BankSaveHooks at one window, and through them the writer opens it, moves it on
 * and asks whether to stop. Start and Aborted are where pending events get handled, so a click on
 * the button is noticed at one of these calls and reaches the writer through the abort flag.
 */
#include "banks/ui/saving_file_form.h"

#include "banks/save_hooks.h"
#include "core/common.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tv {

TSavingFileForm::TSavingFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SavingFileForm");
    setWindowTitle("Writing...");
    Label = new QLabel;
    ProgressBar = new QProgressBar;
    ProgressBar->setTextVisible(false);
    btnAbort = new QPushButton("Abort");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(ProgressBar);
    layout->addWidget(btnAbort, 0, Qt::AlignHCenter);
    const float scale = Common().ScreenScale;
    resize(int(std::lround(360 * scale)), int(std::lround(110 * scale)));
    connect(btnAbort, &QPushButton::clicked, this, &TSavingFileForm::AbortClick);
}

void TSavingFileForm::Start(const std::string& label) {
    abort = false;
    SetLabel(label);
    SetPosition(0, 100);
    show();
    raise();
    QApplication::processEvents();
}

void TSavingFileForm::SetLabel(const std::string& label) {
    Label->setText(QString::fromStdString(label));
}

void TSavingFileForm::SetPosition(int position, int max) {
    // QProgressBar shows a busy bar for the range 0 to 0 and ignores a value outside its range. So
    // position 5 of max 0 becomes 1 of 1, a full bar.
    ProgressBar->setMaximum(max > 0 ? max : 1);
    ProgressBar->setValue(std::min(position, ProgressBar->maximum()));
}

bool TSavingFileForm::Aborted() {
    QApplication::processEvents();
    return abort;
}

void TSavingFileForm::AbortClick() {
    if (MessageDlg("Are you sure you want to abort the file writing process?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    abort = true;
    hide();
}

void ShowWriterProgressIn(TSavingFileForm* window) {
    // Turns null when the window is destroyed, so the hooks can outlive it.
    QPointer<TSavingFileForm> form = window;
    TBankSaveHooks& hooks = BankSaveHooks();
    hooks.ProgressShow = [form](const std::string& label) {
        if (form) form->Start(label);
    };
    hooks.ProgressLabel = [form](const std::string& label) {
        if (form) form->SetLabel(label);
    };
    hooks.ProgressPosition = [form](int position, int max) {
        if (form) form->SetPosition(position, max);
    };
    // Without a window the answer is false and the write goes on.
    hooks.ProgressAborted = [form] { return form && form->Aborted(); };
    hooks.ProgressClose = [form] {
        if (form) form->hide();
    };
    // Only the progress calls are put back; anything else in the shared hooks stays as it was set.
    QObject::connect(window, &QObject::destroyed, [] {
        const TBankSaveHooks idle;
        TBankSaveHooks& hooks = BankSaveHooks();
        hooks.ProgressShow = idle.ProgressShow;
        hooks.ProgressLabel = idle.ProgressLabel;
        hooks.ProgressPosition = idle.ProgressPosition;
        hooks.ProgressAborted = idle.ProgressAborted;
        hooks.ProgressClose = idle.ProgressClose;
    });
}

} // namespace tv
