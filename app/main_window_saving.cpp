/*
 * Connects the document's save routines to the main window. A save command, or the check before a
 * song is replaced, builds a short-lived MainWindowMidiSave over the form, through which the
 * document's routine reaches the prompts, the open and the menu action. InstallSaveCommands needs
 * the form's SaveMIDIfile1 action to exist already, since it places the other save actions after
 * it. It also sets a global hook for the file-name dialog and resets it when the form is
 * destroyed.
 */
#include "app/main_window_saving.h"

#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/song_files/save_midi_dialogs.h"
#include "app/song_files/save_prompt_dialog.h"
#include "app/song_files/saved_midi_as_dialog.h"
#include "core/arrangement_writer.h"
#include "core/core_hooks.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace tv {
namespace {

class MainWindowMidiSave : public MidiSaveWindow {
public:
    explicit MainWindowMidiSave(TMainForm& form) : form_(form) {}
    void NewMidiFile() override { MainWindowLifecycleHooks().NewMidiFile(); }
    int ChooseAfterNewName(const std::string& newName) override {
        // Created on first use and kept, so it remembers the last choice.
        auto* window = form_.findChild<TfSaveMidiAs*>("fSaveMidiAs");
        // The form owns the dialog and deletes it. findChild matches the object name, so the
        // dialog is found again only if it carries "fSaveMidiAs".
        if (!window) window = new TfSaveMidiAs(&form_);
        return window->Choose(QString::fromStdString(newName));
    }
    void OpenSong(const std::string& file) override {
        // OpenFile takes no path and works from the document's names, so they are set first.
        form_.Doc.MidiFileName = file;
        form_.Doc.ArrFileName.clear();
        form_.OpenFile(true, false);
    }
    void EnableSaveMidiFile(bool enabled) override { form_.SaveMIDIfile1->setEnabled(enabled); }
    int ShowSavePrompt(bool arrChanged) override { return tv::ShowSavePrompt(arrChanged, &form_); }

private:
    TMainForm& form_;
};

} // namespace

bool SaveMIDIfile1Click(TMainForm& form, MidiSaveCommand command) {
    MainWindowMidiSave window(form);
    return SaveMIDIfile1Click(command, form.Doc, form.Settings, form.DocHost, window);
}

// TMainForm::SaveMidiFileIfChanged ends here. On false, callers such as btnOpenDlgClick and
// WMOpenFromInstance leave the current song in place.
bool SaveMidiFileIfChanged(TMainForm& form) {
    MainWindowMidiSave window(form);
    return SaveMidiFileIfChanged(form.Doc, form.Settings, form.DocHost, window);
}

void TMainForm::btnSaveArrClick(SaveSender sender) {
    SaveArr(sender, Doc, Settings, DocHost);
}

void InstallSaveCommands(TMainForm& form) {
    // The hook is global but captures the form by reference, so it must not outlive the form.
    Hooks().Document.SaveMidiDialog = [&form](const std::string& name, bool mustSave, int format,
                                              bool oldStyle) {
        return AskMidiFileName(form, form.Ws.Program.XPMode, name, mustSave, format, oldStyle);
    };
    // A fresh DocumentHooks supplies the default handler, so later calls no longer reach the
    // destroyed form.
    QObject::connect(&form, &QObject::destroyed,
                     [] { Hooks().Document.SaveMidiDialog = DocumentHooks{}.SaveMidiDialog; });
    QAction* save = form.SaveMIDIfile1;
    auto* saveAs = new QAction("Save MIDI file as...", save->parent());
    saveAs->setObjectName("SaveMIDIfileAs1");
    if (auto* menu = qobject_cast<QMenu*>(save->parent())) {
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(save);
        // insertAction places before a given action, so the one after Save is looked up. With Save
        // at index 2 of 5 that is actions[3]; with Save last, null appends.
        menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, saveAs);
    }
    // The arrangement's two save commands follow the MIDI file's.
    form.SaveArrangement1 = new QAction("Save Arrangement", save->parent());
    form.SaveArrangement1->setObjectName("SaveArrangement1");
    // The platform's standard save key goes to the arrangement, not to the MIDI file.
    form.SaveArrangement1->setShortcut(QKeySequence::Save);
    form.SaveArrangementAs1 = new QAction("Save Arrangement as...", save->parent());
    form.SaveArrangementAs1->setObjectName("SaveArrangementAs1");
    if (auto* menu = qobject_cast<QMenu*>(save->parent())) {
        // The list is read again because it now contains saveAs, after which the two arrangement
        // commands go in order.
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(saveAs);
        QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
        menu->insertActions(before, {form.SaveArrangement1, form.SaveArrangementAs1});
    }
    // The form is the context object of these connections, so Qt cuts them when it is destroyed
    // and the captured reference is not used afterwards.
    QObject::connect(form.SaveArrangement1, &QAction::triggered, &form,
                     [&form] { form.btnSaveArrClick(SaveSender::Other); });
    QObject::connect(form.SaveArrangementAs1, &QAction::triggered, &form,
                     [&form] { form.btnSaveArrClick(SaveSender::SaveArrangementAs); });
    QObject::connect(save, &QAction::triggered, &form,
                     [&form] { SaveMIDIfile1Click(form, MidiSaveCommand::SaveMidiFile); });
    QObject::connect(saveAs, &QAction::triggered, &form,
                     [&form] { SaveMIDIfile1Click(form, MidiSaveCommand::SaveMidiFileAs); });
}

} // namespace tv
