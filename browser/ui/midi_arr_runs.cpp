/*
 * Runs a dialog the caller owns in different modes: each function sets what its run needs, blocks
 * in exec and copies the answer out, and those that swap file types or selection mode switch them
 * back. Mode flags must be set before exec, because FormShow reads them as the window appears. A
 * result other than 1 becomes nullopt.
 */
#include "browser/ui/midi_arr_runs.h"

#include "browser/ui/open_midi_arr_dialog.h"

#include "platform/file_util.h"

#include <QCheckBox>
#include <QPushButton>

namespace tv::browser {

std::optional<MidiArrChoice> RunOpenMidiOrArr(TfOpenMidiArrDlg& dialog, const std::string& caption,
                                              const std::string& start) {
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.SelectFile(start);
    if (dialog.exec() != 1) return std::nullopt;
    return MidiArrChoice{dialog.Filename, dialog.cbReadArr->isChecked()};
}

std::optional<MidiArrChoice> RunSaveArrangement(TfOpenMidiArrDlg& dialog,
                                                const std::string& proposed, bool midiData) {
    // Read before anything is changed, as the box, the strip height and DefExt are put back from
    // these copies after the run.
    const bool readArr = dialog.cbReadArr->isChecked();
    const int stripHeight = dialog.paArrData->height();
    const std::string defExt = dialog.DefExt;
    dialog.setWindowTitle("Save arrangement");
    dialog.SaveFileTypes("Arrangements (V2) (*.t2arr)", "*.t2arr");
    dialog.cbReadArr->setChecked(midiData);
    dialog.cbReadArr->setEnabled(true);
    dialog.SelectFile(proposed);
    dialog.btnOpenSave->setText("Save");
    dialog.SaveDlg = true;
    dialog.DefExt = ".t2arr";
    std::optional<MidiArrChoice> choice;
    // The answer is taken before the clean-up below, which sets the box back to its earlier state.
    if (dialog.exec() == 1) choice = MidiArrChoice{dialog.Filename, dialog.cbReadArr->isChecked()};
    // This also clears SaveDlg, so no separate line does it.
    dialog.RestoreFileTypes();
    dialog.DefExt = defExt;
    dialog.cbReadArr->setChecked(readArr);
    dialog.paArrData->setFixedHeight(stripHeight);
    dialog.btnOpenSave->setText("Open");
    return choice;
}

std::optional<std::string> RunChooseArrangement(TfOpenMidiArrDlg& dialog,
                                                const std::string& caption,
                                                const std::string& start, bool deleteMode) {
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.SaveFileTypes("Arrangements (V2) (*.t2arr)", "*.t2arr");
    dialog.paArrData->setFixedHeight(1);
    dialog.SelectFile(start);
    dialog.DeleteArrDlg = deleteMode;
    std::optional<std::string> chosen;
    if (dialog.exec() == 1) chosen = dialog.Filename;
    dialog.DeleteArrDlg = false;
    dialog.RestoreFileTypes();
    dialog.paArrData->setFixedHeight(30);
    dialog.btnOpenSave->setText("Open");
    return chosen;
}

std::optional<std::vector<std::string>> RunChooseSongFiles(TfOpenMidiArrDlg& dialog,
                                                           const std::string& caption) {
    dialog.SetMultiSelect(true);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.SelectFile("");
    std::optional<std::vector<std::string>> chosen;
    if (dialog.exec() == 1) {
        chosen.emplace();
        // With a.mid and a folder selected, just a.mid is kept.
        for (const std::string& f : dialog.SelectedFiles())
            if (!DirectoryExists(f)) chosen->push_back(f);
        // When the selection gives no file, Filename stands in for it. If that is empty too, the
        // caller gets an empty list, which is not the same as the nullopt of Cancel.
        if (chosen->empty() && !dialog.Filename.empty()) chosen->push_back(dialog.Filename);
    }
    dialog.SetMultiSelect(false);
    return chosen;
}

} // namespace tv::browser
