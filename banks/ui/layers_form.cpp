/*
 * Shows the layers of the selected preset in a grid, with the presets of the same bank beside it,
 * and reports the user's choices through hooks. LayersUpdate drives the page: it reads
 * Selection().SelectedPreset, refreshes list and grid, and ends in sgLayersClick, which publishes
 * the matching instrument. While the updating flag is set, ListPresets and sgLayersClick return at
 * once, so changes made by the page itself do not feed back into it. currPreset and currSf2
 * remember what is shown, to avoid needless rebuilding.
 */
#include "banks/ui/layers_form.h"

#include "banks/preset_list_rows.h"
#include "banks/selection.h"
#include "core/song.h"
#include "platform/ui_host.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>

namespace tv {

TLayersForm2::TLayersForm2(QWidget* parent) : QWidget(parent) {
    setObjectName("LayersForm2");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    lbPresets = new QListWidget(Splitter1);
    lbPresets->setObjectName("lbPresets");
    auto* right = new QWidget(Splitter1);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel("No preset data to display!", right);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    sgLayers = new GeneratorGridView(GeneratorGridModel::Kind::Layers, right);
    sgLayers->setObjectName("sgLayers");
    sgLayers->hide();
    column->addWidget(Label1);
    column->addWidget(sgLayers);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 600});
    row->addWidget(Splitter1);
    connect(lbPresets, &QListWidget::itemClicked, this, [this] { lbPresetsClick(); });
    // A click in row 0 or column 0 moves to the neighbouring cell: (0, 3) becomes (1, 3) and (5,
    // 0) becomes (5, 1). The column is then read back from the grid, because "at" still names the
    // clicked cell.
    connect(sgLayers, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.row() == 0 && at.column() > 0) sgLayers->SelectCell(1, at.column());
        if (at.column() == 0 && at.row() > 0) sgLayers->SelectCell(at.row(), 1);
        sgLayersClick(sgLayers->currentIndex().column());
    });
    connect(sgLayers->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                if (!at.isValid() || at.column() < 1) return;
                // Column 1 is layer 0, the global one, so column 3 gives Layer 2. Keyboard moves
                // arrive here too, but they do not publish an instrument; sgLayersClick does that.
                Layer = at.column() - 1;
                sgLayers->Model().SetSelectedColumn(at.column());
            });
}

void TLayersForm2::LayersUpdate() {
    RPresetData* preset = Selection().SelectedPreset;
    sgLayers->setVisible(preset != nullptr);
    Label1->setVisible(preset == nullptr);
    if (!preset) {
        currPreset = nullptr;
        sgLayers->Model().SetPreset(nullptr);
        return;
    }
    if (preset == currPreset) return;
    Layer = 1;
    currPreset = preset;
    ListPresets(0);
    sgLayers->Model().SetPreset(preset);
    if (preset->numLayers() + 1 > GeneratorGridModel::kMaxColumns)
        ShowMessage("Too many layers in preset. Cannot show all of them.");
    sgLayers->FitColumns(3);
    updating = true;
    const int layers = preset->numLayers();
    // With Layer at 1, a preset of three layers opens on column 2, its first layer after the
    // global one; a preset with the global layer alone opens on column 1.
    const int column = Layer < layers ? Layer + 1 : (layers > 1 ? 2 : 1);
    sgLayers->SelectCell(1, column);
    updating = false;
    sgLayersClick(column);
    sgLayers->scrollToTop();
}

void TLayersForm2::sgLayersClick(int column) {
    if (updating || !currPreset || column < 1) return;
    Layer = column - 1;
    // Cleared first, so the global column ends with no instrument selected. With three layers,
    // columns 2 and 3 select Layers[1].Inst and Layers[2].Inst.
    Selection().SelectedInstrument = nullptr;
    const int layers = currPreset->numLayers();
    if (layers > 1 && Layer >= 1 && Layer <= layers - 1)
        Selection().SelectedInstrument = currPreset->Layers[size_t(Layer)].Inst;
    hooks.SplitsUpdate();
}

void TLayersForm2::sgLayersSelectLayerColumn(int LayerNr) {
    if (LayerNr + 1 >= sgLayers->Model().columnCount()) return;
    sgLayers->SelectCell(std::max(sgLayers->currentIndex().row(), 1), LayerNr + 1);
}

void TLayersForm2::ClearList() {
    lbPresets->clear();
    rows_.clear();
    // Forgetting the bank makes the next ListPresets fill the list again, even for the same bank.
    currSf2 = nullptr;
}

void TLayersForm2::ListPresets(int track) {
    RPresetData* preset = Selection().SelectedPreset;
    if (updating || !preset) return;
    if (track < 1) track = hooks.FocusedTrack();
    if (track < 1 || track > Song().NumTracks) return ClearList();
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    if (ti.Progs.empty()) return ClearList();
    const TProgsRec& p = ti.Progs[ti.currProg < ti.Progs.size() ? ti.currProg : 0];
    if (!p.Sf2 || ti.MidiChnl < 0) return ClearList();
    // Rows are rebuilt only when the bank changes; otherwise just the current row moves to the
    // track's program.
    if (preset->Sf2 != currSf2) {
        lbPresets->clear();
        rows_ = preset->Sf2 ? LayersPresetRows(*preset->Sf2) : TPresetList{};
        for (const TPresetListItem& row : rows_)
            lbPresets->addItem(QString::fromStdString(row.Text));
        currSf2 = preset->Sf2;
    }
    const int row = FindLayersPresetRow(rows_, p.ArrBank, p.ArrPreset);
    lbPresets->setCurrentRow(row);
    if (row >= 0) lbPresets->scrollToItem(lbPresets->item(row));
}

void TLayersForm2::lbPresetsClick() {
    if (rows_.empty()) return;
    if (lbPresets->currentRow() < 0) lbPresets->setCurrentRow(0);
    hooks.ArrHasChanged();
    const int track = hooks.FocusedTrack();
    if (track < 1 || track > Song().NumTracks || Song().TrackInfo[size_t(track)].Progs.empty())
        return;
    const RPresetData* chosen = rows_[size_t(lbPresets->currentRow())].Preset;
    // Keeps the list as it is if assigning the preset leads back into ListPresets.
    updating = true;
    hooks.AssignPreset(track, chosen->Bank, chosen->Preset);
    updating = false;
}

} // namespace tv
