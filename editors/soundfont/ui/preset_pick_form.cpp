/*
 * Shows the presets of one file at a time as a check list and keeps the ticks of each file in
 * Lists. Shown links the two: StoreMarks() copies the ticks from the widget into the file at that
 * index, and ShowFile() stores the old file before it fills the list from the new one.
 * CheckedPresets() and Run() then give the caller the picked presets and the copy rules.
 */
#include "editors/soundfont/ui/preset_pick_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {
namespace {

// Builds a titled box of radio buttons numbered from 0 in the order of items, with the first one
// chosen. At least one item is needed, because button(0) is used without a test. The group belongs
// to the box and goes with it.
QButtonGroup* RadioGroup(QWidget* parent, QLayout* into, const char* name, const QString& title,
                         std::initializer_list<const char*> items) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(item, box);
        column->addWidget(radio);
        group->addButton(radio, id++);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

TPresetPickForm::TPresetPickForm(QWidget* parent) : QDialog(parent) {
    auto* column = new QVBoxLayout(this);
    Top = new QVBoxLayout;
    column->addLayout(Top);
    laCheck = new QLabel(this);
    column->addWidget(laCheck);
    clbPresets = new QListWidget(this);
    clbPresets->setObjectName("clbPresets");
    clbPresets->setMinimumSize(320, 220);
    column->addWidget(clbPresets, 1);
    auto* select = new QHBoxLayout;
    btnSelectAll = new QPushButton("Select all", this);
    btnUnselectAll = new QPushButton("Unselect all", this);
    select->addWidget(btnSelectAll);
    select->addWidget(btnUnselectAll);
    select->addStretch(1);
    column->addLayout(select);
    auto* rules = new QHBoxLayout;
    // Run() passes on the ids of these buttons, so the order of the captions here is part of the
    // copy rules: 0 is the existing instrument, 1 a new one.
    rgChooseInstrument =
        RadioGroup(this, rules, "rgChooseInstrument", "When Instrument already exists....",
                   {"Use existing Instrument", "Create a new (new name)"});
    rgChooseBankPreset =
        RadioGroup(this, rules, "rgChooseBankPreset", "When Bank:Preset already exists....",
                   {"Use next free Preset", "Use next free Bank", "Ask what to do"});
    column->addLayout(rules);
    Bottom = new QVBoxLayout;
    column->addLayout(Bottom);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton("&OK", this);
    btnCancel = new QPushButton("&Cancel", this);
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    // A ticked box is stored at once, so the marks survive whatever happens next.
    connect(clbPresets, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*) { StoreMarks(); });
}

void TPresetPickForm::StoreMarks() {
    // With no file shown, or an index outside Lists, there is nowhere to store the ticks.
    if (Shown < 0 || Shown >= Lists.Count()) return;
    std::vector<bool>& marks = Lists.File(Shown).Checked;
    for (int i = 0; i < clbPresets->count() && i < int(marks.size()); ++i)
        marks[size_t(i)] = clbPresets->item(i)->checkState() == Qt::Checked;
}

void TPresetPickForm::ShowFile(int index) {
    // This must come before Shown changes, or the old file's ticks would be written into the new
    // file's marks.
    StoreMarks();
    Shown = index;
    // Setting the flags of a new item raises itemChanged while it is still unticked. Unblocked,
    // StoreMarks() would save false for that row before its stored mark is read below.
    const QSignalBlocker quiet(clbPresets);
    clbPresets->clear();
    if (index < 0 || index >= Lists.Count()) return;
    PresetPickFile& file = Lists.File(index);
    // The tick goes into the stored mark as well as the list, so the single preset counts as
    // picked without a click.
    if (TickSingle && file.Presets.size() == 1) file.Checked[0] = true;
    for (size_t i = 0; i < file.Presets.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(file.Presets[i].Text), clbPresets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(file.Checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    if (clbPresets->count() > 0) clbPresets->setCurrentRow(0);
}

void TPresetPickForm::SetAllMarks(bool checked) {
    if (Shown < 0) return;
    // Blocked so that the marks are stored once below and not after each row.
    const QSignalBlocker quiet(clbPresets);
    for (int i = 0; i < clbPresets->count(); ++i)
        clbPresets->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    StoreMarks();
}

std::vector<RPresetData*> TPresetPickForm::CheckedPresets() {
    // Brings the stored marks up to date with the widget before Lists is asked.
    StoreMarks();
    return Lists.Checked(Shown);
}

PresetCopyRun TPresetPickForm::Run(bool reuseSamples) const {
    return CopyRunFromChoices(rgChooseInstrument->checkedId(), rgChooseBankPreset->checkedId(),
                              reuseSamples);
}

void TPresetPickForm::ClearPicks() {
    Lists.Clear();
    // The marks are already gone, so no file may count as shown; StoreMarks() does nothing at -1.
    Shown = -1;
    const QSignalBlocker quiet(clbPresets);
    clbPresets->clear();
}

void TPresetPickForm::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) reject();
    QDialog::keyReleaseEvent(event);
}

} // namespace tv
