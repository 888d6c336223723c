/*
 * Answers the keyboards' questions from the editor's live state. The preset and instrument come
 * from the shared Selection(), while the layer, the split and the play switches are read from
 * LayersForm and SplitsForm at each call, so nothing is cached here. Either grid may be absent:
 * the number is then 0, the play switches read as on, and requests to a grid are dropped.
 */
#include "editors/soundfont/ui/brelund_keyboard_side.h"

#include "banks/selection.h"
#include "banks/sf2_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/layers_form.h"
#include "editors/soundfont/ui/splits_form.h"

#include <QCheckBox>
#include <QLabel>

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

int BrelundKeyboardSide::SelectedLayer() {
    // A selection left from a bigger preset plays all layers rather than a missing one.
    const RPresetData* preset = Selection().SelectedPreset;
    const int layer = editor_.LayersForm ? editor_.LayersForm->Xlayer : 0;
    // With Xlayer at 5 and a preset of 3 layers the answer is 0; with Xlayer at 2 it is 2. Without
    // a preset it is 0 as well.
    return preset && layer < preset->numLayers() ? layer : 0;
}

bool BrelundKeyboardSide::PlayAllLayers() {
    return !editor_.LayersForm || editor_.LayersForm->cbPlayAllLayers->isChecked();
}

bool BrelundKeyboardSide::PlayUsingGlobalLayer() {
    return !editor_.LayersForm || editor_.LayersForm->cbPlayGlobal->isChecked();
}

int BrelundKeyboardSide::SelectedSplit() {
    return editor_.SplitsForm ? editor_.SplitsForm->Xsplit : 0;
}

bool BrelundKeyboardSide::PlayAllSplits() {
    return !editor_.SplitsForm || editor_.SplitsForm->cbPlayAllSplits->isChecked();
}

bool BrelundKeyboardSide::PlayUsingGlobalSplit() {
    return !editor_.SplitsForm || editor_.SplitsForm->cbPlayGlobal->isChecked();
}

bool BrelundKeyboardSide::SelectSplitFromKeyboard() {
    // Unlike the play switches this one is off without a grid, since there is no split selection
    // for a key to move.
    return editor_.SplitsForm && editor_.SplitsForm->cbKeyboardSelect->isChecked();
}

void BrelundKeyboardSide::SelectSplit(int split) {
    if (editor_.SplitsForm) editor_.SplitsForm->SelectSplit(split);
}

void BrelundKeyboardSide::ShowKeyInfo(const std::string& text, bool layers) {
    QLabel* panel = layers ? (editor_.LayersForm ? editor_.LayersForm->stKeyInfo : nullptr)
                           : (editor_.SplitsForm ? editor_.SplitsForm->stKeyInfo : nullptr);
    if (panel) panel->setText(QString::fromStdString(text));
}

bool BrelundKeyboardSide::MiddleC3() {
    return editor_.MiddleCIsC3();
}

} // namespace tv
