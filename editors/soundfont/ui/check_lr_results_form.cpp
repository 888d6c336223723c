// The stereo-link check dialog: the run, the bad list's file and the clearing of bad links.
#include "editors/soundfont/ui/check_lr_results_form.h"

#include "banks/sf2_riff.h"
#include "banks/stereo_links.h"
#include "editors/soundfont/bulk_texts.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tv {
namespace {

constexpr const char* kExplanation =
    "A stereo sound in a SoundFont is made of two samples: a left and a right one. Each of "
    "them holds a link to its partner, so that a player starts both together. Banks made by "
    "some programs hold links that point to the wrong sample or to none at all; such samples "
    "then play on one side only, or not in stereo.\n"
    "The analysis pairs samples whose names differ only in an \"L\" and \"R\" (or that an "
    "instrument plays together) and repairs their links. Samples whose partner cannot be found "
    "are listed on the left.";

// The samples that the whole-bank check lists, in bank order, matched to its lines.
std::vector<RSampleData*> SamplesOfLines(TSf2Riff& bank, const std::vector<std::string>& lines) {
    std::vector<RSampleData*> samples;
    // The index at lives outside the outer loop, so each search goes on where the last one
    // stopped. Two lines that both read "Pad L" thus get two different samples: with matches at 0
    // and 4, the first line takes 0, the second starts at 1 and takes 4. This works only while the
    // lines come in bank order.
    size_t at = 0;
    for (const std::string& line : lines) {
        RSampleData* found = nullptr;
        // The step ++at still runs after a match, before !found ends the loop, so a sample is not
        // handed out twice.
        for (; at < bank.AllSamples.size() && !found; ++at) {
            RSampleData* s = bank.AllSamples[at].get();
            if (s && s->SampleType != smpl::Mono && SameText(s->SName, line)) found = s;
        }
        // A line without a match still adds a null, because the index here must stay equal to the
        // row in lbBadSamples.
        samples.push_back(found);
    }
    return samples;
}

std::optional<std::string> ProgramSaveDialog(QWidget* parent, const std::string& folder,
                                             const std::string& name) {
    const QString path = QFileDialog::getSaveFileName(
        parent, "Save bad list", QString::fromStdString(folder + "/" + name), "Text files (*.txt)");
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    std::string file = path.toStdString();
    // Only a name without an extension gets one: "list" becomes "list.txt", while "list.log" stays
    // as typed.
    if (std::filesystem::path(file).extension().empty()) file += ".txt";
    return file;
}

} // namespace

TfCheckLRResults::TfCheckLRResults(QWidget* parent) : QDialog(parent) {
    setObjectName("fCheckLRResults");
    setWindowTitle("Stereo pair analysis");
    // The default dialog is set here and not in the header because it needs this window as its
    // parent. The owner can replace it.
    ChooseSaveFile = [this](const std::string& folder, const std::string& name) {
        return ProgramSaveDialog(this, folder, name);
    };
    auto* layout = new QVBoxLayout(this);
    laExplanation = new QLabel(kExplanation, this);
    laExplanation->setWordWrap(true);
    layout->addWidget(laExplanation);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Samples with pair not found", this), 0, 0);
    lists->addWidget(new QLabel("Samples with bad pairs - fixed", this), 0, 1);
    lbBadSamples = new QListWidget(this);
    lbBadSamples->setObjectName("lbBadSamples");
    lists->addWidget(lbBadSamples, 1, 0);
    lbFixed = new QListWidget(this);
    lbFixed->setObjectName("lbFixed");
    lists->addWidget(lbFixed, 1, 1);
    layout->addLayout(lists, 2);
    lbMessages = new QListWidget(this);
    lbMessages->setObjectName("lbMessages");
    layout->addWidget(lbMessages, 1);
    auto* buttons = new QHBoxLayout;
    btnRun = new QPushButton("Run the analysis now and fix bad links.", this);
    btnRun->setObjectName("btnRun");
    btnRun->setDefault(true);
    btnSave = new QPushButton("Save as text file", this);
    btnSave->setObjectName("btnSave");
    btnClear = new QPushButton("Clear bad link from sample records", this);
    btnClear->setObjectName("btnClear");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    for (QPushButton* b : {btnRun, btnSave, btnClear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    SetListButtons(false);
    resize(640, 520);

    connect(btnRun, &QPushButton::clicked, this, &TfCheckLRResults::Run);
    connect(btnSave, &QPushButton::clicked, this, &TfCheckLRResults::SaveList);
    connect(btnClear, &QPushButton::clicked, this, &TfCheckLRResults::ClearBadLinks);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The clicked row is the index into badLinks_. The slot may be null for a line that matched no
    // sample, and such a click does nothing.
    connect(lbBadSamples, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = lbBadSamples->row(item);
        if (row >= 0 && size_t(row) < badLinks_.size() && badLinks_[size_t(row)])
            GotoSample(badLinks_[size_t(row)]);
    });
}

// The rows and badLinks_ are emptied together, since a row left without its slot would no longer
// lead to its sample.
void TfCheckLRResults::ClearLists() {
    lbBadSamples->clear();
    lbFixed->clear();
    lbMessages->clear();
    badLinks_.clear();
}

void TfCheckLRResults::SetListButtons(bool enabled) {
    btnSave->setEnabled(enabled);
    btnClear->setEnabled(enabled);
}

// Results do not survive a new show: hideEvent has already dropped the pointers, so old rows would
// have nothing behind them.
void TfCheckLRResults::showEvent(QShowEvent* event) {
    ClearLists();
    SetListButtons(false);
    QDialog::showEvent(event);
}

// badLinks_ holds plain pointers into the bank, which can change while the dialog is hidden, so
// they are not kept past this point.
void TfCheckLRResults::hideEvent(QHideEvent* event) {
    badLinks_.clear();
    QDialog::hideEvent(event);
}

// Repairs the links in one write, then builds the view from what FindStereoLink handed back: pairs
// fill lbFixed, while problems fill lbBadSamples and, through SamplesOfLines, badLinks_ in the
// same order.
void TfCheckLRResults::Run() {
    ClearLists();
    if (!Sf2) return;
    BusyCursor busy;
    fixed = 0;
    // The undo state is pushed before the write so that it holds the links as they were. A refusal
    // ends the run with the bank untouched.
    if (!PushUndo()) return;
    std::vector<std::string> problems, pairs;
    // The lambda fills locals that are read right below, so a replacement for WriteBank has to run
    // it before returning.
    WriteBank([&] { FindStereoLink(*Sf2, nullptr, fixed, &problems, &pairs); });
    // Matching uses the raw lines, before their conversion to UTF-8, because SName is in the
    // bank's code page too.
    badLinks_ = SamplesOfLines(*Sf2, problems);
    SetListButtons(!problems.empty());
    // A new list has not been saved yet, so ClearBadLinks will ask before it drops it.
    saved = false;
    // Sample names are kept in the bank's code page.
    for (const std::string& line : pairs)
        lbFixed->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
    for (const std::string& line : problems)
        lbBadSamples->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
    for (const std::string& line : LinkCheckMessages(fixed, int(problems.size())))
        lbMessages->addItem(QString::fromStdString(line));
    lbMessages->scrollToTop();
}

void TfCheckLRResults::SaveList() {
    const std::optional<std::string> file = ChooseSaveFile(docs, "BadSampleLinks.txt");
    if (!file) return;
    std::vector<std::string> lines;
    for (int i = 0; i < lbBadSamples->count(); ++i)
        lines.push_back(lbBadSamples->item(i)->text().toStdString());
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this failure. Zero after the call means that no reason is known.
    errno = 0;
    if (!WriteFileAtomic(*file, BadListBytes(lines))) {
        // The list stays, so that another place can be tried.
        const int error = errno;
        MessageDlg(Format("Could not write %s: %s", file->c_str(),
                          error ? std::strerror(error) : "unknown error"),
                   DlgType::Error, mbOK);
        return;
    }
    // The folder is remembered only after a successful write, and the next save dialog starts
    // there.
    docs = std::filesystem::path(*file).parent_path().string();
    saved = true;
}

// Turns the listed samples into mono ones. The question appears only while the list is unsaved,
// and any answer but OK leaves everything as it was.
void TfCheckLRResults::ClearBadLinks() {
    if (!saved && MessageDlg("This will remove the bad link information from the sample records. "
                             "Note: there is no second chance to save the list to a text file.",
                             DlgType::Information, mbOK | mbCancel) != mrOk)
        return;
    if (!PushUndo()) return;
    WriteBank([&] {
        for (RSampleData* s : badLinks_) {
            if (!s) continue;
            // Link and type change together, as a left or right type without a partner would be
            // listed again by the next check.
            s->SampleLink = nullptr;
            s->SampleType = smpl::Mono;
            s->Changed = true;
        }
    });
    // The pointers go with their rows and the buttons go off before the owner hears of it through
    // LinksCleared. The fixed list and the messages stay on view.
    lbBadSamples->clear();
    badLinks_.clear();
    SetListButtons(false);
    LinksCleared();
    GotoSample(nullptr);
}

} // namespace tv
