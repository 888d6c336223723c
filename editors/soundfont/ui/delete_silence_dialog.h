// TfDeleteSilence ("Delete silence from beginning"): a threshold proposes how many leading values
// are quiet in the sample and its partner; the count can also be typed.
#pragma once
#include <QDialog>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class TfDeleteSilence : public QDialog {
    Q_OBJECT
public:
    using Values = std::pair<std::span<const int16_t>, uint32_t>; // data and the sample's count

    // sample: its data (empty: nothing can be deleted); maxCount: the sample's loop start, or
    // its count without a loop.
    TfDeleteSilence(Values sample, std::optional<Values> partner, uint32_t maxCount,
                    QWidget* parent = nullptr);

    uint32_t Count() const;

    QSpinBox* spedThreshold = nullptr;
    QSpinBox* spedNumSamples = nullptr;
    QLabel* stNumSamples = nullptr;
    QPushButton* btnApply = nullptr;

private:
    void ThresholdChanged();
    void CountChanged();

    Values sample_;
    std::optional<Values> partner_;
};

} // namespace tv
