/*
 * Drives a batch job from job file to finished audio. Reading a job shows its text, parses it into
 * job_ and enables Process only when there are files; processing turns job_ into a plan, renders
 * it and replaces the text with a log. Songs, options and renderers are reached through the host,
 * which must outlive the form because only a reference is held. Two flags steer a run: stopped_ is
 * false while one is going and guards closing and the loops, while stop_ is handed to the
 * renderers to break off a render.
 */
#include "browser/ui/batch_playlist_form.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv::browser {
namespace {

constexpr const char* kHistory = "Advanced playlist";
constexpr const char* kExampleJob = "AdvancedPlaylistExample.txt";

// Qt takes a single "&" in a menu text as a shortcut mark, so "A&B.txt" is passed as "A&&B.txt" to
// show one.
QString MenuCaption(const std::string& path) {
    return QString::fromStdString(ExtractFileName(path)).replace("&", "&&");
}

} // namespace

TBatchPlaylistForm::TBatchPlaylistForm(BatchPlaylistHost& host, std::string iniFileName,
                                       const std::string& programFolder, std::string batchFolder,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), host_(host),
      iniFileName_(std::move(iniFileName)), batchFolder_(std::move(batchFolder)) {
    setObjectName("TBatchPlaylistForm");
    setWindowTitle("Advanced playlist");
    BuildControls();
    ReadHistory(programFolder);
}

void TBatchPlaylistForm::BuildControls() {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFont("Monospace"));

    pmBatchHistory = new QMenu(this);
    pmBatchHistory->setObjectName("pmBatchHistory");
    btnReadFile = new QToolButton(this);
    btnReadFile->setObjectName("btnReadFile");
    btnReadFile->setText("Open file");
    btnReadFile->setMenu(pmBatchHistory);
    btnReadFile->setPopupMode(QToolButton::MenuButtonPopup);
    btnReadFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default otherwise, so Enter could press one
        // unintended.
        b->setAutoDefault(false);
        return b;
    };
    btnWriteFile = button("btnWriteFile", "Save file");
    btnWriteFile->setEnabled(false); // editing the job here is not offered
    btnProcess = button("btnProcess", "Process");
    btnProcess->setEnabled(false);
    btnStop = button("btnStop", "Stop");
    btnStop->setEnabled(false);
    btnClose = button("btnClose", "Close");

    stFiles = new QLabel(this);
    stFiles->setObjectName("stFiles");
    auto bar = [this](const char* name) {
        auto* b = new QProgressBar(this);
        b->setObjectName(name);
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(false);
        return b;
    };
    ProgBarFile = bar("ProgBarFile");
    ProgBarList = bar("ProgBarList");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReadFile);
    buttons->addWidget(btnWriteFile);
    buttons->addStretch(1);
    buttons->addWidget(btnProcess);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* bars = new QGridLayout;
    bars->addWidget(new QLabel("File", this), 0, 0);
    bars->addWidget(ProgBarFile, 0, 1);
    bars->addWidget(new QLabel("List", this), 1, 0);
    bars->addWidget(ProgBarList, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Memo1, 1);
    layout->addWidget(stFiles);
    layout->addLayout(bars);
    setFixedSize(640, 480);

    connect(btnReadFile, &QToolButton::clicked, this, [this] { btnReadFileClick(true); });
    connect(btnProcess, &QPushButton::clicked, this, &TBatchPlaylistForm::btnProcessClick);
    connect(btnStop, &QPushButton::clicked, this, &TBatchPlaylistForm::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

// The example job by default; "Last" names the job read last, every other line an older job.
void TBatchPlaylistForm::ReadHistory(const std::string& programFolder) {
    if (const std::string example = programFolder + kExampleJob; FileExists(example))
        playlist_ = example;
    const MemIniFile ini(iniFileName_);
    for (const auto& [key, value] : ini.ReadSectionValues(kHistory)) {
        // "Last" wins over the example and over an older job taken before it, wherever it stands
        // in the section. It is not tested for existence here; btnReadFileClick does that and asks
        // for a file instead.
        if (SameText(key, "Last")) {
            playlist_ = value;
            continue;
        }
        if (!FileExists(value)) continue;
        QAction* item = pmBatchHistory->addAction(MenuCaption(value));
        // The path is copied into the lambda, which runs long after this loop's value is gone.
        connect(item, &QAction::triggered, this, [this, path = value] { HistoryItemClick(path); });
        if (playlist_.empty()) playlist_ = value;
    }
}

// Records the path as "Last" and, unless another key already holds it, under the next number.
// "Last" is written first and so counted: in an empty section the first job gets "1", the next
// "2".
void TBatchPlaylistForm::AddToHistory(const std::string& path) {
    DirectIniFile ini(iniFileName_);
    ini.WriteString(kHistory, "Last", path);
    const std::vector<std::string> keys = ini.ReadSection(kHistory);
    for (const std::string& key : keys)
        if (!SameText(key, "Last") && ini.ReadString(kHistory, key) == path) return;
    ini.WriteString(kHistory, std::to_string(keys.size()), path);
}

// Qt sends this event at each showing, so activated_ keeps the job from being read again when the
// form is shown later.
void TBatchPlaylistForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // The job is read once the window is on screen, so its questions show above it.
    QTimer::singleShot(0, this, [this] { btnReadFileClick(false); });
}

void TBatchPlaylistForm::closeEvent(QCloseEvent* event) {
    if (!stopped_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the check for a run is needed in both places.
void TBatchPlaylistForm::reject() {
    if (stopped_) QDialog::reject();
}

void TBatchPlaylistForm::HistoryItemClick(const std::string& path) {
    playlist_ = path;
    if (FileExists(path)) btnReadFileClick(false);
}

std::optional<std::string> TBatchPlaylistForm::AskOutputFolder(const std::string& missing) {
    if (MessageDlg("Output Folder " + missing + " does not exist! Choose another [Yes] or cancel?",
                   DlgType::Error, mbYes | mbCancel) != mrYes)
        return std::nullopt;
    return host_.ChooseFolder("Output folder", missing);
}

// Reads playlist_ into job_, asking for a file first when withSender is set or the remembered file
// is gone. Cancelling that dialog leaves the form and the earlier job as they were.
void TBatchPlaylistForm::btnReadFileClick(bool withSender) {
    if (withSender || !FileExists(playlist_)) {
        std::string path =
            Ui().OpenFileDialog("Open Advanced Playlist file", "*.txt|*.txt", batchFolder_);
        if (path.empty()) return;
        // Only a name without a dot gets the ending: "songs" becomes "songs.txt", "songs.v2"
        // stays.
        if (ExtractFileName(path).find('.') == std::string::npos) path += ".txt";
        playlist_ = path;
        AddToHistory(path);
    }
    setWindowTitle(QString::fromStdString(playlist_));
    batchFolder_ = ExtractFilePath(playlist_);
    std::string bytes;
    ReadWholeFile(playlist_, bytes);
    const std::string text = DecodeTextFile(bytes);
    Memo1->setPlainText(QString::fromStdString(text));
    ProgBarList->setValue(0);

    BatchJobContext context = host_.JobContext();
    context.chooseFolder = [this](const std::string& missing) { return AskOutputFolder(missing); };
    job_ = ReadBatchJob(text, context);
    for (const std::string& error : job_.errors)
        MessageDlg(error, DlgType::Error, mbOK);
    // Returning here also leaves the host's output folder alone, since that is set only below.
    if (!job_.complete) {
        // A job without its output folder is not processed.
        btnProcess->setEnabled(false);
        return;
    }
    if (job_.outputFolderSet) host_.SetOutputFolder(job_.outputFolder);
    stopped_ = true;
    if (job_.files.empty()) MessageDlg("There are no MIDI files to process!", DlgType::Error, mbOK);
    btnProcess->setEnabled(!job_.files.empty());
    btnStop->setEnabled(false);
    btnWriteFile->setEnabled(false);
}

void TBatchPlaylistForm::Log(const std::string& line) {
    Memo1->appendPlainText(QString::fromStdString(line));
}

// Plans and renders job_, then puts the program back as it was. RememberSong must come before
// planning, because planning opens the job's songs through the host; its refusal ends the call
// before the form has changed. RestoreSong and the Play Controls setting also follow a plan with
// nothing to render.
void TBatchPlaylistForm::btnProcessClick() {
    if (!host_.RememberSong()) return;
    Memo1->clear();
    const bool playControls = host_.PlayControlsShown();
    host_.ShowPlayControls(false);
    // Cleared before planning, so the form also refuses to close while songs are being opened.
    // stop_ still holds true after an earlier stop and would otherwise be passed on to the new
    // renders.
    stopped_ = false;
    stop_ = false;
    const BatchPlan plan =
        PlanBatchJob(job_, [this](const std::string& path) { return host_.OpenSong(path); });
    stFiles->setText(
        QString::fromStdString(BatchSummary(static_cast<int>(job_.files.size()), plan.variations)));
    const bool rendered = RenderPlan(plan);
    host_.RestoreSong();
    host_.ShowPlayControls(playControls);
    btnClose->setEnabled(true);
    btnProcess->setEnabled(true);
    btnStop->setEnabled(false);
    stopped_ = true;
    ProgBarFile->setValue(0);
    if (rendered) Log("** DONE **");
}

bool TBatchPlaylistForm::RenderPlan(const BatchPlan& plan) {
    if (plan.variations == 0) {
        MessageDlg("Nothing to do!", DlgType::Error, mbOK);
        return false;
    }
    // The bar's length is the number of variations, and a variation moves it by one step when it
    // ends. Zero was turned away above; Qt would show a range of 0 to 0 as a busy bar.
    ProgBarList->setRange(0, plan.variations);
    ProgBarList->setValue(0);
    btnProcess->setEnabled(false);
    btnClose->setEnabled(false);
    btnStop->setEnabled(true);
    if (RenderInParallel(plan)) return true;
    for (const BatchPlanEntry& entry : plan.entries) {
        if (stopped_) break;
        Log(BatchLogLine(entry));
        if (entry.kind == BatchPlanEntry::Kind::Failed) ods("ProcessFiles error");
        if (entry.kind == BatchPlanEntry::Kind::Render) RenderOne(entry.variation);
    }
    return true;
}

bool TBatchPlaylistForm::RenderInParallel(const BatchPlan& plan) {
    ParallelVariationRenderer* parallel = host_.ParallelRenderer();
    std::vector<const BatchPlanEntry*> renders;
    for (const BatchPlanEntry& entry : plan.entries)
        if (entry.kind == BatchPlanEntry::Kind::Render) renders.push_back(&entry);
    // Both ways of returning false come before a plan entry is logged, as the caller's loop then
    // logs them itself.
    if (!parallel || renders.size() < 2) return false;
    const std::string refusal = parallel->Refusal(static_cast<int>(renders.size()));
    if (!refusal.empty()) {
        ods("Advanced playlist renders one at a time: " + refusal);
        return false;
    }
    // The songs skipped or failed while planning are logged first; the renders as they start.
    for (const BatchPlanEntry& entry : plan.entries) {
        if (entry.kind == BatchPlanEntry::Kind::Render) continue;
        Log(BatchLogLine(entry));
        if (entry.kind == BatchPlanEntry::Kind::Failed) ods("ProcessFiles error");
    }
    // Built in the order of renders, so the index i in the callbacks fits both lists.
    std::vector<BatchVariation> variations;
    for (const BatchPlanEntry* entry : renders)
        variations.push_back(entry->variation);
    std::vector<int> left;
    ParallelRenderEvents events;
    // The callbacks refer to locals of this method, so they may be called only until it returns.
    events.started = [&](int i) { Log(BatchLogLine(*renders[size_t(i)])); };
    events.progress = [this](int percent) { ProgBarFile->setValue(percent); };
    events.finished = [&](int i, const std::string& error) {
        if (!error.empty()) Log("Failed " + variations[size_t(i)].logName + ": " + error);
        ProgBarList->setValue(ProgBarList->value() + 1);
    };
    events.oneAtATime = [&](int i, const std::string& why) {
        ods("Advanced playlist: " + variations[size_t(i)].logName + " one at a time: " + why);
        // The list bar is not moved here; RenderOne does it later, so the variation counts once.
        left.push_back(i);
    };
    parallel->RenderAll(variations, events, stop_);
    for (int i : left) {
        if (stopped_) break;
        Log(BatchLogLine(*renders[size_t(i)]));
        RenderOne(variations[size_t(i)]);
    }
    return true;
}

// Adding 0.5 rounds to the nearest percent: a part of 0.256 gives 26.1, shown as 26. An unfinished
// render is logged as failed only when no stop was asked for, and the list bar moves in either
// case.
void TBatchPlaylistForm::RenderOne(const BatchVariation& variation) {
    ProgBarFile->setValue(0);
    const bool done = host_.Renderer().Render(
        variation,
        [this](double part) { ProgBarFile->setValue(static_cast<int>(part * 100 + 0.5)); }, stop_);
    if (!done && !stop_) Log("Failed " + variation.logName);
    ProgBarList->setValue(ProgBarList->value() + 1);
}

// Both flags are needed: stop_ tells the render under way to break off, stopped_ keeps the loops
// from starting the next and lets the form close.
void TBatchPlaylistForm::btnStopClick() {
    stopped_ = true;
    stop_ = true;
    btnClose->setEnabled(true);
}

} // namespace tv::browser
