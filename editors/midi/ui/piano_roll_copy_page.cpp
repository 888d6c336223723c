// The roll's "Copy / Paste" page: the copy target (three buffers or the clipboard), the copy
// command, the clipboard check and the two commands that open the paste dialog.
#include "core/song.h"
#include "editors/midi/clipboard_events.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/paste_pos_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "editors/midi/ui/system_clipboard.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// Page holds tab indexes of PRPageControl. Kind holds indexes into cbCopyKinds, whose order must
// match the ticked list in btnCopyNowClick.
enum Page { kControllersPage = 0, kCopyPage = 3 };
enum Kind { kPrograms = 1, kAllControllers = 5, kCurrentController = 6 };

// Both paste commands check this before opening the dialog. A song without a MidiIO counts as
// having no bar size.
bool HasBarSize() {
    const TMidiIO* io = Song().MidiIO.get();
    return io && io->PPQN > 0 && io->BarSize > 0;
}

} // namespace

// Needs the pages, the copy boxes, BatchPage and the popup with its "Show black keys darker" item
// to exist already, because it connects to them or inserts beside them.
void TPianoRollForm::BuildCopyPage() {
    QWidget* page = PRPageControl->widget(kCopyPage);
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* row = new QHBoxLayout;
    auto* targets = new QGroupBox("Copy to buffer", page);
    targets->setObjectName("gbCopyTarget");
    auto* grid = new QGridLayout(targets);
    auto* group = new QButtonGroup(targets);
    const char* const captions[] = {"# 1", "# 2", "# 3", "Windows clipboard"};
    const char* const names[] = {"rbBuf_1", "rbBuf_2", "rbBuf_3", "rbClipboard"};
    for (int i = 0; i < 4; ++i) {
        rbCopyTargets[i] = new QRadioButton(captions[i], targets);
        rbCopyTargets[i]->setObjectName(names[i]);
        // The buffers get their index as id. For -1 QButtonGroup assigns a negative id of its own,
        // starting at -2, so the click handler tests for id < 0 and not for -1.
        group->addButton(rbCopyTargets[i], i < 3 ? i : -1);
        grid->addWidget(rbCopyTargets[i], 0, i);
        // A reference to the member pointer, so the label created next is stored directly in stBuf
        // or stClipboard.
        QLabel*& count = i < 3 ? stBuf[i] : stClipboard;
        count = new QLabel(i < 3 ? "0" : "", targets);
        count->setObjectName(i < 3 ? QString("stBuf%1").arg(i + 1) : QString("stClipboard"));
        grid->addWidget(count, 1, i);
    }
    rbCopyTargets[0]->setChecked(true);
    row->addWidget(targets);
    auto* commands = new QVBoxLayout;
    btnCopyNow = new QPushButton("Copy selected events", page);
    btnCopyNow->setObjectName("btnCopyNow");
    // Stays disabled until PrepareCopyFromLane enables it along with the delete button.
    btnCopyNow->setEnabled(false);
    commands->addWidget(btnCopyNow);
    btnDelSelected = new QPushButton("Delete selected events", page);
    btnDelSelected->setObjectName("btnDelSelected");
    btnDelSelected->setEnabled(false);
    commands->addWidget(btnDelSelected);
    btnPasteNow = new QPushButton("Paste copied events", page);
    btnPasteNow->setObjectName("btnPasteNow");
    btnPasteNow->setEnabled(false);
    commands->addWidget(btnPasteNow);
    row->addLayout(commands);
    row->addStretch(1);
    column->insertLayout(3, row);

    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id < 0) {
            rbClipboardClick();
        } else {
            Copies.BufferNr = id;
        }
    });
    connect(btnCopyNow, &QPushButton::clicked, this, [this] { btnCopyNowClick(); });
    connect(btnPasteNow, &QPushButton::clicked, this, [this] { btnPasteNowClick(); });
    connect(btnDelSelected, &QPushButton::clicked, this,
            [this] { BatchPage->btnDelSelectedClick(); });
    // The delete dialog's boxes follow the copy boxes, in its own order.
    BatchPage->hooks.CopyKinds = [this] {
        CopyKindStates states;
        // Entry i names the copy box behind the dialog's box i. The dialog's third box, i = 2,
        // takes its state from cbCopyKinds[5], and its fifth, i = 4, from cbCopyKinds[2].
        const int order[] = {0, kPrograms, kAllControllers, kCurrentController, 2, 3, 4};
        for (size_t i = 0; i < states.Enabled.size(); ++i)
            states.Enabled[i] = cbCopyKinds[order[i]]->isEnabled();
        states.CurrentControllerText = laCurrentCtrl->text().toStdString();
        return states;
    };
    // Ticking the current controller excludes programs and all controllers and brings up the
    // controllers page. Unticking it restores nothing.
    connect(cbCopyKinds[kCurrentController], &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        cbCopyKinds[kPrograms]->setChecked(false);
        cbCopyKinds[kAllControllers]->setChecked(false);
        PRPageControl->setCurrentIndex(kControllersPage);
    });

    miPaste = new QAction("Paste/Insert", PopupMenu1);
    miPaste->setObjectName("Paste1");
    miPaste->setEnabled(false);
    // Beside the other edit commands, before the view options.
    const QList<QAction*> items = PopupMenu1->actions();
    // The entry before the dark keys item is a separator. Inserting in front of that puts
    // "Paste/Insert" right after "Delete selected". If the item is not found, the null argument
    // appends the action at the end.
    const qsizetype dark = items.indexOf(miPopupDarkKeys);
    PopupMenu1->insertAction(dark > 0 ? items[dark - 1] : nullptr, miPaste);
    connect(miPaste, &QAction::triggered, this, [this] { Paste1Click(); });
}

// Takes the target from the radio buttons again; -1 remains when none of the three buffers is
// ticked, which means the clipboard.
void TPianoRollForm::PrepareCopyFromLane() {
    Copies.BufferNr = -1;
    for (int i = 0; i < 3; ++i)
        if (rbCopyTargets[i]->isChecked()) Copies.BufferNr = i;
    btnCopyNow->setEnabled(true);
    btnDelSelected->setEnabled(true);
}

// The code is kept on the label as the property "tag". The caption is also what the CopyKinds hook
// passes to the delete dialog.
void TPianoRollForm::ShowCurrentController(const QString& caption, int code, bool enabled) {
    laCurrentCtrl->setText(caption);
    laCurrentCtrl->setProperty("tag", code);
    laCurrentCtrl->setEnabled(enabled);
}

// A null form turns both paste commands off, whatever has been copied.
void TPianoRollForm::SetPasteForm(TPastePosForm* form) {
    pasteForm_ = form;
    miPaste->setEnabled(form != nullptr);
    EnablePasteNow();
}

// Has to be called after each change of the form, the buffers or the clipboard count, as the
// button does not follow them by itself.
void TPianoRollForm::EnablePasteNow() {
    btnPasteNow->setEnabled(pasteForm_ && (Copies.AnyBuffer() || Copies.NumNotesClipboard > 0));
}

// Gathers the ticked kinds from the edited track, then stores them in the chosen target. With
// nothing to copy it returns before storing, so the target keeps its earlier contents.
void TPianoRollForm::btnCopyNowClick() {
    const int t = look_.EditTrack;
    if (!model_ || !model_->ValidTrack(t)) return;
    CopyKinds kinds;
    bool* const ticked[] = {
        &kinds.Notes,           &kinds.Programs,       &kinds.PitchWheel,       &kinds.Aftertouch,
        &kinds.ChannelPressure, &kinds.AllControllers, &kinds.CurrentController};
    for (int i = 0; i < 7; ++i)
        *ticked[i] = cbCopyKinds[i]->isChecked();
    TrackEvents copied = TakeCopiedEvents(Song().TrackInfo[size_t(t)].Data, kinds, CurrentCtrlCode);
    pPianoRoll->viewport()->update();
    hooks.RepaintLane();
    if (copied.empty()) {
        stClipboard->setText("0 events");
        MessageDlg("Nothing to copy!", DlgType::Information, mbOK);
        return;
    }
    const int32_t ppqn = Song().MidiIO->PPQN;
    // Taken now because the events may be moved into a buffer below, after which copied can no
    // longer be counted.
    const int count = int(copied.size());
    if (Copies.BufferNr < 0) {
        SystemClipboard().SetText(ClipboardTextOf(copied, ppqn));
        if (pasteForm_) pasteForm_->ClipNotes.clear(); // parsed again when needed
        Copies.NumNotesClipboard = count;
        stClipboard->setText(QString::fromStdString(EventCountText(count)));
    } else {
        const size_t nr = size_t(Copies.BufferNr);
        Copies.Buffer[nr] = std::move(copied);
        // The song's PPQN is kept with the buffer, since the events' tick positions mean a musical
        // length only together with it.
        Copies.Ppqn[nr] = ppqn;
        stBuf[nr]->setText(QString::number(count));
    }
    EnablePasteNow();
}

// Reads the clipboard afresh and hands its text and header version back through the parameters.
// The stored count is replaced too, so text copied by another program since the last look also
// changes the label and the paste button.
int TPianoRollForm::NotesInClipboard(std::string& text, int& version) {
    text = SystemClipboard().GetText();
    const ClipboardHeader header = ReadClipboardHeader(text);
    version = header.Version;
    Copies.NumNotesClipboard = header.Count;
    stClipboard->setText(QString::fromStdString(EventCountText(header.Count)));
    EnablePasteNow();
    return header.Count;
}

void TPianoRollForm::rbClipboardClick() {
    Copies.BufferNr = -1;
    std::string text;
    int version = 0;
    NotesInClipboard(text, version);
    // Must follow NotesInClipboard, whose EnablePasteNow goes by the counts alone. With a version
    // above 0 the button is enabled even if the header gives 0 events and the buffers are empty.
    if (version > 0) btnPasteNow->setEnabled(pasteForm_ != nullptr);
}

void TPianoRollForm::btnPasteNowClick() {
    if (!pasteForm_) return;
    if (!HasBarSize()) {
        MessageDlg("Nothing to do!", DlgType::Error, mbOK);
        return;
    }
    // The target goes back to the first buffer. BufferNr is set by hand because setChecked does
    // not emit idClicked, so the group's handler would not update it.
    Copies.BufferNr = 0;
    rbCopyTargets[0]->setChecked(true);
    SetTool(RollTool::Select);
    if (cbCopyKinds[kCurrentController]->isChecked())
        PRPageControl->setCurrentIndex(kControllersPage);
    pasteForm_->ShowDialog();
}

// Unlike btnPasteNowClick, this leaves the copy target and the tool alone. An open dialog is not
// shown again but still gets SetPosition, so the command can be repeated to move the paste
// position.
void TPianoRollForm::Paste1Click() {
    if (!pasteForm_) return;
    if (!HasBarSize()) {
        MessageDlg("Nothing to do!", DlgType::Error, mbOK);
        return;
    }
    if (!pasteForm_->isVisible()) pasteForm_->ShowDialog();
    pasteForm_->SetPosition();
}

// Does nothing while the dialog is closed, so a caller cannot open it this way. Going through
// Paste1Click keeps the bar size check.
void TPianoRollForm::TakePastePosition() {
    if (pasteForm_ && pasteForm_->isVisible()) Paste1Click();
}

} // namespace tv
