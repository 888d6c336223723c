/*
 * Runs the grid in which an instrument's splits are edited, with buttons that reorder them and
 * controls for playing. Column 0 holds the names, column 1 the default values, and split n stands
 * in column n + 2. Xsplit and the model's CurrentSplit name the same split and have to be set
 * together. A cell edit comes in through the model's Commit and is written inside WriteBank; a
 * move also rebuilds the grid and the instrument's tree node. Split 0 is kept out of sample
 * selection and moving.
 */
#include "editors/soundfont/ui/splits_form.h"

#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "core/common.h"
#include "core/names.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/splits_grid_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kOptions = "Options";
// Controllers the slider does not offer: data entry, bank select LSB and the RPN/NRPN numbers.
constexpr int kSkippedControllers[] = {6, 32, 33, 38, 63, 98, 99, 100, 101};

// Compares addresses only, so a pointer to a sample the bank does not own can be tested without
// reading it.
bool SampleOfBank(const TSf2Riff& bank, const RSampleData* sample) {
    return std::any_of(bank.AllSamples.begin(), bank.AllSamples.end(),
                       [sample](const auto& own) { return own.get() == sample; });
}

// Any font colour other than 0 counts as a dark scheme.
bool DarkScheme() {
    return GetFontColor() != 0;
}

} // namespace

// BuildLayout has to come first: ReadSettings and Connect use the check boxes, the buttons and the
// grid that it creates.
TSplitsForm::TSplitsForm(TBrelundForm& editor, TIgenEditForm& generators, QWidget* parent)
    : QWidget(parent), editor_(editor), generators_(generators) {
    BuildLayout();
    BuildMenus();
    ReadSettings();
    Connect();
}

QWidget* TSplitsForm::BuildTopPanel() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 0, 2, 0);
    laSplits = new QLabel(panel);
    laSplits->setObjectName("laSplits");
    row->addWidget(laSplits);
    stKeyInfo = new QLabel(panel);
    stKeyInfo->setObjectName("stKeyInfo");
    row->addWidget(stKeyInfo, 1);
    row->addWidget(new QLabel("Move split", panel));
    // Each button starts disabled; SetButtonStates enables it once a split is current that can
    // move that way.
    auto button = [&](QPushButton*& b, const char* name, const char* caption, const char* hint) {
        b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setEnabled(false);
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
        row->addWidget(b);
    };
    button(btnMoveToFirst, "btnMoveToFirst", "|<", "Move split to first");
    button(btnMoveLeft, "btnMoveLeft", "<", "Move split left");
    button(btnMoveRight, "btnMoveRight", ">", "Move split right");
    button(btbMoveToEnd, "btbMoveToEnd", ">|", "Move split to end");
    return panel;
}

QWidget* TSplitsForm::BuildPlayPanel() {
    // Two rows: the playing options, then the defaults box, the controller and the tools.
    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(2, 0, 2, 0);
    rows->setSpacing(1);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    // row is captured by reference, so a box lands in whichever row is current at the call. After
    // row is reassigned below, cbShowDefaults goes to the second one.
    auto box = [&](QCheckBox*& b, const char* name, const char* caption) {
        b = new QCheckBox(caption, panel);
        b->setObjectName(name);
        row->addWidget(b);
    };
    box(cbPlayAllSplits, "cbPlayAllSplits", "Play all splits");
    box(cbPlayGlobal, "cbPlayGlobal", "Play using global split");
    cbPlayGlobal->setToolTip("Check to play with Global parameters on the Keyboard");
    box(cbKeyboardSelect, "cbKeyboardSelect", "Select split from keyboard (note and velocity)");
    box(cbKeepPlaying, "cbKeepPlaying", "Keep notes playing");
    cbKeepPlaying->setChecked(true);
    row->addStretch();
    row = new QHBoxLayout;
    rows->addLayout(row);
    box(cbShowDefaults, "cbShowDefaults", "Show default values");
    cbController = new QComboBox(panel);
    cbController->setObjectName("cbController");
    // The number is stored as item data because the skipped controllers make index and number
    // drift apart: with 6 left out, #7 sits at index 5.
    for (int n = 1; n <= 119; ++n)
        if (std::find(std::begin(kSkippedControllers), std::end(kSkippedControllers), n) ==
            std::end(kSkippedControllers))
            cbController->addItem(QString("#%1 %2").arg(n).arg(ControllerNames[size_t(n)]), n);
    cbController->setCurrentIndex(0);
    row->addWidget(cbController);
    tbController = new QSlider(Qt::Horizontal, panel);
    tbController->setObjectName("tbController");
    tbController->setRange(0, 127);
    tbController->setToolTip("Set CC vlaue");
    tbController->setMinimumWidth(120);
    row->addWidget(tbController);
    row->addStretch();
    btnMore = new QToolButton(panel);
    btnMore->setObjectName("btnMore");
    btnMore->setText("More functions ...");
    btnMore->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(btnMore);
    return panel;
}

void TSplitsForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(BuildTopPanel());
    sgSplits = new SplitsGridView(this);
    sgSplits->setObjectName("sgSplits");
    // A scroll area gets its mouse events on the viewport, so the filter is installed there and
    // not on the grid itself.
    sgSplits->viewport()->installEventFilter(this);
    layout->addWidget(sgSplits, 1);
    layout->addWidget(BuildPlayPanel());
    const double s = Common().ScreenScale;
    sgSplits->setColumnWidth(0, SplitNameColumnWidth(s));
    sgSplits->setRowHeight(0, int(std::lround(s * 30)));
    setMinimumSize(100, 100);
}

void TSplitsForm::ReadSettings() {
    const DalmikStore store(editor_.StoreChoice());
    cbShowDefaults->setChecked(store.ReadBool(kOptions, "Show default values", false));
    cbPlayGlobal->setChecked(store.ReadBool(kOptions, "Play Global", true));
    // setChecked does not emit clicked, the signal Connect listens to, so the model has to be told
    // here.
    sgSplits->Model().ShowDefaults = cbShowDefaults->isChecked();
}

void TSplitsForm::Connect() {
    SplitsGridModel& model = sgSplits->Model();
    model.Commit = [this](int column, int row, const std::string& text) {
        CommitCellText(column, row, text);
    };
    sgSplits->EditStarted = [this](int split) {
        Xsplit = split;
        sgSplits->Model().CurrentSplit = split;
    };
    sgSplits->TitleRightClicked = [this](int split) {
        RInstData* inst = Inst();
        // The split is checked against the instrument's present count before it is used as an
        // index; split 0 is refused.
        if (!inst || split < 1 || split >= inst->numSplits()) return;
        if (RSampleData* sample = inst->SplitIGENs[size_t(split)].Sample)
            editor_.GotoSample(nullptr, sample, false, true);
    };
    connect(sgSplits->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSplitsForm::CellSelected);
    connect(btnMoveLeft, &QPushButton::clicked, this, [this] { Move(SplitMove::Left); });
    connect(btnMoveRight, &QPushButton::clicked, this, [this] { Move(SplitMove::Right); });
    connect(btnMoveToFirst, &QPushButton::clicked, this, [this] { Move(SplitMove::ToFirst); });
    connect(btbMoveToEnd, &QPushButton::clicked, this, [this] { Move(SplitMove::ToEnd); });
    connect(cbShowDefaults, &QCheckBox::clicked, this, [this](bool on) {
        DalmikStore(editor_.StoreChoice()).WriteBool(kOptions, "Show default values", on);
        sgSplits->Model().ShowDefaults = on;
        sgSplits->setColumnWidth(1, on ? 50 : 0);
        sgSplits->Model().Repaint();
    });
    connect(cbPlayGlobal, &QCheckBox::clicked, this, [this](bool on) {
        DalmikStore(editor_.StoreChoice()).WriteBool(kOptions, "Play Global", on);
    });
    // Switching the option off stops what still sounds. The region is drawn with -1 for low key,
    // high key and root, as SelectSplit does for split 0.
    connect(cbKeepPlaying, &QCheckBox::clicked, this, [this](bool on) {
        if (on) return;
        editor_.PlayStop();
        if (editor_.SplitsKeyboard) editor_.SplitsKeyboard->DrawRegion(-1, -1, -1);
    });
    // The controller number is read at each slider change, so the value goes to the controller
    // selected at that moment.
    connect(tbController, &QSlider::valueChanged, this, [this](int value) {
        editor_.ApplyLiveController(cbController->currentData().toInt(), value);
    });
}

void TSplitsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Called only for its check of the selected instrument; the result is not needed.
    Inst();
    // CommitCellText accepts only columns from 2 up that equal edcol, so after this no commit
    // passes until edcol and edrow are set again.
    sgSplits->edcol = sgSplits->edrow = 0;
}

bool TSplitsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgSplits->viewport() && event->type() == QEvent::MouseMove) {
        // The row's status text in the editor's first status panel.
        const QPoint at = sgSplits->viewport()->mapFromGlobal(QCursor::pos());
        const int row = sgSplits->rowAt(at.y());
        const auto labels = editor_.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        // Grid row 0 is the title row and has no entry in kSplitGridRows, so row 1 reads entry 0.
        // Below the last row rowAt gives -1, which is skipped as well.
        if (row > 0 && !labels.isEmpty())
            labels[0]->setText(
                QString::fromUtf8(kSplitGridRows[size_t(row - 1)].Status.data(),
                                  qsizetype(kSplitGridRows[size_t(row - 1)].Status.size())));
    }
    return QWidget::eventFilter(watched, event);
}

// The selection is read again after the editor's check and not kept from before it, so callers get
// what the check left there, which may be null.
RInstData* TSplitsForm::Inst() {
    editor_.CheckInstData(Selection().SelectedInstrument);
    return Selection().SelectedInstrument;
}

// columns includes the two leading ones, so the split columns start at 2 and share one width.
void TSplitsForm::SetColumnWidths(int columns) {
    const double s = Common().ScreenScale;
    sgSplits->setColumnWidth(0, SplitNameColumnWidth(s));
    sgSplits->setColumnWidth(1, SplitDefaultColumnWidth(s, cbShowDefaults->isChecked()));
    const int w = SplitColumnWidth(s, sgSplits->viewport()->width(), columns);
    for (int c = 2; c < columns; ++c)
        sgSplits->setColumnWidth(c, w);
    sgSplits->setRowHeight(0, int(std::lround(s * 30)));
}

// Fits the grid, the buttons and the generator window to the selected instrument. Without an
// instrument or splits, columns_ becomes 0, so the next filled grid gets its widths set anew.
void TSplitsForm::SplitsUpdate() {
    RInstData* inst = Selection().SelectedInstrument;
    if (!inst || inst->numSplits() == 0) {
        sgSplits->Model().Reset(nullptr, 2); // nothing of a gone instrument stays referenced
        columns_ = 0;
        return;
    }
    const int splits = inst->numSplits();
    laSplits->setText(QString::asprintf("%d splits", splits));
    // Two more columns than splits, for names and defaults: 10 splits need 12. Above
    // kMaxSplitColumns, going on shows only the columns that fit.
    long long columns = splits + 2LL;
    if (columns > kMaxSplitColumns) {
        if (MessageDlg("Too many splits in instrument. Cannot show all of them.", DlgType::Error,
                       mbOK | mbCancel) == mrCancel)
            return;
        columns = kMaxSplitColumns;
    }
    SplitsGridModel& model = sgSplits->Model();
    model.DarkScheme = DarkScheme();
    // Keeps the current split valid when the instrument has fewer splits than before: split 7
    // becomes 4 if five are left.
    model.CurrentSplit = Xsplit = std::min(Xsplit, splits - 1);
    // Compared before Reset, which gives the model the new instrument. The widths are set again
    // only for another instrument or column count.
    const bool resized = int(columns) != columns_ || model.Inst() != inst;
    model.Reset(inst, int(columns));
    if (resized) {
        columns_ = int(columns);
        SetColumnWidths(columns_);
    }
    if (editor_.SplitsKeyboard) editor_.SplitsKeyboard->update();
    generators_.CurrSf2File = inst->Sf2;
    generators_.SetSplitCount(splits);
    SetButtonStates(Xsplit, splits);
}

// Split 0 enables nothing, split 1 cannot go further left and the last one not further right. With
// 4 splits, split 1 enables only the two right buttons and split 3 only the two left ones.
void TSplitsForm::SetButtonStates(int split, int splits) {
    btnMoveLeft->setEnabled(split > 1);
    btnMoveToFirst->setEnabled(split > 1);
    btnMoveRight->setEnabled(split > 0 && split < splits - 1);
    btbMoveToEnd->setEnabled(split > 0 && split < splits - 1);
}

// The key range is one 16-bit amount that holds both ends, taken apart by RangeLo and RangeHi.
// fallbackRoot is handed to SplitRootKey: -1 when a split is selected, 60 after an edit.
void TSplitsForm::DrawKeyRegion(RInstData& inst, int split, int fallbackRoot) {
    TKeyboardForm* keyboard = editor_.SplitsKeyboard;
    if (!keyboard) return;
    const RInstGenList& zone = inst.SplitIGENs[size_t(split)];
    int16_t range = 0;
    GetIGENValue(zone, gen::keyRange, range);
    keyboard->DrawRegion(RangeLo(range), RangeHi(range), SplitRootKey(zone, fallbackRoot));
}

// Makes a split current in the form, the model, the sample selection, the keyboard and the
// generator window. CellSelected is the lighter counterpart for cursor moves within the grid.
void TSplitsForm::SelectSplit(int split) {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    RInstData* inst = Selection().SelectedInstrument;
    // A selected instrument that belongs to another bank than the current slot's is not used; the
    // editor's own choice replaces it.
    if (!inst || inst->Sf2 != slot->Sf2File) inst = editor_.GetSelInstData();
    if (!inst || inst->numSplits() == 0) return;
    const int splits = inst->numSplits();
    // If the grid shows this instrument, the limit is the split columns on display, which can be
    // fewer than its splits: 12 columns allow 10. Otherwise all its splits count.
    const int shown = sgSplits->Model().Inst() == inst ? columns_ - 2 : splits;
    Xsplit = LimitSelectedSplit(split, splits, shown);
    sgSplits->Model().CurrentSplit = Xsplit;
    const RInstGenList& zone = inst->SplitIGENs[size_t(Xsplit)];
    if (Xsplit > 0) {
        Selection().SelectedSample = zone.Sample;
        // The sample page is shown only for a sample that the slot's bank owns.
        if (zone.Sample && SampleOfBank(*slot->Sf2File, zone.Sample))
            editor_.Pages->ShowSampleData(zone.Sample);
        // A split with a velocity generator hands its low byte to the keyboard; without one the
        // keyboard keeps its velocity.
        if (editor_.SplitsKeyboard && zone.Gens[gen::velocity].Set)
            editor_.SplitsKeyboard->kVelocity = zone.Gens[gen::velocity].Amount & 0xFF;
        DrawKeyRegion(*inst, Xsplit, -1);
    } else if (editor_.SplitsKeyboard) {
        editor_.SplitsKeyboard->DrawRegion(-1, -1, -1);
    }
    generators_.UpdateParameters(Xsplit);
    sgSplits->Model().Repaint();
    SetButtonStates(Xsplit, splits);
    const QModelIndex now = sgSplits->currentIndex();
    // The cursor move below would otherwise call CellSelected through currentChanged. Row 0 holds
    // no generator, so the cursor goes to row 1 at least.
    QSignalBlocker block(sgSplits->selectionModel());
    sgSplits->setCurrentIndex(sgSplits->Model().index(now.row() > 0 ? now.row() : 1, Xsplit + 2));
}

// Follows the grid cursor: a row sets the current row, and a column from 2 up also sets the split,
// so column 5 means split 3. Nothing happens while the grid shows another instrument than the
// selected one.
void TSplitsForm::CellSelected(const QModelIndex& now, const QModelIndex&) {
    SplitsGridModel& model = sgSplits->Model();
    if (!now.isValid() || !model.Inst() || model.Inst() != Selection().SelectedInstrument) return;
    if (now.row() > 0) model.CurrentRow = now.row();
    if (now.column() >= 2) {
        Xsplit = model.CurrentSplit = now.column() - 2;
        SetButtonStates(Xsplit, model.Inst()->numSplits());
    }
    model.Repaint();
}

// An edit counts only if its cell is both the one recorded in edcol and edrow and the grid's
// current cell. Commits for any other cell are dropped.
void TSplitsForm::CommitCellText(int column, int row, const std::string& text) {
    const QModelIndex at = sgSplits->currentIndex();
    if (column < 2 || column != sgSplits->edcol || row != sgSplits->edrow ||
        at.column() != column || at.row() != row)
        return;
    RInstData* inst = Inst();
    const int split = column - 2, gen = SplitGridGen(row);
    if (!inst || split >= inst->numSplits() || gen < 0) return;
    // The undo step is taken before the bank is written, so that it holds the old value; if it is
    // refused, the edit ends here.
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditSplit)) return;
    const GenEntryResult entry = TextToGenAmount(gen, text);
    if (entry.Kind == GenEntry::Invalid) {
        MessageDlg("Invalid number", DlgType::Error, mbOK);
        return;
    }
    if (entry.Kind == GenEntry::Ignore) {
        // Nothing was written, so repainting shows the stored value again.
        sgSplits->Model().Repaint();
        return;
    }
    // Set inside the lambda and read after WriteBank returns. Only a real change marks the
    // instrument and refreshes the generator window.
    bool changed = false;
    editor_.WriteBank([&] {
        if (entry.Kind == GenEntry::Remove)
            changed = DelIGENValue(inst, split, gen);
        else
            changed = WriteGen(*inst, split, gen, entry.Amount);
    });
    // The keyboard drawing is made of key range and root key, so an edit of either one redraws it.
    if (gen == gen::keyRange) DrawKeyRegion(*inst, split, 60);
    // The keyboard takes the upper end of a newly set range: 40 to 90 gives velocity 90. Removing
    // the range leaves its velocity as it is.
    if (gen == gen::velRange && editor_.SplitsKeyboard && entry.Kind == GenEntry::Set)
        editor_.SplitsKeyboard->kVelocity = RangeHi(entry.Amount);
    if (gen == gen::overridingRootKey && editor_.SplitsKeyboard) DrawKeyRegion(*inst, split, 60);
    if (changed) {
        Changed(*inst);
        generators_.UpdatePars();
    }
    sgSplits->Model().Repaint();
}

void TSplitsForm::Changed(RInstData& inst) {
    MarkChanged(inst);
    editor_.Sf2HasChanged(nullptr);
}

// The grid is refilled before the selection, because SelectSplit limits its split by columns_ and
// places the cursor in the model's columns.
void TSplitsForm::Refill(RInstData& inst, int select) {
    Changed(inst);
    SplitsUpdate();
    editor_.BuildInstNode(nullptr);
    SelectSplit(select);
}

void TSplitsForm::Move(SplitMove move) {
    RInstData* inst = Inst();
    if (!inst) return;
    editor_.AddUndo(nullptr, TUndoActions::UndoEditInstr);
    // Notes are stopped before the zones they may be playing from change places.
    editor_.SilenceNotes();
    int moved = -1;
    editor_.WriteBank([&] { moved = MoveSplit(inst->SplitIGENs, Xsplit, move); });
    // A negative result means that nothing moved, so no change is marked. Otherwise moved is the
    // split's new position, and Refill selects it there.
    if (moved < 0) return;
    Refill(*inst, moved);
}

} // namespace tv
