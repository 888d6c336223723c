/*
 * Fills a table of callbacks with the real dialogs and system calls that the editor's file
 * commands use. Each callback shows its dialog modally and turns the result into a plain value,
 * with an empty optional or an empty list standing for a cancelled dialog. The open and save
 * dialogs are kept between calls, while the name, text file and snapshot dialogs are built anew
 * each time. The two open callbacks share one dialog, so each must leave it in the state the other
 * expects.
 */
#include "editors/soundfont/ui/brelund_file_dialogs.h"

#include "banks/sf2_riff.h"
#include "browser/ui/open_sf2_dialog.h"
#include "editors/soundfont/ui/new_sf2_name_form.h"
#include "editors/soundfont/ui/sf2_save_dialog.h"
#include "editors/soundfont/ui/snapshot_files_form.h"
#include "editors/soundfont/ui/wave_edit_tools.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

namespace tv {

BrelundFileDialogs ProgramFileDialogs(bool xpMode) {
    BrelundFileDialogs d;
    d.NewName = [](QWidget* parent, QPoint at,
                   const std::string& name) -> std::optional<std::string> {
        TfNewSF2Name form(parent);
        form.SetName(QString::fromStdString(name));
        form.move(at);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        return form.Name().toStdString();
    };
    // The shared pointer gives OpenFile and OpenFiles, and every copy of them, the same dialog.
    // QPointer turns null when the parent window destroys the dialog, and the next call then
    // creates a new one.
    auto open = std::make_shared<QPointer<browser::TfOpenSf2Dlg>>();
    d.OpenFile = [xpMode, open](QWidget* parent,
                                const std::string& file) -> std::optional<std::string> {
        if (!*open) *open = new browser::TfOpenSf2Dlg(xpMode, nullptr, parent);
        browser::TfOpenSf2Dlg& dialog = **open;
        dialog.setWindowTitle("Open SoundFont");
        dialog.SelectFile(file);
        if (dialog.exec() != 1) return std::nullopt;
        return dialog.Filename;
    };
    d.OpenFiles = [xpMode, open](QWidget* parent, const std::string& folder) {
        if (!*open) *open = new browser::TfOpenSf2Dlg(xpMode, nullptr, parent);
        browser::TfOpenSf2Dlg& dialog = **open;
        dialog.setWindowTitle("Open SoundFont");
        dialog.SelectFile(folder + "*");
        dialog.SetMultiSelect(true);
        std::vector<std::string> files;
        if (dialog.exec() == 1) files = dialog.SelectedFiles();
        // Switched back even after a cancel, because OpenFile uses the same dialog and expects a
        // single file.
        dialog.SetMultiSelect(false);
        return files;
    };
    d.SaveTextFile = [](QWidget* parent, const std::string& title,
                        const std::string& file) -> std::optional<std::string> {
        QFileDialog dialog(parent, QString::fromStdString(title), QString::fromStdString(file),
                           "Text files (*.txt)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the typed name has no extension: "list" is returned as "list.txt".
        dialog.setDefaultSuffix("txt");
        dialog.selectFile(QString::fromStdString(file));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
    d.ExportWav = ProgramWavChooser();
    auto save = std::make_shared<QPointer<TSaveDialog>>();
    d.SaveFile = [xpMode, save](QWidget* parent, const std::string& folder, const std::string& name,
                                bool snapshot) {
        // Kept in the same way as the open dialog, with a holder of its own; the folder, name and
        // snapshot flag are passed anew on each call.
        if (!*save) *save = new TSaveDialog(xpMode, parent);
        return RunSaveDialog(**save, folder, name, snapshot);
    };
    d.ChooseSnapshot = [](QWidget* parent, QPoint at, const std::string& sf2,
                          const std::vector<std::string>& files,
                          bool fromOpen) -> std::optional<std::string> {
        TfSnapshotFiles form(parent);
        form.Init(sf2, fromOpen, files);
        form.move(at);
        // Accepting without a chosen file counts as a cancel.
        if (form.exec() != QDialog::Accepted || form.Chosen().empty()) return std::nullopt;
        return form.Chosen();
    };
    d.OpenDocument = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    d.ReadBank = [](const std::string& path) { return TSf2Riff::Create(path, false, false); };
    return d;
}

} // namespace tv
