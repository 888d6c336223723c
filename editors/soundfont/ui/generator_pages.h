// The generator editor's answers to the tree: its SoundFont, the "Show wave editor" box, the
// wave-data page and the reload after Undo. Until the splits grid is docked, its refill and
// split selection are answered here too (the track bar's range, loading the split).
#pragma once
#include "editors/soundfont/ui/editor_pages.h"

namespace tv {

class TIgenEditForm;

class GeneratorPages : public SfEditorPages {
public:
    explicit GeneratorPages(TIgenEditForm& form) : form_(form) {}

    void SetGeneratorBank(TSf2Riff* bank) override;
    bool ShowWaveEditorTicked() const override;
    void UntickShowWaveEditor() override;
    void ShowWaveDataPage() override;
    void RefreshGenerators() override;
    void SplitsUpdate() override;
    void SelectSplit(int split) override;

private:
    TIgenEditForm& form_;
};

} // namespace tv
