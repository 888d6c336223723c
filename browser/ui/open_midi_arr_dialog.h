// The dialog for MIDI and arrangement files: the base file dialog with the five MIDI and
// arrangement file types, the recent files in the name combo's drop-down, and a strip that
// tells whether the selected MIDI file has an arrangement ("Open Arrangement file"). The main
// window also uses it to save, delete and choose arrangements, swapping the file types with
// SaveFileTypes and putting them back with RestoreFileTypes.
#pragma once
#include "browser/ui/open_save_dialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;

namespace tv::browser {

class TfOpenMidiArrDlg : public TfOpenSaveDialog {
    Q_OBJECT
public:
    // midiPath: the folder of the last MIDI file, the default folder.
    TfOpenMidiArrDlg(bool xpMode, const std::string& midiPath, QWidget* parent = nullptr);

    // Shows only ft1 in the file-type combo and lists filter; RestoreFileTypes undoes it and
    // puts the dialog back into open mode.
    void SaveFileTypes(const std::string& ft1, const std::string& filter);
    void RestoreFileTypes();

    bool DeleteArrDlg = false; // delete mode: the button reads "Delete"

    QWidget* paArrData;
    QCheckBox* cbReadArr;
    QLabel* stArrFile;

protected:
    void FormShow() override;
    void btnOpenSaveClick() override;
    void cbFileNameChange() override;
    void cbFileNameCloseUp() override;
    void ListDblClick() override;
    bool ListKeyPress(int key) override;
    void ListSelectItem(const std::string& path) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Scaled(int pixels) const;

    QStringList fileTypes_;
    std::string ft_;
    int ftIx_ = 0;
    // Set while the name combo drives the list, so that the selection it causes does not
    // overwrite the typed text; the next selection clears it.
    int mark_ = 0;
};

} // namespace tv::browser
