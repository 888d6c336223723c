// The script editor's run: controls and the main window locked, the procedure compiled and
// called, an error reported at its line, the main song restored and everything unlocked,
// whatever way the script ended.
#include "options/ui/jv_macros_form.h"

#include "options/script/script_runner.h"
#include "options/ui/script_editor_view.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

#include <exception>

namespace tv {

// The flag is set before the hook is called, so registration is tried once even if it throws.
void TJVMacrosForm::EnsureApi() {
    if (apiRegistered_) return;
    apiRegistered_ = true;
    hooks.RegisterApi(runner_->engine(), run_);
}

void TJVMacrosForm::btnRunClick(QObject* sender) {
    // Events are let through during a run, so another menu choice could arrive here while a script
    // is still working.
    if (running_) return;
    // Script edits must not reach event arrays that a render reads.
    if (!hooks.StopPlaying()) {
        ods("Script not run: the song still plays");
        return;
    }
    const bool fromMenu = !isVisible();
    if (fromMenu) hooks.SetMainEnabled(false);
    Memo1->clear();
    // Set before MakeCurrent can search another script, so that EnableRun leaves the Run button
    // off.
    running_ = true;
    SetControlsEnabled(false);
    try {
        if (auto* item = qobject_cast<QAction*>(sender)) {
            auto* entry = qobject_cast<QMenu*>(item->parent());
            const std::string file = entry ? entry->menuAction()->statusTip().toStdString() : "";
            const std::string procedure = item->statusTip().toStdString();
            if (!file.empty() && file != currentFile_) {
                MakeCurrent(file);
                SelectInList(file);
            }
            // Comes after MakeCurrent, whose search may refill the box and move its selection.
            cbProcedure->setCurrentIndex(cbProcedure->findText(QString::fromStdString(procedure)));
            cbProcedureChange();
            Log(Format("Execute %s in %s", procedure.c_str(), file.c_str()));
        }
        Log("Running...");
        scriptErrorLine_ = -1;
        JvHLEditor1->SetErrorLine(-1);
        run_.BeginRun();
        run_.Procedure = cbProcedure->currentText().toStdString();
        RunProcedure(run_.Procedure);
    } catch (const std::exception& e) {
        ReportError({e.what(), {}, 0});
    }
    // Has a try block of its own so that a failure while restoring the song cannot skip the
    // unlocking below.
    try {
        hooks.RestoreMainSong(run_);
    } catch (const std::exception& e) {
        ods(std::string("Script run end: ") + e.what());
    }
    Log("Done");
    // Cleared before the controls are enabled, so that the form can be closed again by the time
    // the message appears.
    running_ = false;
    SetControlsEnabled(true);
    run_.StopNowPressed = false;
    run_.ScriptMidiLoaded = false;
    MessageDlg("Process completed", DlgType::Information, mbOK);
    hooks.SetMainEnabled(true);
}

void TJVMacrosForm::RunProcedure(const std::string& procedure) {
    EnsureApi();
    // Compiles the text in the editor, unsaved edits included, and not the file on disk.
    if (auto error = runner_->compileAndRun(JvHLEditor1->toPlainText().toStdString(), procedure))
        ReportError(*error);
}

// Also called from the catch block of btnRunClick. The line is kept in scriptErrorLine_ and marked
// in the editor until the next run resets both to -1.
void TJVMacrosForm::ReportError(const script::Error& error) {
    scriptErrorLine_ = error.line;
    const std::string text = Format("Error: %s in line %d, file %s", error.message.c_str(),
                                    error.line, currentFile_.c_str());
    MessageDlg(text, DlgType::Error, mbOK);
    Log(text);
    JvHLEditor1->SetErrorLine(error.line);
}

} // namespace tv
