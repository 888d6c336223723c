// TLayersForm2: the "Preset data" page. A read-only grid of the layers of the selected preset
// (Selection().SelectedPreset) with their generator values, beside the list of the presets of
// the same bank from which another preset can be picked for the focused track. A click on a
// layer shows its instrument on the "Instruments" page.
#pragma once
#include "banks/sf2_riff.h"
#include "banks/ui/generator_grid_view.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QSplitter;

namespace tv {

struct LayersHooks {
    std::function<int()> FocusedTrack = [] { return 0; };
    std::function<void()> ArrHasChanged = [] {};
    // Gives the track's current program bank:preset (asking about overrides), then switches a
    // running render's channel.
    std::function<void(int track, int bank, int preset)> AssignPreset = [](int, int, int) {};
    // The "Instruments" page shows the selected instrument.
    std::function<void()> SplitsUpdate = [] {};
};

class TLayersForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TLayersForm2(QWidget* parent = nullptr);

    // Rebuilds the grid for the selected preset (nothing when it is the same as last time).
    void LayersUpdate();
    // Fills the preset list for a track (the focused track when track < 1).
    void ListPresets(int track);
    // Selects layer LayerNr's column (0 = global).
    void sgLayersSelectLayerColumn(int LayerNr);
    // Forgets the preset shown, so the next LayersUpdate rebuilds.
    void Forget() { currPreset = nullptr; }

    QListWidget* lbPresets = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* Label1 = nullptr;
    GeneratorGridView* sgLayers = nullptr;
    RPresetData* currPreset = nullptr;
    bool updating = false;
    int Layer = 1;
    TSf2Riff* currSf2 = nullptr;
    LayersHooks hooks;

private:
    void sgLayersClick(int column);
    void lbPresetsClick();
    void ClearList();

    TPresetList rows_;
};

} // namespace tv
