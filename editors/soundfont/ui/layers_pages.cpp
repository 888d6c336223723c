/*
 * Hands a layers refill on to the layers form, and region clearing to the preset keyboard once
 * there is one.
 */
#include "editors/soundfont/ui/layers_pages.h"

#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/layers_form.h"

namespace tv {

void LayersPages::LayersUpdate(int layer) {
    layers_.LayersUpdate(layer);
}

void LayersPages::ClearDrawnRegion() {
    if (keyboard_) keyboard_->DrawRegion(0, 0, 0);
}

} // namespace tv
