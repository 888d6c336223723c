// "Edit Scripts": the script editor and runner. It lists the scripts of the scripts folder,
// edits one, finds the procedures it offers, runs one in the script interpreter and logs what
// happens; each script's procedures also appear in the main window's script menu, where
// choosing one runs it without the editor. The main window is reached through the hooks.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "options/script/script_error.h"
#include "options/script/script_run_state.h"

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tv {
namespace script {
class Engine;
class ScriptRunner;
} // namespace script

class ScriptEditorView;

struct JvMacrosHooks {
    // The main window's script menu (items 0 and 1 are its own); null while there is none.
    std::function<QMenu*()> ScriptMenu = [] { return nullptr; };
    std::function<void(bool enabled)> SetMainEnabled = [](bool) {};
    // Stops a song render or live engine before a run; false when something still plays.
    std::function<bool()> StopPlaying = [] { return true; };
    // Registers the script API on the interpreter, once, before the first compile.
    std::function<void(script::Engine&, script::ScriptRunState&)> RegisterApi =
        [](script::Engine&, script::ScriptRunState&) {};
    // The end of a run: the main song comes back (the run state says how).
    std::function<void(script::ScriptRunState&)> RestoreMainSong = [](script::ScriptRunState&) {};
    // The save dialog ("*.x|*.x" filter); nothing on Cancel. Without it "As..." rests.
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                             const std::string& start)>
        SaveFileName;
};

class TJVMacrosForm : public QDialog {
    Q_OBJECT
public:
    // docFolder is the scripts folder; when it is missing it becomes documentsFolder +
    // "Tonvale/" and is made.
    TJVMacrosForm(std::string& docFolder, const std::string& documentsFolder,
                  std::string iniFileName, QWidget* parent = nullptr);
    ~TJVMacrosForm() override;

    JvMacrosHooks hooks;

    // Fills the script list and the script menu from the scripts folder; once, at start-up.
    void LoadFiles();
    // Runs the chosen procedure; sender is a procedure item of the script menu or null.
    void btnRunClick(QObject* sender);
    void SearchInterface();
    void UpdateMenuItems();
    // Scrolls to the chosen procedure's implementation (while the form is visible).
    void cbProcedureChange();

    script::ScriptRunState& RunState() { return run_; }
    script::Engine& Interpreter();
    const std::string& CurrentFile() const { return currentFile_; }
    const std::string& DemoFile() const { return demoFile_; }
    bool ScriptModified() const { return scriptModified_; }
    int ScriptErrorLine() const { return scriptErrorLine_; }
    bool Running() const { return running_; }

public slots:
    // The script's ShowEditor and HideEditor: the form shown (not modally) or hidden.
    void ShowEditor();
    void HideEditor();
    // A line for the editor's log (the script's Debug lines go there too).
    void Log(const std::string& text);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void CreateScriptsFolder(const std::string& documentsFolder);
    void WriteDemoScript();
    void InstallInterpreterEvents();
    std::vector<std::string> Lines() const;
    // SearchInterface and UpdateMenuItems on a script's lines.
    void SearchLines(const std::vector<std::string>& lines);
    void UpdateMenuItems(const std::vector<std::string>& lines);
    bool LoadIntoEditor(const std::string& path);
    void EnableRun(bool runnable);
    void SelectInList(const std::string& path);
    void EnsureApi();
    // Loads path as the current file: time stamp, interface search, unmodified.
    void MakeCurrent(const std::string& path);
    bool AskSaveChanged();
    void SaveToCurrent();
    void cbMacroFilesChange(int index);
    void btnOpenClick();
    void btnSaveAsClick();
    void btnStopClick();
    void FormClose();
    void SetControlsEnabled(bool enabled);
    void RunProcedure(const std::string& procedure);
    void ReportError(const script::Error& error);
    QMenu* ScriptEntry(QMenu& menu, bool create);

    std::string& docFolder_;
    std::string iniFileName_;
    std::string currentFile_;
    std::string demoFile_;
    double currentFileDate_ = 0;
    bool scriptModified_ = false;
    int scriptErrorLine_ = -1;
    bool running_ = false;
    bool apiRegistered_ = false;
    bool firstShow_ = true;
    bool runnable_ = false;
    bool loadingText_ = false;
    script::ScriptRunState run_;
    std::unique_ptr<script::ScriptRunner> runner_;

    QComboBox* cbMacroFiles = nullptr;
    QPushButton* btnOpen = nullptr;
    ScriptEditorView* JvHLEditor1 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnSearch = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QComboBox* cbProcedure = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace tv
