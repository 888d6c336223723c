/*
 * Lets the user choose how many values to cut from the start of a sample, by typing a count or by
 * having a threshold propose one. Both ways end in spedNumSamples, which is what Count returns, so
 * the caller reads it after the dialog was accepted. The dialog itself deletes nothing.
 */
#include "editors/soundfont/ui/delete_silence_dialog.h"

#include "editors/soundfont/loop_tools.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <limits>

namespace tv {

TfDeleteSilence::TfDeleteSilence(Values sample, std::optional<Values> partner, uint32_t maxCount,
                                 QWidget* parent)
    : QDialog(parent), sample_(sample), partner_(partner) {
    setObjectName("fDeleteSilence");
    setWindowTitle("Delete silence from beginning");
    auto* grid = new QGridLayout(this);
    spedThreshold = new QSpinBox(this);
    spedThreshold->setRange(0, 100);
    grid->addWidget(new QLabel("Threshold (+/-)", this), 0, 0);
    grid->addWidget(spedThreshold, 0, 1);
    grid->addWidget(new QLabel("or", this), 1, 0);
    spedNumSamples = new QSpinBox(this);
    // The spin box works with int, so a larger limit is cut down: 3000000000 becomes 2147483647
    // instead of turning negative.
    spedNumSamples->setRange(
        0, int(std::min<uint32_t>(maxCount, uint32_t(std::numeric_limits<int>::max()))));
    grid->addWidget(new QLabel("Number of samples", this), 2, 0);
    grid->addWidget(spedNumSamples, 2, 1);
    stNumSamples = new QLabel("0 samples", this);
    grid->addWidget(stNumSamples, 3, 0, 1, 2);
    btnApply = new QPushButton("Apply", this);
    auto* cancel = new QPushButton("Cancel", this);
    grid->addWidget(btnApply, 4, 0);
    grid->addWidget(cancel, 4, 1);
    connect(btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(spedThreshold, &QSpinBox::valueChanged, this, [this] { ThresholdChanged(); });
    connect(spedNumSamples, &QSpinBox::valueChanged, this, [this] { CountChanged(); });
    // Without data there is nothing to measure or cut, so only Cancel stays usable.
    const bool hasData = !sample_.first.empty();
    for (QWidget* w : {static_cast<QWidget*>(btnApply), static_cast<QWidget*>(spedThreshold),
                       static_cast<QWidget*>(spedNumSamples)})
        w->setEnabled(hasData);
    // No signal has come yet, so the label is brought in line with the count by hand.
    CountChanged();
}

uint32_t TfDeleteSilence::Count() const {
    return static_cast<uint32_t>(spedNumSamples->value());
}

void TfDeleteSilence::ThresholdChanged() {
    if (sample_.first.empty()) return;
    const uint32_t count =
        ProposedSilence(sample_.first, sample_.second, partner_, spedThreshold->value());
    {
        // Blocked so that the proposed count does not run CountChanged, which writes the label as
        // for a single sample. The text below also says whether a partner was measured.
        const QSignalBlocker block(spedNumSamples);
        spedNumSamples->setValue(int(count));
    }
    stNumSamples->setText(QString::fromStdString(SilenceCountText(count, partner_.has_value())));
}

// A typed count replaces the proposal, but the threshold stays as it is.
void TfDeleteSilence::CountChanged() {
    stNumSamples->setText(QString::fromStdString(SilenceCountText(Count(), false)));
}

} // namespace tv
