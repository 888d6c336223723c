/*
 * Lets the user enter a new root key and correction and hands them to the owner through
 * ApplyPressed; the panel itself changes no sample. Load() fills the fields and disables the
 * button, and a later edit enables it through SpinChanged().
 */
#include "editors/soundfont/ui/pitch_change_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace tv {

PitchChangePanel::PitchChangePanel(QWidget* parent) : QGroupBox("Change pitch", parent) {
    auto* form = new QFormLayout(this);
    spedNewRoot = new QSpinBox(this);
    spedNewRoot->setRange(0, 127);
    spedNewCorrection = new QSpinBox(this);
    spedNewCorrection->setRange(-100, 100);
    cbPitchLRLink = new QCheckBox("Apply pitch change to the linked stereo sample also", this);
    btnApplyShift = new QPushButton("Apply change", this);
    form->addRow("New root", spedNewRoot);
    form->addRow("Correction", spedNewCorrection);
    form->addRow(cbPitchLRLink);
    form->addRow(btnApplyShift);
    btnApplyShift->setEnabled(false);
    cbPitchLRLink->setEnabled(false);
    connect(spedNewRoot, &QSpinBox::valueChanged, this, [this] { SpinChanged(); });
    connect(spedNewCorrection, &QSpinBox::valueChanged, this, [this] { SpinChanged(); });
    connect(btnApplyShift, &QPushButton::clicked, this, [this] {
        // The tick stays when Load() disables the box, so it counts only while the box is enabled,
        // that is while the sample has a partner.
        ApplyPressed(spedNewRoot->value(), spedNewCorrection->value(),
                     cbPitchLRLink->isEnabled() && cbPitchLRLink->isChecked());
    });
}

void PitchChangePanel::Load(int rootKey, int correction, bool hasPartner) {
    loadedRoot_ = rootKey;
    // Without the blockers, setValue would run SpinChanged() and could enable the button before
    // the user has edited anything.
    const QSignalBlocker rootBlock(spedNewRoot), correctionBlock(spedNewCorrection);
    spedNewRoot->setValue(rootKey);
    spedNewCorrection->setValue(correction);
    cbPitchLRLink->setEnabled(hasPartner);
    btnApplyShift->setEnabled(false);
}

void PitchChangePanel::SpinChanged() {
    // This only enables: going from root 60 to 61 and back leaves the button enabled until the
    // next Load().
    if (spedNewRoot->value() != WorkingRoot() || spedNewCorrection->value() != 0)
        btnApplyShift->setEnabled(true);
}

} // namespace tv
