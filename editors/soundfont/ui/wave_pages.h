// The editor pages with the wave editor docked on the "Sample" page: it answers the sample and
// split loads and the question before a save; the rest goes to the splits grid and the
// generator editor.
#pragma once
#include "editors/soundfont/ui/splits_pages.h"

namespace tv {

class TWaveEdit;

class WavePages : public SplitsPages {
public:
    WavePages(TIgenEditForm& generators, TSplitsForm& splits, TWaveEdit& wave)
        : SplitsPages(generators, splits), wave_(wave) {}

    void ShowSampleData(RSampleData* sd) override;
    void ShowSplitData(RInstData* inst, int zone) override;
    void SetSplitNr(int split) override;
    void HideSplitParameters() override;
    void CheckSaveState() override;

private:
    TWaveEdit& wave_;
};

} // namespace tv
