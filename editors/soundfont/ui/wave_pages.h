// The editor pages with the wave editor docked on the "Sample" page: it answers the sample and
// split loads and the question before a save; the rest goes to the layers and splits grids and
// the generator editor.
#pragma once
#include "editors/soundfont/ui/layers_pages.h"

namespace tv {

class TWaveEdit;

class WavePages : public LayersPages {
public:
    WavePages(TIgenEditForm& generators, TSplitsForm& splits, TLayersForm& layers,
              TKeyboardForm*& keyboard, TWaveEdit& wave)
        : LayersPages(generators, splits, layers, keyboard), wave_(wave) {}

    void ShowSampleData(RSampleData* sd) override;
    void ShowSplitData(RInstData* inst, int zone) override;
    void SetSplitNr(int split) override;
    void HideSplitParameters() override;
    void CheckSaveState() override;

private:
    TWaveEdit& wave_;
};

} // namespace tv
