/*
 * Lets the user collect existing splits, or samples to make splits from, out of a chosen bank. The
 * choices cascade: the file decides the instruments, the instrument decides the splits, and in
 * samples mode the instrument step is skipped. FillList starts the chain, and user signals
 * re-enter it at SourceChanged or InstrumentChanged. The rows hold pointers into the source bank,
 * so it must stay loaded while the results are used. The caller reads the checked rows after the
 * dialog closes.
 */
#include "editors/soundfont/ui/new_splits_form.h"

#include "banks/sf2_riff.h"
#include "editors/soundfont/sample_copy.h"
#include "editors/soundfont/ui/choice_lists.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// Stores a row's split apart from its sample, which ItemObject reads back.
constexpr int kSplitRole = Qt::UserRole + 1;

} // namespace

TNewSplitsForm::TNewSplitsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewSplitsForm");
    setWindowTitle("New Instrument");
    auto* column = new QVBoxLayout(this);
    Label3 = new QLabel("Use Splits or Samples in", this);
    cbFiles = new QComboBox(this);
    cbFiles->setObjectName("cbFiles");
    column->addWidget(Label3);
    column->addWidget(cbFiles);
    rgSamplesOrSplits = new QGroupBox("Samples or Splits?", this);
    auto* radios = new QVBoxLayout(rgSamplesOrSplits);
    rbSplits = new QRadioButton("Use existing Splits", rgSamplesOrSplits);
    rbSamples = new QRadioButton("Create new Splits (from Samples)", rgSamplesOrSplits);
    rbSplits->setChecked(true);
    radios->addWidget(rbSplits);
    radios->addWidget(rbSamples);
    column->addWidget(rgSamplesOrSplits);
    cbSourceInstru = new QComboBox(this);
    cbSourceInstru->setObjectName("cbSourceInstru");
    cbSourceInstru->setMaxVisibleItems(25);
    column->addWidget(cbSourceInstru);
    Label1 = new QLabel("Check all Splits you want to use", this);
    clbSamples = new QListWidget(this);
    clbSamples->setObjectName("clbSamples");
    column->addWidget(Label1);
    column->addWidget(clbSamples, 1);
    auto* checks = new QHBoxLayout;
    btnCheckAll = new QPushButton("Check all", this);
    btnCheckNone = new QPushButton("Check none", this);
    btnCheckRange = new QPushButton("Check range", this);
    for (QPushButton* b : {btnCheckAll, btnCheckNone, btnCheckRange})
        checks->addWidget(b);
    column->addLayout(checks);
    cbAssignToKeys = new QCheckBox("Assign to keyboard regions", this);
    column->addWidget(cbAssignToKeys);
    auto* name = new QHBoxLayout;
    laName = new QLabel("Name", this);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setMaxLength(19);
    name->addWidget(laName);
    name->addWidget(edName, 1);
    column->addLayout(name);
    auto* buttons = new QHBoxLayout;
    btnAddMore = new QPushButton("Add more samples...", this);
    btnAddMore->hide();
    buttons->addWidget(btnAddMore);
    buttons->addStretch(1);
    btnOK = new QPushButton("OK", this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Closes the dialog with a result of its own, so the caller can tell a request for more
    // samples from OK and Cancel.
    connect(btnAddMore, &QPushButton::clicked, this, [this] { done(mrRetry); });
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(btnCheckNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(btnCheckRange, &QPushButton::clicked, this, &TNewSplitsForm::CheckRangeClick);
    // These signals come from user actions only. Code that sets a radio button or a combo entry
    // does not trigger them, so SourceChanged cannot re-enter itself and the methods below call
    // the next step directly.
    connect(cbFiles, &QComboBox::activated, this, &TNewSplitsForm::SourceChanged);
    connect(rbSamples, &QRadioButton::clicked, this, &TNewSplitsForm::SourceChanged);
    connect(rbSplits, &QRadioButton::clicked, this, &TNewSplitsForm::SourceChanged);
    connect(cbSourceInstru, &QComboBox::activated, this, &TNewSplitsForm::InstrumentChanged);
    resize(360, 520);
}

void TNewSplitsForm::FillList(int mode, const TSoundFontSlots& tabs, int current,
                              bool browserActive) {
    // The current file is left out in mode 1, or when there is no valid tab with a bank in it. The
    // range tests stand before the array access, so a current of -1 never reaches tabs.
    ExcludeCurrTab = mode == 1 || current < 0 || current >= kBankTabs || !tabs[current].Sf2File;
    const std::vector<tv::SourceBank> sources =
        browserActive ? std::vector<tv::SourceBank>{} : SourceBanks(tabs, current, ExcludeCurrTab);
    FillSourceCombo(*cbFiles, sources);
    if (browserActive) return;
    // Remembers whether the current file is among the sources; SourceChanged needs it to decide if
    // assigning to keys is possible.
    currentOffered_ = !ExcludeCurrTab && !sources.empty();
    (mode == 1 ? rbSamples : rbSplits)->setChecked(true);
    // Only mode 0 leaves the choice to the user. In the other modes the group is hidden, yet its
    // radio buttons still hold the mode that SamplesMode reads.
    rgSamplesOrSplits->setVisible(mode == 0);
    SourceChanged();
}

TSf2Riff* TNewSplitsForm::SourceBank() const {
    return static_cast<TSf2Riff*>(CurrentObject(*cbFiles));
}

RInstData* TNewSplitsForm::SourceInstrument() const {
    return static_cast<RInstData*>(CurrentObject(*cbSourceInstru));
}

bool TNewSplitsForm::SamplesMode() const {
    return rbSamples->isChecked();
}

// Gives one flag per row, in row order, so an index into the result is also a row number.
std::vector<bool> TNewSplitsForm::Checked() const {
    std::vector<bool> checked;
    for (int i = 0; i < clbSamples->count(); ++i)
        checked.push_back(clbSamples->item(i)->checkState() == Qt::Checked);
    return checked;
}

// Follows the row order and removes no repeats: if two checked rows carry the same sample, it is
// returned twice.
std::vector<RSampleData*> TNewSplitsForm::CheckedSamples() const {
    std::vector<RSampleData*> samples;
    for (int i = 0; i < clbSamples->count(); ++i)
        if (clbSamples->item(i)->checkState() == Qt::Checked)
            samples.push_back(static_cast<RSampleData*>(ItemObject(*clbSamples->item(i))));
    return samples;
}

void TNewSplitsForm::SetChecked(int row, bool checked) {
    // The list returns null for a row that does not exist, so such a call does nothing.
    if (QListWidgetItem* item = clbSamples->item(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TNewSplitsForm::ChooseSource(const TSf2Riff* bank) {
    SelectObject(*cbFiles, bank);
    SourceChanged();
}

void TNewSplitsForm::SourceChanged() {
    TSf2Riff* bank = SourceBank();
    if (!bank) return;
    // A bank without instruments has no splits to offer, so the form switches to samples. This
    // must come before SamplesMode is read below.
    if (bank->AllInsts.empty()) rbSamples->setChecked(true);
    cbSourceInstru->clear();
    clbSamples->clear();
    const bool samples = SamplesMode();
    // Keyboard regions can be assigned only when new splits are made from samples and the current
    // file was among the sources offered.
    cbAssignToKeys->setEnabled(samples && currentOffered_);
    if (ExcludeCurrTab)
        Label3->setText("Copy Samples from");
    else
        Label3->setText(cbFiles->currentIndex() == 0 ? "Use Splits or Samples in"
                                                     : "Copy Splits or Samples from");
    cbSourceInstru->setEnabled(!samples);
    if (samples) {
        // isVisibleTo is already true before the dialog is shown unless the field was hidden
        // explicitly, where isVisible would still be false. A caller that needs no name must
        // therefore hide the field before this runs.
        Label1->setText(edName->isVisibleTo(this)
                            ? "Check all Samples you want to use to create splits"
                            : "Check all Samples you want");
        AddRows(SampleRows(*bank));
        return;
    }
    Label1->setText("Check all Splits you want to use");
    for (RInstData* inst : SortedInstruments(*bank))
        cbSourceInstru->addItem(QString::fromStdString(inst->IName),
                                QVariant::fromValue<void*>(inst));
    // Selecting by code raises no activated signal, so the splits are loaded by the direct call
    // that follows.
    if (cbSourceInstru->count() > 0) cbSourceInstru->setCurrentIndex(0);
    InstrumentChanged();
}

void TNewSplitsForm::InstrumentChanged() {
    // Clears first, so that the rows of the previous instrument do not remain when none is
    // selected.
    clbSamples->clear();
    if (const RInstData* inst = SourceInstrument())
        AddRows(SplitRows(*inst, edName->isVisibleTo(this)));
}

void TNewSplitsForm::AddRows(const std::vector<ChoiceRow>& rows) {
    for (const ChoiceRow& row : rows) {
        AddCheckItem(*clbSamples, QString::fromStdString(row.Text), row.Sample, true)
            ->setData(kSplitRole, row.Split);
    }
}

void TNewSplitsForm::CheckAll(bool checked) {
    for (int i = 0; i < clbSamples->count(); ++i)
        SetChecked(i, checked);
}

void TNewSplitsForm::CheckRangeClick() {
    std::vector<bool> checked = Checked();
    // CheckRange works on the copied flags; the loop below writes them back, and only that changes
    // the list.
    CheckRange(checked);
    for (size_t i = 0; i < checked.size(); ++i)
        SetChecked(int(i), checked[i]);
}

} // namespace tv
