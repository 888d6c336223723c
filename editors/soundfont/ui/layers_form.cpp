/*
 * Keeps the layer grid, the keyboard picture and the modulator button in step with the selected
 * layer, and stores typed amounts in the bank. A cell the user picks goes through CellSelected to
 * the editor, while LayersUpdate refills the grid and ends in SelectLayer, which moves the current
 * cell with the selection signals blocked so that the two paths do not set each other off. A typed
 * text travels from the model's Commit to SetEditChange, which wraps the write in an undo record.
 * Xlayer, columns_ and the model's preset are shared by these paths, and SelectLayer does nothing
 * until the grid has been filled for the current preset.
 */
#include "editors/soundfont/ui/layers_form.h"

#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "banks/undo_record.h"
#include "banks/zone_edits.h"
#include "core/common.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/layer_grid_rows.h"
#include "editors/soundfont/split_grid_rows.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/edit_layer_form.h"
#include "editors/soundfont/ui/layers_grid_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kOptions = "Options";

// The colour schemes of the main window with a dark background.
bool DarkScheme() {
    return GetFontColor() != 0;
}

} // namespace

// The widgets must exist before Connect, which reaches through sgLayers and the buttons.
TLayersForm::TLayersForm(TBrelundForm& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    BuildLayout();
    Connect();
}

void TLayersForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 0, 2, 0);
    stNumLayers = new QLabel(this);
    stNumLayers->setObjectName("stNumLayers");
    stNumLayers->setFrameShape(QFrame::StyledPanel);
    top->addWidget(stNumLayers);
    stKeyInfo = new QLabel(this);
    stKeyInfo->setObjectName("stKeyInfo");
    stKeyInfo->setFrameShape(QFrame::StyledPanel);
    top->addWidget(stKeyInfo, 1);
    cbPlayGlobal = new QCheckBox("Play using global layer", this);
    cbPlayGlobal->setObjectName("cbPlayGlobal");
    cbPlayGlobal->setToolTip("Check to play with Global parameters on the Keyboard");
    top->addWidget(cbPlayGlobal);
    cbPlayAllLayers = new QCheckBox("Play all layers", this);
    cbPlayAllLayers->setObjectName("cbPlayAllLayers");
    top->addWidget(cbPlayAllLayers);
    btnModulators = new QPushButton("Edit modulators", this);
    btnModulators->setObjectName("btnModulators");
    top->addWidget(btnModulators);
    layout->addLayout(top);
    sgLayers = new LayersGridView(this);
    sgLayers->setObjectName("sgLayers");
    // Mouse and resize events of a table view arrive at its viewport, so the filter sits there and
    // not on the view.
    sgLayers->viewport()->installEventFilter(this);
    layout->addWidget(sgLayers, 1);
    const double s = Common().ScreenScale;
    sgLayers->setColumnWidth(0, SplitNameColumnWidth(s));
    // The title row is 30 pixels high at scale 1, so a scale of 1.5 gives 45.
    sgLayers->setRowHeight(0, int(std::lround(s * 30)));
    setMinimumSize(100, 100);
    const DalmikStore store(editor_.StoreChoice());
    cbPlayGlobal->setChecked(store.ReadBool(kOptions, "Play Global Layer", true));
    cbPlayAllLayers->setChecked(store.ReadBool(kOptions, "Play All Layers", true));
}

void TLayersForm::Connect() {
    LayersGridModel& model = sgLayers->Model();
    // The answer of SetEditChange is dropped here; the method shows its own messages and repaints.
    model.Commit = [this](int column, int row, const std::string& text) {
        SetEditChange(column, row, text);
    };
    sgLayers->RightClicked = [this] { GotoLayerInstrument(); };
    sgLayers->EditCancelled = [this] { LayersUpdate(-1); };
    connect(sgLayers->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TLayersForm::CellSelected);
    connect(btnModulators, &QPushButton::clicked, this, &TLayersForm::EditModulators);
    // clicked comes from the user's action and not from setChecked, so restoring the stored choice
    // does not write it back.
    connect(cbPlayGlobal, &QCheckBox::clicked, this, [this](bool on) {
        DalmikStore(editor_.StoreChoice()).WriteBool(kOptions, "Play Global Layer", on);
    });
    connect(cbPlayAllLayers, &QCheckBox::clicked, this, [this](bool on) {
        DalmikStore(editor_.StoreChoice()).WriteBool(kOptions, "Play All Layers", on);
    });
}

// Preset() is called for its check of the selected preset, not for its result. Clearing edcol and
// edrow forgets the last edited cell: SetEditChange refuses column 0, so a late commit stores
// nothing.
void TLayersForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Preset();
    editor_.CheckInstData(Selection().SelectedInstrument);
    sgLayers->edcol = sgLayers->edrow = 0;
}

bool TLayersForm::eventFilter(QObject* watched, QEvent* event) {
    // columns_ is 0 while no preset is shown, and then there are no layer columns to share the
    // width.
    if (watched == sgLayers->viewport() && event->type() == QEvent::Resize && columns_ > 0)
        SetColumnWidths(columns_); // the shares follow the grid's width
    if (watched == sgLayers->viewport() && event->type() == QEvent::MouseMove) {
        // The row's hint in the editor's first status panel.
        const QPoint at = sgLayers->viewport()->mapFromGlobal(QCursor::pos());
        const std::string_view hint = LayerGridHint(sgLayers->rowAt(at.y()));
        const auto labels = editor_.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (!hint.empty() && !labels.isEmpty())
            labels[0]->setText(QString::fromUtf8(hint.data(), qsizetype(hint.size())));
    }
    // Both events are only watched and still go on to the grid.
    return QWidget::eventFilter(watched, event);
}

// The selection is read after the check, because a pointer taken earlier could miss a change the
// check makes.
RPresetData* TLayersForm::Preset() {
    editor_.CheckPresetData(Selection().SelectedPreset);
    return Selection().SelectedPreset;
}

// The count includes the title column, which has its own width; the loop therefore starts at 1 and
// the layers share one width.
void TLayersForm::SetColumnWidths(int columns) {
    const double s = Common().ScreenScale;
    sgLayers->setColumnWidth(0, SplitNameColumnWidth(s));
    const int w = LayerColumnWidth(s, sgLayers->viewport()->width(), columns);
    for (int c = 1; c < columns; ++c)
        sgLayers->setColumnWidth(c, w);
    sgLayers->setRowHeight(0, int(std::lround(s * 30)));
}

// Without an open file, a preset or layers, the grid is emptied and columns_ becomes 0, which
// makes SelectLayer return at once. Otherwise a layer of -1 keeps Xlayer if the preset still has
// that many layers, and falls back to the global layer if not.
void TLayersForm::LayersUpdate(int layer) {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    RPresetData* preset = Selection().SelectedPreset;
    if (!slot || !slot->Sf2File || !preset || preset->Layers.empty()) {
        sgLayers->Model().Reset(nullptr, 1); // nothing of a gone preset stays referenced
        columns_ = 0;
        return;
    }
    const int layers = preset->numLayers();
    // SelectLayer takes the layer over, so that it sees whether the selection changed.
    const int target = layer >= 0 ? layer : Xlayer < layers ? Xlayer : 0;
    // One column is added for the row titles; five layers need six columns. The sum is made in a
    // wider type so that it cannot overflow.
    long long columns = layers + 1LL;
    if (columns > kMaxSplitColumns) {
        // Cancel leaves the grid as it was, while OK goes on with the columns cut to the limit.
        if (MessageDlg("Too many layers in preset. Cannot show all of them.", DlgType::Error,
                       mbOK | mbCancel) == mrCancel)
            return;
        columns = kMaxSplitColumns;
    }
    LayersGridModel& model = sgLayers->Model();
    // The row is read before Reset, since a model reset clears the view's current index. No
    // current cell gives row -1, which becomes 1, the first row below the titles.
    const int row = std::max(1, sgLayers->currentIndex().row());
    model.DarkScheme = DarkScheme();
    model.Reset(preset, int(columns));
    columns_ = int(columns);
    SetColumnWidths(columns_);
    {
        QSignalBlocker block(sgLayers->selectionModel());
        // The column is held inside the grid, as the target layer may lie past the cut: with 3
        // columns, layer 5 would ask for column 6 and gets 2.
        sgLayers->setCurrentIndex(model.index(row, std::min(target + 1, columns_ - 1)));
    }
    stNumLayers->setText(QString::asprintf("%d layers", layers));
    SelectLayer(target);
}

// Marks the layer's key range on the keyboard. A layer without a range of its own covers keys 0 to
// 127, and the global layer gets an empty call with zeros.
void TLayersForm::DrawLayerRegion(const RPresetData& preset, int layer) {
    TKeyboardForm* keyboard = editor_.LayersKeyboard;
    if (!keyboard) return;
    if (layer < 1) {
        keyboard->DrawRegion(0, 0, 0);
        return;
    }
    const TGenSlot& range = preset.Layers[size_t(layer)].Gens[gen::keyRange];
    keyboard->DrawRegion(range.Set ? RangeLo(range.Amount) : 0,
                         range.Set ? RangeHi(range.Amount) : 127, -1);
}

// Takes over a layer that the grid really shows; other requests change nothing. With 4 columns the
// layers 0 to 2 pass, because column 0 holds the titles.
void TLayersForm::SelectLayer(int layer) {
    RPresetData* preset = Selection().SelectedPreset;
    if (!preset || sgLayers->Model().Preset() != preset || layer < 0 || layer + 1 >= columns_ ||
        layer >= preset->numLayers())
        return;
    // The preset is compared too, since the same layer number in another preset is a new
    // selection.
    const bool changed = layer != Xlayer || preset != selectedIn_;
    Xlayer = layer;
    selectedIn_ = preset;
    LayersGridModel& model = sgLayers->Model();
    model.CurrentLayer = layer;
    {
        QSignalBlocker block(sgLayers->selectionModel());
        const QModelIndex now = sgLayers->currentIndex();
        // The current row is kept, so changing the layer leaves the user on the same generator.
        sgLayers->setCurrentIndex(model.index(now.row() > 0 ? now.row() : 1, layer + 1));
    }
    // Selecting the same layer again must not reset the velocity, which SetEditChange may have set
    // from a typed velocity range.
    if (changed) {
        if (editor_.LayersKeyboard) editor_.LayersKeyboard->kVelocity = 100;
        if (isVisible()) DrawLayerRegion(*preset, layer);
    }
    model.Repaint();
    btnModulators->setText(
        QString("Edit modulators (%1)").arg(preset->Layers[size_t(layer)].Mods.size()));
}

// Passes a cell picked in the grid on to the editor. The title column only changes the marked row,
// and a cell of a preset that is no longer selected is ignored.
void TLayersForm::CellSelected(const QModelIndex& now, const QModelIndex&) {
    LayersGridModel& model = sgLayers->Model();
    if (selecting_ || !now.isValid() || !model.Preset() ||
        model.Preset() != Selection().SelectedPreset)
        return;
    if (now.row() > 0) model.CurrentRow = now.row();
    if (now.column() < 1) {
        model.Repaint();
        return;
    }
    // GotoPresetLayer may move the current cell again; the flag stops that from entering this
    // method a second time.
    selecting_ = true;
    Xlayer = model.CurrentLayer = now.column() - 1;
    model.Repaint();
    editor_.GotoPresetLayer(nullptr, Xlayer);
    selecting_ = false;
}

// Layer 0 is the global layer and has no instrument to go to, so the test starts at 1.
void TLayersForm::GotoLayerInstrument() {
    RPresetData* preset = Preset();
    if (!preset || Xlayer < 1 || Xlayer >= preset->numLayers()) return;
    RInstData* inst = preset->Layers[size_t(Xlayer)].Inst;
    if (!inst) return;
    Selection().SelectedInstrument = inst;
    editor_.GotoInstrument(nullptr, inst, true);
}

// Stores a typed amount, or removes it, as one undoable step. The commit counts only for the cell
// noted when editing began and only while that cell is still current; this keeps a late text out
// of another layer.
bool TLayersForm::SetEditChange(int column, int row, const std::string& value) {
    RPresetData* preset = Preset();
    const QModelIndex at = sgLayers->currentIndex();
    if (!preset || column != sgLayers->edcol || row != sgLayers->edrow || at.column() != column ||
        at.row() != row || preset->Layers.empty() || column < 1 || column > preset->numLayers())
        return true;
    const int gen = LayerGridGen(row);
    if (gen < 0) return false;
    const int layer = column - 1;
    // The undo record is taken before the write, so each later path that stores nothing must
    // delete it again or an empty step would remain.
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditLayer)) return false;
    const LayerEntryResult entry = TextToLayerAmount(gen, value);
    if (entry.Kind != LayerEntry::Set && entry.Kind != LayerEntry::Remove) {
        editor_.DeleteUndo();
        if (entry.Kind == LayerEntry::Invalid)
            MessageDlg("Invalid number", DlgType::Error, mbOK);
        else
            LayersUpdate(-1);
        return false;
    }
    // The keyboard takes the top of the new velocity range: 40 to 90 gives 90.
    if (gen == gen::velRange && entry.Kind == LayerEntry::Set && editor_.LayersKeyboard)
        editor_.LayersKeyboard->kVelocity = RangeHi(entry.Amount);
    // The slot is compared before and after: the model's answer does not tell an equal value.
    const TGenSlot before = preset->Layers[size_t(layer)].Gens[size_t(gen)];
    // The slot before the write is a copy, because a reference would already show the new amount
    // in the comparison below.
    editor_.WriteBank([&] {
        if (entry.Kind == LayerEntry::Remove)
            DelPGENValue(preset, layer, gen);
        else if (!before.Set || before.Amount != entry.Amount)
            SetPGENValue(preset, layer, gen, entry.Amount);
    });
    const TGenSlot& after = preset->Layers[size_t(layer)].Gens[size_t(gen)];
    // Unchanged means unset both times, or set both times to the same amount. Typing 50 over 50
    // drops the undo record and leaves the preset unmarked.
    if (after.Set == before.Set && (!after.Set || after.Amount == before.Amount)) {
        editor_.DeleteUndo();
        return false;
    }
    MarkChanged(*preset);
    editor_.Sf2HasChanged(nullptr);
    if (gen == gen::keyRange) {
        // The model shows key ranges from a list it built earlier, so the list must be rebuilt
        // before the repaint.
        sgLayers->Model().RefreshKeyRanges();
        if (isVisible()) DrawLayerRegion(*preset, layer);
    }
    sgLayers->Model().Repaint();
    return true;
}

// The dialog is a child of this form, which deletes it, and later calls reuse it.
TEditLayerForm& TLayersForm::EditLayerForm() {
    if (!editLayer_) editLayer_ = new TEditLayerForm(editor_, this);
    return *editLayer_;
}

void TLayersForm::EditModulators() {
    TEditLayerForm& form = EditLayerForm();
    form.ShowData(Xlayer);
    if (editor_.ExecDialog)
        editor_.ExecDialog(form);
    else
        form.exec();
    // The preset is fetched again after the dialog closes, and the layer is checked against its
    // present count before the button shows the number of modulators.
    if (RPresetData* preset = Preset(); preset && Xlayer < preset->numLayers())
        btnModulators->setText(
            QString("Edit modulators (%1)").arg(preset->Layers[size_t(Xlayer)].Mods.size()));
}

} // namespace tv
