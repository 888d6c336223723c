// The progress of a plug-in folder scan: the library being tested, how many of how many are
// done, and Cancel, which ends the scan and keeps what it found. The scan's wait keeps the
// window alive; it blocks the other windows while it shows.
#pragma once
#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tv {

class TfPluginScan : public QDialog {
    Q_OBJECT
public:
    explicit TfPluginScan(QWidget* parent = nullptr);

    // Shows the scan's state (shown at the first call); false once Cancel was pressed or the
    // window was closed.
    bool Step(int done, int total, const std::string& library);
    bool Cancelled() const { return cancelled_; }

    QLabel* lblLibrary;
    QProgressBar* pbScan;
    QPushButton* btnCancel;

protected:
    void reject() override;

private:
    bool cancelled_ = false;
};

} // namespace tv
