// The editor pages with the layers grid docked on the "Preset" page: it answers the refill of
// the layers and the clearing of the preset keyboard's region; the rest as before.
#pragma once
#include "editors/soundfont/ui/splits_pages.h"

namespace tv {

class TKeyboardForm;
class TLayersForm;

class LayersPages : public SplitsPages {
public:
    LayersPages(TIgenEditForm& generators, TSplitsForm& splits, TLayersForm& layers,
                TKeyboardForm*& keyboard)
        : SplitsPages(generators, splits), layers_(layers), keyboard_(keyboard) {}

    void LayersUpdate(int layer) override;
    void ClearDrawnRegion() override;

private:
    TLayersForm& layers_;
    TKeyboardForm*& keyboard_; // the preset page's keyboard, docked later than the pages
};

} // namespace tv
