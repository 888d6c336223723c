/*
 * Asks for the name and format under which to save a MIDI file, using either Qt's file dialog or
 * the program's own. Both ways give an empty optional when the user backs out.
 */
#include "app/song_files/save_midi_dialogs.h"

#include "browser/ui/save_midi_dialog.h"
#include "core/common.h"
#include "platform/file_util.h"

#include <QFileDialog>

namespace tv {
namespace {

std::optional<SaveMidiChoice> AskOldStyle(QWidget& owner, const std::string& name) {
    QFileDialog dialog(&owner, "Save MIDI file", QString::fromStdString(ExtractFilePath(name)),
                       "MIDI files (.mid) (*.mid)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("mid");
    dialog.selectFile(QString::fromStdString(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The standard dialog offers no format choice, so the answer carries format 1; mustSave and
    // format do not reach this path.
    return SaveMidiChoice{dialog.selectedFiles().front().toStdString(), 1};
}

} // namespace

std::optional<SaveMidiChoice> AskMidiFileName(QWidget& owner, bool xpMode, const std::string& name,
                                              bool mustSave, int format, bool oldStyle) {
    if (oldStyle) return AskOldStyle(owner, name);
    // The owner keeps the dialog between calls, so xpMode and the MIDI folder count only when it
    // is created.
    auto* dialog = owner.findChild<browser::TfSaveMidiDialog*>("fSaveMidiDialog");
    if (!dialog) dialog = new browser::TfSaveMidiDialog(xpMode, Common().MidiFolder, &owner);
    const auto run = browser::RunSaveMidi(*dialog, name, mustSave, format);
    if (!run) return std::nullopt;
    return SaveMidiChoice{run->FileName, run->Format};
}

} // namespace tv
