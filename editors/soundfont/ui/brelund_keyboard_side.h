// What the editor's two keyboards ask of the editor: its current preset and instrument, the
// middle-C naming and whether the editor shows. The layers grid answers for the preset
// keyboard, the splits grid for the instrument keyboard.
#pragma once
#include "editors/soundfont/keyboard/keyboard_host.h"

namespace tv {

class TBrelundForm;

class BrelundKeyboardSide : public KeyboardEditorSide {
public:
    explicit BrelundKeyboardSide(TBrelundForm& editor) : editor_(editor) {}

    bool EditorVisible() override;
    RPresetData* CurrentPreset() override;
    RInstData* CurrentInstrument() override;
    int SelectedLayer() override;
    bool PlayAllLayers() override;
    bool PlayUsingGlobalLayer() override;
    int SelectedSplit() override;
    bool PlayAllSplits() override;
    bool PlayUsingGlobalSplit() override;
    bool SelectSplitFromKeyboard() override;
    void SelectSplit(int split) override;
    void ShowKeyInfo(const std::string& text, bool layers) override;
    bool MiddleC3() override;

private:
    TBrelundForm& editor_;
};

} // namespace tv
