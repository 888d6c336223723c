// TNewPresetForm ("New Preset", also "Add layers"): a source SoundFont, its instruments to check
// as the preset's layers, the preset's bank, program and name. The caller reads it after OK.
#pragma once
#include "editors/soundfont/editor_slots.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tv {

class TNewPresetForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewPresetForm(QWidget* parent = nullptr);

    QLabel* laFiles = nullptr;
    QComboBox* cbFiles = nullptr;
    QListWidget* cbInstruments = nullptr;
    QLineEdit* edName = nullptr;
    QSpinBox* spedBank = nullptr;
    QSpinBox* spedIndex = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // "SELF: " + the current file, then the other tabs' files; browserActive: empty.
    void FillList(const TSoundFontSlots& tabs, int current, bool browserActive);
    TSf2Riff* SourceBank() const;
    // Makes the bank the chosen source as code does (the first instrument checked and named).
    void ChooseSource(const TSf2Riff* bank);
    std::vector<RInstData*> CheckedInstruments() const;

private:
    void SourceChanged(bool byUser);
};

} // namespace tv
