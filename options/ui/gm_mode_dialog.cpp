/*
 * Edits the GM mode and SysEx setting of one MIDI output and the send marks of the user's own
 * SysEx messages. The two are kept differently: mode and check box reach row_ only in OKBtnClick,
 * so Cancel drops them, while a tick in the list goes to the SysEx file at once and Cancel does
 * not take it back. LoadList reads the file into list_, and cbGroupClick fills the visible list
 * from it for the chosen group.
 */
#include "options/ui/gm_mode_dialog.h"

#include "platform/file_util.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tv {

TGMModeSXDlg::TGMModeSXDlg(MidiOutRow& row, std::string sysexFileName, QWidget* parent)
    : QDialog(parent), row_(row), fileName_(std::move(sysexFileName)) {
    setObjectName("GMModeSXDlg");
    setWindowTitle("GM Mode and SysEx");
    auto* column = new QVBoxLayout(this);

    auto* mode = new QGroupBox("GM mode", this);
    mode->setObjectName("rgGMMode");
    auto* modeRow = new QHBoxLayout(mode);
    rgGMMode = new QButtonGroup(this);
    int id = 0;
    // The ids follow the order of the captions, 0 for "GM1/GS" and 1 for "GM2", and are the very
    // values stored in row_.Mode; changing the order would change their meaning.
    for (const char* caption : {"GM1/GS", "GM2"}) {
        auto* button = new QRadioButton(caption, mode);
        rgGMMode->addButton(button, id++);
        modeRow->addWidget(button);
    }
    column->addWidget(mode);
    cbSendSysEx = new QCheckBox("Send MIDI File System Exclusive data ", this);
    cbSendSysEx->setObjectName("cbSendSysEx");
    column->addWidget(cbSendSysEx);

    auto* own = new QGroupBox("My own SysEx data:", this);
    auto* ownColumn = new QVBoxLayout(own);
    cbGroup = new QComboBox(own);
    cbGroup->setObjectName("cbGroup");
    cbGroup->setMaxVisibleItems(15);
    auto* groupLabel = new QLabel("Group", own);
    groupLabel->setBuddy(cbGroup);
    btnUpdate = new QPushButton("Update lists", own);
    btnUpdate->setObjectName("btnUpdate");
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(groupLabel);
    groupRow->addWidget(cbGroup, 1);
    groupRow->addWidget(btnUpdate);
    CheckListBox1 = new QListWidget(own);
    CheckListBox1->setObjectName("CheckListBox1");
    ownColumn->addLayout(groupRow);
    ownColumn->addWidget(CheckListBox1);
    column->addWidget(own, 1);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    column->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(cbGroup, &QComboBox::activated, this, [this] { cbGroupClick(); });
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { CheckListBox1ClickCheck(item); });

    btnUpdate->setEnabled(FileExists(fileName_));
    LoadList();
    FormShow();
}

void TGMModeSXDlg::FormShow() {
    setWindowTitle(QString::fromStdString(row_.Device));
    // Only 1 selects GM2. Any other value, such as 0 or 5, shows as GM1/GS and is stored as 0 on
    // OK.
    if (QAbstractButton* button = rgGMMode->button(row_.Mode == 1 ? 1 : 0))
        button->setChecked(true);
    cbSendSysEx->setChecked(row_.SysEx != 0);
}

void TGMModeSXDlg::LoadList() {
    list_ = LoadSysExList(fileName_);
    const QSignalBlocker block(cbGroup);
    cbGroup->clear();
    cbGroup->addItem(kAllGroups);
    for (const std::string& group : list_.Groups)
        cbGroup->addItem(QString::fromStdString(group));
    cbGroup->setCurrentIndex(0);
    // Setting the index from code does not emit activated, so the list is filled by a direct call.
    // Each reload returns to all groups.
    cbGroupClick();
}

void TGMModeSXDlg::cbGroupClick() {
    // Filling the items emits itemChanged, which would run CheckListBox1ClickCheck and write to
    // the file. The check state is set before the index, which would then still read as 0, so the
    // first message would receive another one's mark.
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    for (const SysExLine& line : SysExLines(list_, cbGroup->currentText().toStdString())) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.Text), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(list_.Messages[size_t(line.Message)].send ? Qt::Checked
                                                                      : Qt::Unchecked);
        // The item carries its index in list_.Messages, because rows differ from it once a group
        // is chosen: row 1 of a group may be message 7.
        item->setData(Qt::UserRole, line.Message);
    }
}

void TGMModeSXDlg::CheckListBox1ClickCheck(QListWidgetItem* item) {
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || size_t(index) >= list_.Messages.size()) return;
    TSysX& message = list_.Messages[size_t(index)];
    // The mark is changed in memory too, so it is still right when another group is chosen and the
    // items are built again without reading the file.
    message.send = item->checkState() == Qt::Checked;
    WriteSysExSend(fileName_, message.name, message.send);
}

void TGMModeSXDlg::btnUpdateClick() {
    LoadList();
}

void TGMModeSXDlg::OKBtnClick() {
    // checkedId is -1 when no button is checked, which also gives 0.
    row_.Mode = rgGMMode->checkedId() == 1 ? 1 : 0;
    row_.SysEx = cbSendSysEx->isChecked() ? 1 : 0;
    accept();
}

} // namespace tv
