#include "editors/soundfont/ui/brelund_keyboard_side.h"

#include "banks/selection.h"
#include "editors/soundfont/ui/brelund_form.h"

namespace tv {

bool BrelundKeyboardSide::EditorVisible() {
    return editor_.isVisible();
}

RPresetData* BrelundKeyboardSide::CurrentPreset() {
    return Selection().SelectedPreset;
}

RInstData* BrelundKeyboardSide::CurrentInstrument() {
    return Selection().SelectedInstrument;
}

bool BrelundKeyboardSide::MiddleC3() {
    return editor_.MiddleCIsC3();
}

} // namespace tv
