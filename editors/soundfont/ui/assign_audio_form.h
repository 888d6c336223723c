// TAssignAudioForm ("Audio Samples"): the samples of a bank in a sorted list, one of them to be
// assigned to a split or linked as a stereo partner. OK without moving the selection counts as
// Cancel (2); "Remove link" gives 3; "Find link" searches a partner for the selected sample.
#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace tv {

class TSf2Riff;
struct RSampleData;

class TAssignAudioForm : public QDialog {
    Q_OBJECT
public:
    explicit TAssignAudioForm(QWidget* parent = nullptr);

    QListWidget* lbAllSamples = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* laBadLink = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnRemoveLink = nullptr;
    QPushButton* btnFindLink = nullptr;
    int defIndex = -1;
    TSf2Riff* Sf2 = nullptr;

    // Refills the list with every sample of Sf2.
    void AddAllSamples();
    // Selects the sample's item and scrolls it to the top.
    void LocateSample(const RSampleData* sd);
    // The selected item's sample, or null.
    RSampleData* SelectedSample() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkClick();
    void FindLinkClick();
};

} // namespace tv
