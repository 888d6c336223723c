// Where the sound assignment shows a track's preset in the program: the VU meters, the grid's
// preset button, the "Preset data" and "Instruments" pages and the GigaSampler dimensions.
#pragma once
#include "banks/assignment_host.h"

namespace tv {

class TMainForm;

class AppPresetDisplay : public PresetDisplayHost {
public:
    explicit AppPresetDisplay(TMainForm& main) : main_(main) {}
    void ShowVuPreset(int track) override;
    void LeaveInstrumentsTab() override;
    void SetPresetButtons(const std::string& caption) override;
    void KeyboardCaption(const std::string& caption) override;
    void ShowGigaDimensions(int track) override;
    RPresetData* LayersPreset() override;
    void ShowLayersPreset(RPresetData* preset, int layer) override;
    void RefreshLayers(int track) override;

private:
    TMainForm& main_;
};

} // namespace tv
