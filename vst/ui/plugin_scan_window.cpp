/*
 * Shows how far a scan has come and carries the user's wish to stop back to it. The scan calls
 * Step for each state and goes on while it returns true. Cancel and closing the window both end in
 * reject, which sets the flag that Step reports.
 */
#include "vst/ui/plugin_scan_window.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {

TfPluginScan::TfPluginScan(QWidget* parent) : QDialog(parent) {
    setObjectName("TfPluginScan");
    setWindowTitle("Scanning VST plugins");
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lblLibrary = new QLabel(this);
    lblLibrary->setObjectName("lblLibrary");
    lblLibrary->setMinimumWidth(420);
    lblLibrary->setTextFormat(Qt::PlainText);
    layout->addWidget(lblLibrary);
    pbScan = new QProgressBar(this);
    pbScan->setObjectName("pbScan");
    pbScan->setFormat("%v of %m");
    layout->addWidget(pbScan);
    auto* buttons = new QDialogButtonBox(this);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName("btnCancel");
    layout->addWidget(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &TfPluginScan::reject);
}

bool TfPluginScan::Step(int done, int total, const std::string& library) {
    const QString name = QFileInfo(QString::fromStdString(library)).fileName();
    lblLibrary->setText("Testing " + name);
    lblLibrary->setToolTip(QString::fromStdString(library));
    // A maximum of 0 would turn the bar into Qt's endless busy display.
    pbScan->setMaximum(std::max(total, 1));
    pbScan->setValue(std::min(done, total));
    // After a cancel the window stays hidden, even if further steps arrive.
    if (!isVisible() && !cancelled_) {
        show();
        btnCancel->setFocus();
    }
    return !cancelled_;
}

void TfPluginScan::reject() {
    // The flag is not cleared again, so another scan needs a new window object.
    cancelled_ = true;
    btnCancel->setEnabled(false);
    lblLibrary->setText("Cancelling ...");
    hide();
}

} // namespace tv
