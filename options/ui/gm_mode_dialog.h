// TGMModeSXDlg, "GM Mode and SysEx": the GM mode and the SysEx choice of one row of the MIDI
// output grid (taken only with OK) and the send flags of the user's SysEx list (written to the
// file at once, whatever button closes the dialog).
#pragma once
#include "options/port_lists.h"
#include "options/sysex_list.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tv {

class TGMModeSXDlg : public QDialog {
public:
    TGMModeSXDlg(MidiOutRow& row, std::string sysexFileName, QWidget* parent = nullptr);

    void OKBtnClick();
    void btnUpdateClick();
    void cbGroupClick();
    void CheckListBox1ClickCheck(QListWidgetItem* item);

    QButtonGroup* rgGMMode = nullptr;
    QCheckBox* cbSendSysEx = nullptr;
    QComboBox* cbGroup = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton *btnUpdate = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;

private:
    void FormShow();
    void LoadList();

    MidiOutRow& row_;
    std::string fileName_;
    SysExList list_;
};

} // namespace tv
