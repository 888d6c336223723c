// TFormReplaceSamples: pairs the samples an instrument's splits play ("Original") with samples of
// the bank that are to replace them ("New"); the caller applies the pairs after "Apply".
#pragma once
#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace tv {

struct RSampleData;

class TFormReplaceSamples : public QDialog {
    Q_OBJECT
public:
    explicit TFormReplaceSamples(QWidget* parent = nullptr);

    // One row for a split playing the sample.
    void AddSplit(RSampleData* sample);
    // One entry of the "Available samples" list.
    void AddSample(RSampleData* sample);
    void SelectRow(int row);
    // The sample chosen for the row, or null.
    RSampleData* NewSample(int row) const { return splitSamples_[size_t(row)].New; }

    void LocateClick();
    void MoveLeftClick();
    void MoveRightClick();

    QTableWidget* vleSamples = nullptr;
    QListWidget* lbAllSamples = nullptr;
    QLabel* stMoveLink = nullptr;
    QPushButton* btnLocate = nullptr;
    QPushButton* btnMoveLeft = nullptr;
    QPushButton* btnMoveRight = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SplitSample {
        RSampleData* Current = nullptr;
        RSampleData* New = nullptr;
    };
    RSampleData* ListedSample(int item) const;
    void SelectListed(const RSampleData* sample);

    std::vector<SplitSample> splitSamples_;
    std::vector<RSampleData*> listed_;
    bool suspendClick_ = false;
};

} // namespace tv
