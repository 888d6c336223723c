// What the tree, Undo, Delete and Rename ask of the editor's pages that show a sample, a zone or
// a layer (wave editor, generator editor, splits and layers grids, the preset keyboard). Every
// call does nothing until the page that answers it is docked.
#pragma once

namespace tv {

class TSf2Riff;
struct RSampleData;
struct RInstData;

struct SfEditorPages {
    virtual ~SfEditorPages() = default;
    // Wave editor.
    virtual void ShowSampleData(RSampleData*) {}
    virtual void ShowSplitData(RInstData*, int /*zone*/) {}
    virtual void SetSplitNr(int) {}
    virtual void HideSplitParameters() {}
    // Asks to apply the wave editor's pending edits (before a save).
    virtual void CheckSaveState() {}
    // Generator editor.
    virtual void SetGeneratorBank(TSf2Riff*) {}
    virtual bool ShowWaveEditorTicked() const { return false; }
    virtual void UntickShowWaveEditor() {}
    virtual void ShowWaveDataPage() {}
    virtual void RefreshGenerators() {}
    // Splits and layers grids, preset keyboard.
    virtual void SplitsUpdate() {}
    virtual void SelectSplit(int) {}
    virtual void LayersUpdate(int /*layer, -1: keep*/) {}
    virtual void ClearDrawnRegion() {}
};

} // namespace tv
