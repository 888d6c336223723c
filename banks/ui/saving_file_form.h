// TSavingFileForm ("Writing..."): the bank writer's progress window with a label, a bar and
// "Abort", which asks before it stops the writing.
#pragma once
#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tv {

class TSavingFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TSavingFileForm(QWidget* parent = nullptr);

    // Shown with the label and position 0; the abort flag cleared.
    void Start(const std::string& label);
    void SetLabel(const std::string& label);
    void SetPosition(int position, int max);
    // The window's events are handled first, so "Abort" is heard while the writer runs.
    bool Aborted();

    QLabel* Label = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnAbort = nullptr;
    bool abort = false;

private:
    void AbortClick();
};

// The bank writer's progress calls (BankSaveHooks) go to the window while it exists; the
// idle hooks come back when it goes.
void ShowWriterProgressIn(TSavingFileForm* form);

} // namespace tv
