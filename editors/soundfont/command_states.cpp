/*
 * Works out which editor and pop-up commands are allowed from facts passed in, and builds the slot
 * list's texts. The command flags start false and are switched on where the facts permit, and
 * nothing is kept between calls.
 */
#include "editors/soundfont/command_states.h"

#include "banks/sf2_riff.h"
#include "platform/file_util.h"
#include "platform/format.h"

namespace tv {

EditorCommandStates EnableItems(bool enabled, const SlotContent& slot,
                                std::optional<FocusedNode> focused) {
    EditorCommandStates s;
    s.CloseSf2 = enabled && slot.HoldsBank;
    s.NewItems = enabled;
    if (enabled && focused) {
        const TNodeType t = focused->Type;
        s.Copy = t != nSamples && t != nInstruments && t != nPresets && t != nNone;
        // Copy is set before this test, so it also works in the folder browser (index 4), where
        // the editing commands stay off.
        if (slot.Index < 4) {
            s.EditName = t == nSample || t == nInstrument || t == nPreset;
            s.NewSplits = t == nInstrument || t == nSplit;
            s.NewLayer = t == nPreset || t == nLayer;
            // Split or layer 0 cannot be deleted, nor can a node still at the default -1.
            s.Delete = t == nSample || t == nInstrument || t == nPreset ||
                       ((t == nSplit || t == nLayer) && focused->SLIndex > 0);
            s.Save = slot.HoldsBank;
        }
    }
    if (enabled) {
        s.NavPresets = slot.HasPresets;
        s.NavInstruments = slot.HasInstruments;
        s.NavSamples = slot.HasSamples;
    }
    return s;
}

TreePopupCommandStates PopupStatesWithBank(const TreePopupFacts& f) {
    TreePopupCommandStates s;
    s.NewPresetAndInstrument = true;
    s.CheckLRLinks = f.HasSampleList;
    s.NewSplits =
        (f.Focused == nInstrument || f.Focused == nSplit) && f.HasInstruments && f.HasInstrument;
    // The global split is counted, so 3 means two others to put in order.
    s.ArrangeSplits = s.NewSplits && f.InstrumentSplits > 2;
    s.NewLayers = f.Focused == nPreset && f.UnderPresetsRoot && f.HasPresets;
    s.ChangeLayerInstrument = f.Focused == nLayer;
    s.RenameCaption = s.NewLayers ? "Edit name (and Bank:Preset)" : "Edit name";
    return s;
}

std::string SlotListText(int slot, const TSf2Riff* bank) {
    if (!bank) return Format("%d: empty", slot + 1);
    std::string name = ExtractFileName(bank->FileName);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    if (name.empty()) return "???";
    return Format("%d: ", slot + 1) + name + (bank->FChanged ? " [changed]" : "");
}

} // namespace tv
