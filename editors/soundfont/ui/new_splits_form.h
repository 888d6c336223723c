// TNewSplitsForm: the choice behind "New Instrument", "New Splits" and "Copy/Paste Wave
// Samples": a source SoundFont, splits of one of its instruments or its samples, checked in a
// list, and the name of what is made. The caller reads it after it closes.
#pragma once
#include "editors/soundfont/new_item_lists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tv {

class TNewSplitsForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewSplitsForm(QWidget* parent = nullptr);

    QComboBox* cbFiles = nullptr;
    QGroupBox* rgSamplesOrSplits = nullptr;
    QRadioButton* rbSplits = nullptr;  // "Use existing Splits"
    QRadioButton* rbSamples = nullptr; // "Create new Splits (from Samples)"
    QComboBox* cbSourceInstru = nullptr;
    QListWidget* clbSamples = nullptr;
    QCheckBox* cbAssignToKeys = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnCheckNone = nullptr;
    QPushButton* btnCheckRange = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnAddMore = nullptr; // hidden; result 4
    bool ExcludeCurrTab = false;

    // Mode 0: splits, 1: samples. browserActive: the list stays empty.
    void FillList(int mode, const TSoundFontSlots& tabs, int current, bool browserActive);
    // The chosen source, the chosen instrument (splits mode), samples mode.
    TSf2Riff* SourceBank() const;
    RInstData* SourceInstrument() const;
    bool SamplesMode() const;
    // Per list item: checked; the checked samples in list order (samples mode).
    std::vector<bool> Checked() const;
    std::vector<RSampleData*> CheckedSamples() const;
    void SetChecked(int row, bool checked);
    // Makes the bank the chosen source (when listed) and refills the lists.
    void ChooseSource(const TSf2Riff* bank);

private:
    void SourceChanged();
    void InstrumentChanged();
    void CheckAll(bool checked);
    void CheckRangeClick();
    void AddRows(const std::vector<ChoiceRow>& rows);

    bool currentOffered_ = false;
};

} // namespace tv
