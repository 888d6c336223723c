// The change-all dialog: generator names from the editor's generator table.
#include "editors/soundfont/ui/change_param_all_form.h"

#include "banks/generators.h"
#include "editors/soundfont/bulk_change_all.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {

// Builds the dialog and reports each "Apply" through OnApply, changing no bank itself. Every row
// carries its generator number as item data, and Generator() reads that back. The dialog stays
// open after "Apply"; "Close" accepts it.
TChangeParamAllForm::TChangeParamAllForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ChangeParamAllForm");
    setWindowTitle("Change parameter for all Instruments");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbGenerator = new QComboBox(this);
    cbGenerator->setObjectName("cbGenerator");
    for (int gen : kChangeAllGens)
        cbGenerator->addItem(GenNames[size_t(gen)], gen);
    cbGenerator->setCurrentIndex(0);
    form->addRow("Parameter:", cbGenerator);
    seValue = new QSpinBox(this);
    seValue->setObjectName("seValue");
    // The range fits int16_t, so the cast in the "Apply" handler loses nothing.
    seValue->setRange(-12000, 12000);
    form->addRow("Value:", seValue);
    cbErase = new QCheckBox("Erase", this);
    cbErase->setObjectName("cbErase");
    form->addRow(QString(), cbErase);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnApply = new QPushButton("Apply", this);
    btnApply->setObjectName("btnApply");
    btnApply->setDefault(true);
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(cbErase, &QCheckBox::toggled, seValue, [this](bool on) { seValue->setEnabled(!on); });
    connect(btnApply, &QPushButton::clicked, this, [this] {
        // Without a handler the button does nothing. With "Erase" ticked the disabled box still
        // supplies its value, so the handler has to look at the mark first.
        if (OnApply) OnApply(Generator(), int16_t(seValue->value()), cbErase->isChecked());
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

int TChangeParamAllForm::Generator() const {
    // The row index would be wrong here, as rows follow the order of kChangeAllGens.
    return cbGenerator->currentData().toInt();
}

} // namespace tv
