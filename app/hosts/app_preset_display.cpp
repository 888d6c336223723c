/*
 * Shows a track's preset in whichever windows exist; a missing window is skipped, not created. The
 * Layers and GigaSampler views share the global Selection: the methods here store the preset there
 * before they refresh the view, and LayersPreset reads it back.
 */
#include "app/hosts/app_preset_display.h"

#include "app/main_window.h"
#include "app/synth_rack/synth_pages.h"
#include "app/windows/auxiliary_commands.h"
#include "banks/selection.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/use_giga_dims_dialog.h"
#include "core/song.h"
#include "player/ui/track_list.h"
#include "player/ui/vu_meters_form.h"

#include <QTabWidget>
#include <QToolButton>

namespace tv {
namespace {

// Null for a track outside 1..NumTracks, one without programs or one played by a VST instrument. A
// current program beyond the list falls back to the first: with 3 entries, index 5 reads entry 0.
RPresetData* CurrentPreset(int track) {
    if (track < 1 || track > Song().NumTracks) return nullptr;
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    if (ti.Progs.empty() || ti.VSTInstrument) return nullptr;
    return ti.Progs[ti.currProg < ti.Progs.size() ? ti.currProg : 0].PPreset;
}

} // namespace

void AppPresetDisplay::ShowVuPreset(int track) {
    if (TfVUMeters* meters = main_.Windows.Get<TfVUMeters>()) meters->ShowPreset(track);
}

void AppPresetDisplay::KeyboardCaption(const std::string& caption) {
    QWidget* keys = KeyboardWindowIfAny();
    // Only a free-standing keyboard has a title bar to write to; a docked one is skipped.
    if (keys && keys->isWindow()) keys->setWindowTitle(QString::fromStdString(caption));
}

void AppPresetDisplay::LeaveInstrumentsTab() {
    QTabWidget* pages = SynthPageControlOf(main_);
    if (pages && pages->currentIndex() == kInstrumentsPage) pages->setCurrentIndex(kPresetDataPage);
}

void AppPresetDisplay::SetPresetButtons(const std::string& caption) {
    if (QToolButton* b = main_.TrackInfoGrid->HeaderButton("btnSelPreset"))
        b->setText(QString::fromStdString(caption));
}

void AppPresetDisplay::ShowGigaDimensions(int track) {
    TfUseGigaDims* dialog = main_.Windows.Get<TfUseGigaDims>();
    RPresetData* preset = CurrentPreset(track);
    // Checked before the selection changes, so a failed call leaves it as it was.
    if (!dialog || !preset) return;
    Selection().SelectedPreset = preset;
    dialog->ListItems(false);
}

RPresetData* AppPresetDisplay::LayersPreset() {
    return Selection().SelectedPreset;
}

void AppPresetDisplay::ShowLayersPreset(RPresetData* preset, int layer) {
    // The selection is updated even when there is no Layers window to refresh.
    Selection().SelectedPreset = preset;
    Selection().SelectedInstrument = nullptr;
    TLayersForm2* layers = main_.Windows.Get<TLayersForm2>();
    if (!layers) return;
    layers->LayersUpdate();
    // Without a preset there is no layer column to select.
    if (preset) layers->sgLayersSelectLayerColumn(layer);
}

void AppPresetDisplay::RefreshLayers(int track) {
    // The Layers view follows the focused track only.
    if (track != main_.GetFocusedTrack()) return;
    RPresetData* preset = CurrentPreset(track);
    // Compared before the preset is overwritten: the chosen instrument survives a refresh of the
    // same preset and is cleared for another.
    if (preset != Selection().SelectedPreset) Selection().SelectedInstrument = nullptr;
    Selection().SelectedPreset = preset;
    if (TLayersForm2* layers = main_.Windows.Get<TLayersForm2>()) layers->LayersUpdate();
}

} // namespace tv
