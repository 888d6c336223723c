/*
 * Shows the open-SoundFont dialog for a request and turns its state into a result. The dialogs are
 * kept between calls, so Run first sets every part a request governs, then runs the dialog, and
 * finally undoes the changes that would show in the next use. For a note request it also borrows
 * the docked keyboard for the length of the call.
 */
#include "app/windows/sound_source_windows.h"

#include "app/hosts/app_sound_source_host.h"
#include "app/main_window.h"
#include "app/windows/auxiliary_commands.h"
#include "browser/ui/open_sf2_dialog.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "platform/ui_host.h"

#include <QPushButton>
#include <QTimer>

namespace tv {

SoundSourceDialogs::SoundSourceDialogs(TMainForm& main) : main_(main) {}

// Defined here because destroying the unique_ptr members needs the complete dialog class, which
// the header only declares.
SoundSourceDialogs::~SoundSourceDialogs() = default;

browser::TfOpenSf2Dlg& SoundSourceDialogs::Dialog() {
    // Read at each call, so a changed setting switches to the other dialog; each variant keeps its
    // own state.
    const bool xp = main_.Ws.Program.XPMode;
    auto& dialog = dialogs_[xp ? 1 : 0];
    if (!dialog)
        dialog = std::make_unique<browser::TfOpenSf2Dlg>(
            xp, std::make_unique<AppSoundSourceHost>(main_));
    return *dialog;
}

Sf2DialogResult SoundSourceDialogs::Run(const Sf2DialogRequest& request) {
    browser::TfOpenSf2Dlg& dialog = Dialog();
    dialog.setWindowTitle(QString::fromStdString(
        request.Caption.empty() ? std::string("Open SoundFont") : request.Caption));
    dialog.DefaultSf2 = request.DefaultSoundFont;
    // No file: the dialog shows the default SoundFont.
    dialog.Filename.clear();
    if (!request.FileName.empty()) dialog.SelectFile(request.FileName);
    // The casts keep the low eight bits: 128 stays 128, while 256 would become 0.
    dialog.SelectPreset(uint8_t(request.Bank), uint8_t(request.Preset));
    dialog.RightPanel()->setVisible(request.ShowPresets);
    dialog.SetMultiSelect(request.MultiSelect);
    // Saved before the timer can change it to "Select", and put back after the run because the
    // dialog is reused.
    const QString openCaption = dialog.btnOpenSave->text();
    // Set by the timer's function and read after exec; null means that no keyboard in this dialog
    // supplies a note.
    TKeyboardForm* keys = nullptr;
    // Once the dialog shows, its docked keyboard marks the pressed note; the timer ends with
    // this call, so it never fires after the dialog closed.
    QTimer pick;
    pick.setSingleShot(true);
    if (request.PickNote) {
        QObject::connect(&pick, &QTimer::timeout, &dialog, [&dialog, &keys, note = request.Note] {
            keys = qobject_cast<TKeyboardForm*>(KeyboardWindowIfAny());
            // The keyboard window may be missing or docked elsewhere; its note counts only when it
            // sits in this dialog's panel.
            if (keys && dialog.paKeyboard->isAncestorOf(keys)) {
                keys->ShowPressedNote = true;
                // A note of 0 in the request marks no key beforehand.
                if (note != 0) {
                    keys->SetKeyUp(note);
                    keys->ShowPressedNoteNow();
                }
            } else {
                keys = nullptr;
            }
            MessageDlg("The last note played on the keyboard will be used (and shown with green "
                       "borders).",
                       DlgType::Information, mbOK);
            dialog.btnOpenSave->setText("Select");
        });
        // A zero timeout fires only once an event loop runs, here the one inside exec.
        pick.start(0);
    }
    Sf2DialogResult result;
    result.Ok = dialog.exec() == 1;
    // The request's note is the answer unless the docked keyboard replaces it, which happens on
    // Cancel too.
    result.Note = request.Note;
    if (keys) {
        result.Note = keys->PressedNote;
        // The keyboard window is not this dialog's own, so the marking is switched off before it
        // is used elsewhere.
        keys->ShowPressedNote = false;
    }
    dialog.btnOpenSave->setText(openCaption);
    result.FileName = dialog.Filename;
    result.Bank = dialog.Bank;
    result.Preset = dialog.Preset;
    // The selection is read before multiple selection is switched off below; on Cancel the list
    // stays empty.
    if (result.Ok && request.MultiSelect) result.Files = dialog.SelectedFiles();
    dialog.SetMultiSelect(false);
    dialog.RightPanel()->setVisible(true);
    return result;
}

} // namespace tv
