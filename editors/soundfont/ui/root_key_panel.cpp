/*
 * Shows the result of a pitch analysis and offers to adopt it or to display its spectrum.
 * ShowAnalysis() decides which controls are usable, and the user's clicks go to the owner through
 * callbacks.
 */
#include "editors/soundfont/ui/root_key_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tv {

// The doubled ampersand shows as a single one in the title.
RootKeyPanel::RootKeyPanel(QWidget* parent) : QGroupBox("Calculated root && correction", parent) {
    auto* grid = new QGridLayout(this);
    stFFTData = new QLabel(this);
    btnSetFFTData = new QPushButton("Set root and correction to calculated  values", this);
    btnShowFFT = new QCheckBox("Frequency spectrum", this);
    cbLogScale = new QCheckBox("Log Y-scale", this);
    grid->addWidget(stFFTData, 0, 0, 1, 2);
    grid->addWidget(btnSetFFTData, 1, 0, 1, 2);
    grid->addWidget(btnShowFFT, 2, 0);
    grid->addWidget(cbLogScale, 2, 1);
    btnSetFFTData->setEnabled(false);
    btnShowFFT->setEnabled(false);
    cbLogScale->setEnabled(false);
    connect(btnShowFFT, &QCheckBox::toggled, this, [this](bool on) {
        // Comes before the callback: if the owner calls SpectrumFailed() from there, the nested
        // toggle disables the box last and it stays disabled.
        cbLogScale->setEnabled(on);
        SpectrumToggled(on);
    });
    connect(cbLogScale, &QCheckBox::toggled, this, [this](bool on) { LogScaleToggled(on); });
    connect(btnSetFFTData, &QPushButton::clicked, this, [this] { SetRootPressed(); });
}

void RootKeyPanel::ShowAnalysis(const PitchAnalysis& a, bool middleCIsC3) {
    const bool spectrum = a.FSize > 0;
    // Unticking runs the toggled handler, so the owner hears that the spectrum is off and "Log
    // Y-scale" is disabled too.
    if (!spectrum && btnShowFFT->isChecked()) btnShowFFT->setChecked(false);
    btnShowFFT->setEnabled(spectrum);
    // A spectrum alone is not enough to set a root; a frequency above 0 must have been found.
    btnSetFFTData->setEnabled(spectrum && a.FFTFreq > 0);
    stFFTData->setText(spectrum ? QString::fromStdString(PitchResultText(a, middleCIsC3))
                                : QString());
}

void RootKeyPanel::SpectrumFailed() {
    // If the box was ticked, this also reports SpectrumToggled(false).
    btnShowFFT->setChecked(false);
}

} // namespace tv
