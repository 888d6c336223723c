// TFormSelectInstr ("Select Instrument"): the bank's instruments in a sorted list; "OK" or a
// double click gives the focused layer of the current preset the chosen instrument.
#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

namespace tv {

class TBrelundForm;
class TSf2Riff;
struct TreeNode;

class TFormSelectInstr : public QDialog {
    Q_OBJECT
public:
    TFormSelectInstr(TBrelundForm& editor, QWidget* parent = nullptr);

    // Fills the list for the focused tree node; "OK" stays disabled unless it is a layer
    // above the global one of the current preset.
    void Load();
    // Sets the chosen instrument on the layer; false (dialog stays) without a chosen item.
    bool Apply();

    TSf2Riff* CurrSF2 = nullptr;
    QListWidget* ListBox = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TBrelundForm& editor_;
    TreeNode* node_ = nullptr;
};

} // namespace tv
