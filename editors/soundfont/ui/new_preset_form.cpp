/*
 * Lets the user choose a source bank, check instruments in it and enter the bank, number and name
 * of a preset. FillList comes first and fills the source list; each change of source then rebuilds
 * the instrument list through SourceChanged. The rows carry pointers to the bank's own instrument
 * records, so that bank must stay loaded while the form and its results are in use.
 */
#include "editors/soundfont/ui/new_preset_form.h"

#include "banks/sf2_riff.h"
#include "editors/soundfont/new_item_lists.h"
#include "editors/soundfont/ui/choice_lists.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace tv {

TNewPresetForm::TNewPresetForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewPresetForm");
    setWindowTitle("New Preset");
    auto* grid = new QGridLayout(this);
    laFiles = new QLabel("Use instruments in", this);
    cbFiles = new QComboBox(this);
    cbFiles->setObjectName("cbFiles");
    cbInstruments = new QListWidget(this);
    cbInstruments->setObjectName("cbInstruments");
    grid->addWidget(laFiles, 0, 0, 1, 3);
    grid->addWidget(cbFiles, 1, 0, 1, 3);
    grid->addWidget(cbInstruments, 2, 0, 1, 3);
    grid->addWidget(new QLabel("Bank", this), 3, 0);
    grid->addWidget(new QLabel("Preset", this), 3, 1);
    grid->addWidget(new QLabel("Name", this), 3, 2);
    spedBank = new QSpinBox(this);
    spedBank->setObjectName("spedBank");
    spedBank->setRange(0, 255);
    spedIndex = new QSpinBox(this);
    spedIndex->setObjectName("spedIndex");
    spedIndex->setRange(0, 127);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    // A SoundFont name field has 20 bytes including the closing zero, which leaves 19 characters.
    edName->setMaxLength(19);
    grid->addWidget(spedBank, 4, 0);
    grid->addWidget(spedIndex, 4, 1);
    grid->addWidget(edName, 4, 2);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton("OK", this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The activated signal comes only from a choice by the user, hence true; code that changes the
    // source calls SourceChanged(false) itself.
    connect(cbFiles, &QComboBox::activated, this, [this] { SourceChanged(true); });
    // A click on a row proposes its name, whether the click checked the row, unchecked it or just
    // selected it.
    connect(cbInstruments, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edName->setText(item->text().left(19)); });
    resize(340, 440);
}

void TNewPresetForm::FillList(const TSoundFontSlots& tabs, int current, bool browserActive) {
    FillSourceCombo(*cbFiles, browserActive ? std::vector<tv::SourceBank>{}
                                            : SourceBanks(tabs, current, false));
    SourceChanged(false);
}

TSf2Riff* TNewPresetForm::SourceBank() const {
    return static_cast<TSf2Riff*>(CurrentObject(*cbFiles));
}

void TNewPresetForm::ChooseSource(const TSf2Riff* bank) {
    SelectObject(*cbFiles, bank);
    SourceChanged(false);
}

// Returns the instruments in the order of the list, not in the order they were checked; the result
// is empty when none is.
std::vector<RInstData*> TNewPresetForm::CheckedInstruments() const {
    std::vector<RInstData*> insts;
    for (int i = 0; i < cbInstruments->count(); ++i)
        if (cbInstruments->item(i)->checkState() == Qt::Checked)
            insts.push_back(static_cast<RInstData*>(ItemObject(*cbInstruments->item(i))));
    return insts;
}

// Rebuilds the rows for the chosen bank. After a choice by the user nothing is checked and the
// name becomes "?"; after a choice by code the first instrument is checked and gives the name.
// Without a bank the list ends up empty and the name stays.
void TNewPresetForm::SourceChanged(bool byUser) {
    cbInstruments->clear();
    const TSf2Riff* bank = SourceBank();
    // Entry 0 is the current file, whose instruments can be used in place; those of a later entry
    // must be copied.
    laFiles->setText(cbFiles->currentIndex() <= 0 ? "Use instruments in" : "Copy instruments from");
    if (!bank) return;
    for (RInstData* inst : SortedInstruments(*bank)) {
        AddCheckItem(*cbInstruments, QString::fromStdString(inst->IName), inst, false);
    }
    if (byUser) {
        edName->setText("?");
        return;
    }
    if (cbInstruments->count() == 0) {
        edName->setText("?");
        return;
    }
    cbInstruments->setCurrentRow(0);
    cbInstruments->item(0)->setCheckState(Qt::Checked);
    edName->setText(cbInstruments->item(0)->text().left(19));
}

} // namespace tv
