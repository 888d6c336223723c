// TfDefModulators ("Default modulators"): the eleven default modulators; adds a copy of one (or
// a copy with amount 0, which switches it off) to the split of the instrument modulator page.
#pragma once
#include "core/shared_types.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace tv {

class TIgenModulatorPage;

class TfDefModulators : public QDialog {
    Q_OBJECT
public:
    TfDefModulators(TIgenModulatorPage& page, QWidget* parent = nullptr);

    // Takes the selected row into AModRec and enables the add buttons when the shown split
    // lacks that modulator.
    void RowClick();
    void AddCopyClick(bool nullCopy);

    TCCModulator AModRec{};
    QListWidget* lbDefModulators = nullptr;
    QPushButton* btnAddCopy = nullptr;
    QPushButton* btnAddNullCopy = nullptr;

private:
    TIgenModulatorPage& page_;
};

} // namespace tv
