// The preset volume panel's binding to the editor window: the current preset, the status bar,
// the write through the bank gate and the layers grid's refresh.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/preset_volume_panel.h"

#include <QLabel>
#include <QTabWidget>

namespace tv {

void TBrelundForm::DockPresetVolume() {
    TfPresetVolume& panel = *PresetVolumePanel;
    panel.CurrentPreset = [this]() -> RPresetData* {
        TSoundFontData* slot = GetCurrSf2(nullptr);
        return slot && slot->Sf2File && !browserActive_ ? Selection().SelectedPreset : nullptr;
    };
    panel.ShowStatus = [this](const std::string& text) {
        if (QLabel* status = StatusPanel(0)) status->setText(QString::fromStdString(text));
    };
    panel.ApplyVolume = [this](RPresetData& preset) {
        TSoundFontData* slot = GetCurrSf2(nullptr);
        if (!slot || !slot->Sf2File) return false;
        bool applied = false;
        WriteBank([&] {
            applied = ApplyPresetVolumes(*slot->Sf2File, false, preset.Bank, preset.Preset);
        });
        if (!applied) return false;
        slot->Sf2File->FChanged = true;
        Sf2HasChanged(slot);
        return true;
    };
    panel.RefreshLayers = [this] {
        if (pgSf2Data->tabText(pgSf2Data->currentIndex()) == "Preset") Pages->LayersUpdate(-1);
    };
}

} // namespace tv
