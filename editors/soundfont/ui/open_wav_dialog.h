// TfOpenWavDlg ("Open audio file"): the program's file dialog choosing one or more WAV files to
// add to a bank, with "Create new instrument:" and "Create new preset:" and their names below.
#pragma once
#include "browser/ui/open_save_dialog.h"
#include "editors/soundfont/add_samples.h"

class QCheckBox;
class QLineEdit;

namespace tv {

class TfOpenWavDlg : public browser::TfOpenSaveDialog {
    Q_OBJECT
public:
    TfOpenWavDlg(bool xpMode, const std::string& defPath, QWidget* parent = nullptr);

    QWidget* paArrData = nullptr;
    QCheckBox* cbNewInstrument = nullptr;
    QLineEdit* edNewInstrument = nullptr;
    QCheckBox* cbNewPreset = nullptr;
    QLineEdit* edNewPreset = nullptr;

    // What was chosen: the folder, the selected files in list order, the two names.
    AddSamplesChoice Choice() const;

protected:
    void btnOpenSaveClick() override;
    void cbFileNameChange() override;
    void cbFileNameCloseUp() override;
    void ListSelectItem(const std::string& path) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Guards the name box against the echo of its own edits through the list.
    int listTag_ = 0;
    std::string shownFolder_;
};

} // namespace tv
