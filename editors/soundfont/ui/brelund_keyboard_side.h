// What the editor's two keyboards ask of the editor: its current preset and instrument, the
// middle-C naming and whether the editor shows. Until the layers and splits grids exist every
// layer and split plays, through the global zone.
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
    int SelectedLayer() override { return 0; }
    bool PlayAllLayers() override { return true; }
    bool PlayUsingGlobalLayer() override { return true; }
    int SelectedSplit() override { return 0; }
    bool PlayAllSplits() override { return true; }
    bool PlayUsingGlobalSplit() override { return true; }
    bool SelectSplitFromKeyboard() override { return false; }
    void SelectSplit(int) override {}
    void ShowKeyInfo(const std::string&, bool) override {}
    bool MiddleC3() override;

private:
    TBrelundForm& editor_;
};

} // namespace tv
