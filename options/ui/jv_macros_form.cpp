/*
 * Builds the script dialog and keeps the script list, the editor text, the procedure box and the
 * script menu in step. A script comes in through LoadIntoEditor; SearchInterface then looks for
 * its procedures and refills the box and the menu entry when they differ. Menu entries are found
 * by currentFile_, so it must name the script before its lines are searched. The editor's text
 * goes to disk through SaveToCurrent, and scriptModified_ decides whether the user is asked first.
 * The hooks have to be set before LoadFiles, which fills the menu through them.
 */
#include "options/ui/jv_macros_form.h"

#include "options/script/demo_script.h"
#include "options/script/script_folder.h"
#include "options/script/script_runner.h"
#include "options/script/script_text_rules.h"
#include "options/ui/script_editor_view.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kMacroFilter = "Macro files (*.pas)|*.pas|All files|*.*";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A script's text; an error box when it cannot be read.
std::optional<std::string> ReadScript(const std::string& path) {
    auto text = script::ReadScriptText(path);
    if (!text) MessageDlg("Could not load macro file " + path, DlgType::Error, mbOK);
    return text;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Qt makes push buttons inside a dialog auto-default, so Enter in another control could click
    // one of them. With this off, Enter sets off no button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// docFolder is kept by reference: the caller's string must outlive the form, and
// CreateScriptsFolder may change it. The callback given to the runner lets pending events through
// whenever it is called, which is how a click on "Stop now" can arrive while a script occupies the
// thread.
TJVMacrosForm::TJVMacrosForm(std::string& docFolder, const std::string& documentsFolder,
                             std::string iniFileName, QWidget* parent)
    : QDialog(parent), docFolder_(docFolder), iniFileName_(std::move(iniFileName)),
      runner_(std::make_unique<script::ScriptRunner>([] { QCoreApplication::processEvents(); })) {
    setObjectName("JVMacrosForm");
    setWindowTitle("Edit Scripts");
    BuildControls();
    run_.ScriptBrowseFolder.clear();
    // The folder comes first because the demo script's path is built from docFolder_.
    CreateScriptsFolder(documentsFolder);
    WriteDemoScript();
    scriptErrorLine_ = -1;
    InstallInterpreterEvents();
}

// Defined here, where ScriptRunner is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TJVMacrosForm::~TJVMacrosForm() = default;

script::Engine& TJVMacrosForm::Interpreter() {
    return runner_->engine();
}

void TJVMacrosForm::BuildControls() {
    auto* files = new QLabel("Script files:", this);
    cbMacroFiles = new QComboBox(this);
    cbMacroFiles->setObjectName("cbMacroFiles");
    // Keeps a long script path from widening the dialog, as the size hint no longer follows the
    // longest item.
    cbMacroFiles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    files->setBuddy(cbMacroFiles);
    btnOpen = Button("btnOpen", "Add ...", this);
    JvHLEditor1 = new ScriptEditorView(this);
    JvHLEditor1->setObjectName("JvHLEditor1");
    btnSave = Button("btnSave", "Save", this);
    btnSaveAs = Button("btnSaveAs", "As...", this);
    btnSearch = Button("btnSearch", "Search interface", this);
    btnSearch->setToolTip("Search for procedures defined in the interface");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    auto* procedure = new QLabel("Procedure to run:", this);
    cbProcedure = new QComboBox(this);
    cbProcedure->setObjectName("cbProcedure");
    cbProcedure->setMinimumContentsLength(28);
    procedure->setBuddy(cbProcedure);
    btnRun = Button("btnRun", "Run", this);
    btnRun->setEnabled(false);
    btnStop = Button("btnStop", "Stop now", this);
    btnClose = Button("btnClose", "Close", this);

    auto* top = new QHBoxLayout;
    top->addWidget(files);
    top->addWidget(cbMacroFiles, 1);
    top->addWidget(btnOpen);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(btnSave);
    fileButtons->addWidget(btnSaveAs);
    fileButtons->addStretch(1);
    fileButtons->addWidget(btnSearch);
    auto* editorPane = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(editorPane);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(JvHLEditor1, 1);
    editorLayout->addLayout(fileButtons);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(editorPane);
    split->addWidget(Memo1);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(procedure);
    bottom->addWidget(cbProcedure, 1);
    bottom->addWidget(btnRun);
    bottom->addWidget(btnStop);
    bottom->addSpacing(24);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(760, 620);

    // activated fires for a choice by the user and not for setCurrentIndex, so SelectInList and
    // LoadFiles can move the selection without loading a script again.
    connect(cbMacroFiles, &QComboBox::activated, this, &TJVMacrosForm::cbMacroFilesChange);
    connect(cbProcedure, &QComboBox::activated, this, [this] { cbProcedureChange(); });
    connect(btnOpen, &QPushButton::clicked, this, &TJVMacrosForm::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TJVMacrosForm::SaveToCurrent);
    connect(btnSaveAs, &QPushButton::clicked, this, &TJVMacrosForm::btnSaveAsClick);
    connect(btnSearch, &QPushButton::clicked, this, &TJVMacrosForm::SearchInterface);
    connect(btnRun, &QPushButton::clicked, this, [this] { btnRunClick(nullptr); });
    connect(btnStop, &QPushButton::clicked, this, &TJVMacrosForm::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &TJVMacrosForm::reject);
    // setPlainText also raises textChanged, so loadingText_ separates a script being loaded from
    // an edit by the user.
    connect(JvHLEditor1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loadingText_) scriptModified_ = true;
    });
}

// An existing folder is kept as it is. Otherwise "/home/u/Docs" and "/home/u/Docs/" both become
// "/home/u/Docs/Tonvale/". If the folder cannot be made, this is only logged and docFolder_ keeps
// the new path.
void TJVMacrosForm::CreateScriptsFolder(const std::string& documentsFolder) {
    if (!docFolder_.empty() && DirectoryExists(docFolder_)) return;
    if (documentsFolder.empty()) return;
    docFolder_ = documentsFolder + (documentsFolder.back() == '/' ? "" : "/") + "Tonvale/";
    if (!ForceDirectories(docFolder_)) ods("Cannot make the scripts folder " + docFolder_);
}

// A demo file that already exists is not overwritten, so the user's changes to it survive.
// demoFile_ stays empty when there is no file after the attempt, and LoadFiles then has no demo to
// fall back on.
void TJVMacrosForm::WriteDemoScript() {
    demoFile_.clear();
    if (docFolder_.empty()) return;
    // The two parts are joined without a separator, so a folder handed in by the caller has to end
    // in a slash.
    const std::string file = docFolder_ + std::string(script::kDemoScriptFileName);
    if (!FileExists(file)) script::WriteScriptText(file, std::string(script::JvDemoUnit()));
    if (FileExists(file)) demoFile_ = file;
}

// Both callbacks read docFolder_ and currentFile_ at the time of the call, so they follow a change
// of script without being installed again. For a unit that is not found, the runner gets the empty
// result after the log line.
void TJVMacrosForm::InstallInterpreterEvents() {
    runner_->setUnitSource([this](const std::string& unit) {
        auto source = script::FindUnitSource(docFolder_, currentFile_, unit);
        if (!source) ods("Unit " + unit + " not found!");
        return source;
    });
    runner_->setFormFile(
        [this](const std::string& unit) { return script::FindFormFile(currentFile_, unit); });
}

std::vector<std::string> TJVMacrosForm::Lines() const {
    return script::SplitScriptLines(JvHLEditor1->toPlainText().toStdString());
}

// When the file cannot be read, ReadScript has already told the user; the editor keeps its text
// and the caller gets false.
bool TJVMacrosForm::LoadIntoEditor(const std::string& path) {
    auto text = ReadScript(path);
    if (!text) return false;
    loadingText_ = true;
    JvHLEditor1->setPlainText(Q(*text));
    loadingText_ = false;
    return true;
}

// The path is set before the search because ScriptEntry looks up the menu entry by currentFile_.
// The modified flag is cleared last, when the editor holds the text as read from disk.
void TJVMacrosForm::MakeCurrent(const std::string& path) {
    currentFile_ = path;
    if (!LoadIntoEditor(path)) return;
    currentFileDate_ = FileAge(path);
    SearchInterface();
    scriptModified_ = false;
}

// A script from outside the scripts folder is not in the list yet and is appended. The match is
// exact and case-sensitive, so the same file under another spelling gets an item of its own.
void TJVMacrosForm::SelectInList(const std::string& path) {
    int index = cbMacroFiles->findText(Q(path));
    if (index < 0) {
        cbMacroFiles->addItem(Q(path));
        index = cbMacroFiles->count() - 1;
    }
    cbMacroFiles->setCurrentIndex(index);
}

// Reads every script of the folder once to build its menu entry, then loads the script used last
// into the editor. A remembered script that no longer exists gives way to the demo script.
void TJVMacrosForm::LoadFiles() {
    std::string last = MemIniFile(iniFileName_).ReadString("Script files", "Last", "");
    if (!FileExists(last)) last.clear();
    if (last.empty()) last = demoFile_;
    int position = -1;
    cbMacroFiles->clear();
    for (const std::string& file : script::ListScriptFiles(docFolder_)) {
        cbMacroFiles->addItem(Q(file));
        // Every script gets its menu entry: the search builds the entry of the current file.
        // Only the last script needs the editor, so the others are searched as read.
        currentFile_ = file;
        // An unreadable script gets an error box and no menu entry, but it stays in the list and
        // the loop goes on.
        if (auto text = ReadScript(file)) SearchLines(script::SplitScriptLines(*text));
        if (SameFileName(file, last)) position = cbMacroFiles->count() - 1;
    }
    // The loop left currentFile_ at the last file it listed, so the script for the editor is put
    // back here.
    currentFile_ = last;
    if (cbMacroFiles->count() == 0 && !currentFile_.empty()) cbMacroFiles->addItem(Q(currentFile_));
    if (currentFile_.empty() && cbMacroFiles->count() > 0)
        currentFile_ = cbMacroFiles->itemText(0).toStdString();
    if (!currentFile_.empty() && LoadIntoEditor(currentFile_)) {
        currentFileDate_ = FileAge(currentFile_);
        // The procedure box still holds what the loop found last; this search gives it the
        // procedures of the script now in the editor.
        SearchInterface();
    }
    cbMacroFiles->setCurrentIndex(position >= 0 ? position : cbMacroFiles->count() - 1);
    scriptModified_ = false;
}

// The result of the search is kept apart from the button's state. If a menu run loads another
// script, the search turns runnable_ on while running_ holds the button off, and
// SetControlsEnabled uses the kept value when the run ends.
void TJVMacrosForm::EnableRun(bool runnable) {
    runnable_ = runnable;
    btnRun->setEnabled(runnable_ && !running_);
}

void TJVMacrosForm::SearchInterface() {
    SearchLines(Lines());
}

// Run is switched off first and comes back only at the end. A script that offers nothing runnable
// leaves early, with Run off and the box and the menu untouched.
void TJVMacrosForm::SearchLines(const std::vector<std::string>& lines) {
    EnableRun(false);
    const script::OfferedProcedures offered = script::FindOfferedProcedures(lines);
    if (!offered.Runnable()) return;
    std::vector<std::string> listed;
    for (int i = 0; i < cbProcedure->count(); ++i)
        listed.push_back(cbProcedure->itemText(i).toStdString());
    QMenu* menu = hooks.ScriptMenu();
    if (!script::SameProcedures(offered.Names, listed)) {
        // The procedure chosen before is selected again if the new list still has it; otherwise
        // the first one is.
        const QString chosen = cbProcedure->currentText();
        cbProcedure->clear();
        for (const std::string& name : offered.Names)
            cbProcedure->addItem(Q(name));
        const int index = cbProcedure->findText(chosen);
        cbProcedure->setCurrentIndex(index >= 0 ? index : 0);
        // setCurrentIndex raises no activated signal, so the scroll to the implementation is asked
        // for by hand. It does nothing while the form is hidden, as it is at start-up.
        cbProcedureChange();
        UpdateMenuItems(lines);
    } else if (menu && !ScriptEntry(*menu, false)) {
        // Covers two scripts that offer the same names. If both offer only "Main", the box already
        // matches when the second is searched, and without this branch that script would get no
        // menu entry.
        UpdateMenuItems(lines);
    }
    EnableRun(true);
}

// Finds the submenu of the current script by the full path in its status tip, so equal file names
// in two folders stay apart. With create false it only looks and returns null when there is none.
QMenu* TJVMacrosForm::ScriptEntry(QMenu& menu, bool create) {
    const QList<QAction*> items = menu.actions();
    for (qsizetype i = 2; i < items.size(); ++i)
        if (items[i]->menu() && items[i]->statusTip() == Q(currentFile_)) return items[i]->menu();
    if (!create) return nullptr;
    std::string name = ExtractFileName(currentFile_);
    // Only the last extension goes: "demo.v2.pas" becomes "demo.v2". A name whose only dot comes
    // first, such as ".pas", is kept whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    auto* entry = new QMenu(Q(name), &menu);
    entry->menuAction()->setStatusTip(Q(currentFile_));
    menu.addMenu(entry);
    return entry;
}

// Takes the lines from the editor, so the editor must hold the current script; LoadFiles passes
// the lines it has read instead.
void TJVMacrosForm::UpdateMenuItems() {
    UpdateMenuItems(Lines());
}

// Rebuilds the entry from the names in the procedure box, so the box must already hold the
// procedures found in these same lines. A name without an implementation is reported and gets no
// item.
void TJVMacrosForm::UpdateMenuItems(const std::vector<std::string>& lines) {
    QMenu* menu = hooks.ScriptMenu();
    if (!menu) return;
    QMenu* entry = ScriptEntry(*menu, true);
    // The item that started a run may be among them: they go once its signal has returned.
    for (QAction* old : entry->actions()) {
        entry->removeAction(old);
        old->deleteLater();
    }
    for (int i = 0; i < cbProcedure->count(); ++i) {
        const std::string name = cbProcedure->itemText(i).toStdString();
        if (script::ImplementationLine(lines, name) < 0) {
            MessageDlg("Implementation for \"" + name + "\" not found!", DlgType::Information,
                       mbOK);
            continue;
        }
        QAction* item = entry->addAction(Q(script::ProcedureCaption(name)));
        // The caption may differ from the name, so the status tip carries the real name, which
        // btnRunClick reads back.
        item->setStatusTip(Q(name));
        connect(item, &QAction::triggered, this, [this, item] { btnRunClick(item); });
    }
}

void TJVMacrosForm::cbProcedureChange() {
    if (!isVisible() || cbProcedure->count() == 0) return;
    const int line = script::ImplementationLine(Lines(), cbProcedure->currentText().toStdString());
    if (line < 0) {
        MessageDlg("Implementation not found!", DlgType::Information, mbOK);
        return;
    }
    // The order matters: the implementation's own line is shown last, so the view ends there and
    // not ten lines below.
    JvHLEditor1->ShowLine(line + 10);
    JvHLEditor1->ShowLine(line);
}

bool TJVMacrosForm::AskSaveChanged() {
    return MessageDlg("File has changed. Save?", DlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// Without a current file this goes to btnSaveAsClick, which sets a name and calls back here, so it
// cannot circle. After a failed write the modified flag stays set and the user is asked again
// later.
void TJVMacrosForm::SaveToCurrent() {
    if (currentFile_.empty()) {
        btnSaveAsClick();
        return;
    }
    if (!script::WriteScriptText(currentFile_, JvHLEditor1->toPlainText().toStdString())) {
        MessageDlg("Could not save macro file " + currentFile_, DlgType::Error, mbOK);
        return;
    }
    scriptModified_ = false;
}

void TJVMacrosForm::cbMacroFilesChange(int index) {
    if (index < 0) return;
    // Must come before MakeCurrent: SaveToCurrent writes to currentFile_, which still names the
    // old script here.
    if (scriptModified_ && AskSaveChanged()) SaveToCurrent();
    MakeCurrent(cbMacroFiles->itemText(index).toStdString());
}

void TJVMacrosForm::btnOpenClick() {
    const std::string start = currentFile_.empty() ? docFolder_ + "*.pas" : currentFile_;
    const std::string path = Ui().OpenFileDialog("Open macro file", kMacroFilter, start);
    if (path.empty()) return;
    if (!FileExists(path)) {
        MessageDlg("Could not find macro file " + path, DlgType::Error, mbOK);
        return;
    }
    // The editor's unsaved text is not dropped without asking.
    if (scriptModified_ && AskSaveChanged()) SaveToCurrent();
    // Changed only after the save above, which would otherwise put the old text into the newly
    // opened file.
    currentFile_ = path;
    SelectInList(path);
    if (!LoadIntoEditor(path)) return;
    currentFileDate_ = FileAge(path);
    SearchInterface();
    scriptModified_ = false;
}

void TJVMacrosForm::btnSaveAsClick() {
    if (!hooks.SaveFileName) return;
    auto chosen = hooks.SaveFileName("Save as", kMacroFilter, currentFile_);
    if (!chosen || chosen->empty()) return;
    // "song" becomes "song.pas" while "song.txt" stays. Only the file name is searched, so the dot
    // in "/my.dir/song" does not count as an extension.
    if (ExtractFileName(*chosen).find('.') == std::string::npos) *chosen += ".pas";
    currentFile_ = *chosen;
    SaveToCurrent();
}

// Only raises a flag for the run to notice; btnRunClick clears it when the run is over.
void TJVMacrosForm::btnStopClick() {
    run_.StopNowPressed = true;
    Log("\"Stop now\" pressed. Please wait...");
}

void TJVMacrosForm::Log(const std::string& text) {
    Memo1->appendPlainText(Q(text));
}

// "Stop now" is left out on purpose of use: it must stay clickable while a run has locked the
// rest.
void TJVMacrosForm::SetControlsEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(cbMacroFiles), static_cast<QWidget*>(JvHLEditor1),
                       static_cast<QWidget*>(btnOpen), static_cast<QWidget*>(btnClose),
                       static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnSearch)})
        w->setEnabled(enabled);
    btnSaveAs->setEnabled(enabled && bool(hooks.SaveFileName));
    btnRun->setEnabled(enabled && runnable_);
}

void TJVMacrosForm::ShowEditor() {
    show();
    raise();
}

// Hiding does not pass through reject, so there is no question about unsaved text and the last
// script is not recorded.
void TJVMacrosForm::HideEditor() {
    hide();
}

void TJVMacrosForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The hooks are filled after construction, so this is where "As..." learns whether there is a
    // save dialog.
    SetControlsEnabled(!running_);
    if (!firstShow_) return;
    firstShow_ = false;
    // Waits for the event loop, so that the scrolling happens after the show event has been dealt
    // with.
    QTimer::singleShot(0, this, [this] {
        JvHLEditor1->moveCursor(QTextCursor::Start);
        cbProcedureChange();
    });
}

// The Close button, Esc and the window's own close box all end up here, so the one test keeps the
// form open during a run.
void TJVMacrosForm::reject() {
    if (running_) return; // a run ends before the form closes
    FormClose();
    QDialog::reject();
}

void TJVMacrosForm::FormClose() {
    // Comes before the path is recorded, because saving a nameless script goes through "As..." and
    // changes currentFile_.
    if (scriptModified_ && AskSaveChanged()) SaveToCurrent();
    run_.ScriptMidiLoaded = false;
    DirectIniFile(iniFileName_).WriteString("Script files", "Last", currentFile_);
}

} // namespace tv
