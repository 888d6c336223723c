/*
 * Shows the recorded lines as a checkable list with the ways of taking them, and turns the state
 * of the widgets into a RecordingChoice. The constructor builds and wires everything, and puts
 * each line's channel into its list item, where Choice() finds it again. The dialog changes no
 * song data itself: OK and Cancel merely end it, and Choice() reads the widgets as they are at the
 * moment of the call. The dialog must therefore still exist when Choice() is called.
 */
#include "editors/midi/ui/recorded_events_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {
namespace {

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QRadioButton* Radio(const char* caption, const char* name, QWidget* parent) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

} // namespace

TfRecordedMidiEvents::TfRecordedMidiEvents(const std::vector<RecordedLine>& lines, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TfRecordedMidiEvents");
    setWindowTitle("Recorded MIDI events");
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    // Two columns: the lines fill the first column, then the second.
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    // The fixed height below holds eight of these 20-pixel cells, so a ninth line starts the
    // second column.
    CheckListBox1->setGridSize(QSize(110, 20));
    CheckListBox1->setFixedSize(240, 8 * 20 + 8);
    for (const RecordedLine& line : lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.Text), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The channel travels with the item, so Choice() depends neither on the text nor on the
        // row.
        item->setData(Qt::UserRole, line.Channel);
    }
    btnCheckAll = Button("Check all", "btnCheckAll", this);
    btnUncheckAll = Button("Uncheck all", "btnUncheckAll", this);
    auto* checks = new QVBoxLayout;
    checks->addWidget(btnCheckAll);
    checks->addWidget(btnUncheckAll);
    checks->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(CheckListBox1);
    top->addLayout(checks);

    auto* mix = new QGroupBox("Mix or Merge", this);
    // The three share the parent mix, which makes Qt treat them as one exclusive group; another
    // parent would let two be checked at once.
    rbReplace = Radio("Replace old events with new", "rbReplace", mix);
    rbAppend = Radio("Add new events after old", "rbAppend", mix);
    rbMix = Radio("Mix new events with old", "rbMix", mix);
    // Set before the signals are connected, so UseChosen() does not run here. The bar fields start
    // enabled, which already fits Replace.
    rbReplace->setChecked(true);
    auto* mixLayout = new QVBoxLayout(mix);
    mixLayout->addWidget(rbReplace);
    mixLayout->addWidget(rbAppend);
    mixLayout->addWidget(rbMix);

    cbAtBar = new QCheckBox("First NOTE event at Bar", this);
    cbAtBar->setObjectName("cbAtBar");
    cbAtBar->setChecked(true);
    spedAtBar = new QSpinBox(this);
    spedAtBar->setObjectName("spedAtBar");
    spedAtBar->setRange(1, 9999999);
    spedAtBar->setValue(1);
    auto* atBar = new QHBoxLayout;
    atBar->addWidget(cbAtBar);
    atBar->addWidget(spedAtBar);
    atBar->addStretch();

    btnOK = Button("OK", "btnOK", this);
    btnOK->setDefault(true);
    btnCancel = Button("Cancel", "btnCancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mix);
    layout->addLayout(atBar);
    layout->addLayout(buttons);

    connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckEvery(true); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] { CheckEvery(false); });
    // A change of choice toggles two buttons, the released one and the chosen one, so UseChosen()
    // runs twice; it works from the present state, which makes the repeat harmless.
    for (QRadioButton* radio : {rbReplace, rbAppend, rbMix})
        connect(radio, &QRadioButton::toggled, this, &TfRecordedMidiEvents::UseChosen);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfRecordedMidiEvents::CheckEvery(bool checked) {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Greys the bar fields while Append is chosen and frees them for Replace and Mix; their values
// stay as they were.
void TfRecordedMidiEvents::UseChosen() {
    const bool atBar = !rbAppend->isChecked();
    cbAtBar->setEnabled(atBar);
    spedAtBar->setEnabled(atBar);
}

RecordingChoice TfRecordedMidiEvents::Choice() const {
    RecordingChoice choice;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem* item = CheckListBox1->item(i);
        const int channel = item->data(Qt::UserRole).toInt();
        // Only channels 0 to 15 index Taken; a line with another number is passed over. If two
        // lines carry the same channel, the later one decides, and a channel without a line keeps
        // the default of RecordingChoice.
        if (channel >= 0 && channel < 16)
            choice.Taken[size_t(channel)] = item->checkState() == Qt::Checked;
    }
    // Replace is what remains when neither of the other two is checked.
    choice.Use = rbAppend->isChecked() ? RecordingUse::Append
                 : rbMix->isChecked()  ? RecordingUse::Mix
                                       : RecordingUse::Replace;
    choice.AtBar = spedAtBar->value();
    return choice;
}

} // namespace tv
