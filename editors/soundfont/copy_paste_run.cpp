/*
 * Carries out a paste, item by item, into the target bank. For each item the source bank is found
 * among the open ones or read from its file, ResolveCopyItem finds the objects in it, and
 * ItemPaste copies them by kind. Changes to the target go through the caller's write function,
 * while questions and error boxes are shown outside it. An item that fails is passed over and the
 * rest still run.
 */
#include "editors/soundfont/copy_paste_run.h"

#include "banks/bank_edits.h"
#include "banks/preset_queries.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/sample_copy.h"
#include "platform/ui_host.h"

#include <filesystem>
#include <memory>

namespace tv {
namespace {

// Made afresh for each item; it holds references only, so it must not outlive the source bank or
// the outcome.
struct ItemPaste {
    TSf2Riff& Target;
    TSf2Riff& Source;
    const PasteTarget& Focus;
    const BankWrite& Write;
    PasteOutcome& Outcome;

    bool Sample(const CopySource& from) {
        int added = 0;
        // The result comes back through a captured local that is read right after, so Write must
        // run the function before it returns. The other pastes rely on this too.
        Write([&] { added = CopySamplesFromFile(Target, Source, true, nullptr, {from.Sample}); });
        return added > 0;
    }

    bool Instrument(const CopySource& from) {
        RInstData* made = nullptr;
        Write([&] {
            bool reused = false;
            made = PasteInstrument(Target, from.Instrument, false, reused);
        });
        // Set only on success, so a later failure does not wipe the last instrument made.
        if (made) Outcome.Instrument = made;
        return made != nullptr;
    }

    // The preset's bank:program in the target, asking for the next free one when it is taken;
    // false when the user cancels or no slot is free.
    static bool FreeNumber(TSf2Riff& target, uint16_t& bank, uint16_t& program) {
        // bank and program go in and out: a free number stays as it is, a taken one is replaced
        // after a Yes.
        if (!target.PresetExists(bank, program)) return true;
        MessageRequest ask;
        ask.caption = "Bank:Preset already exists.";
        ask.text = "Pick next free slot?";
        ask.type = DlgType::Warning;
        ask.buttons = mbYes | mbCancel;
        if (Ui().ShowMessage(ask) != mrYes) return false;
        if (GetFreeBankPreset(target, bank, program)) return true;
        MessageDlg("No empty slot found!", DlgType::Error, mbOK);
        return false;
    }

    bool Preset(const CopySource& from) {
        RPresetData* source = from.Preset;
        // Layer 0 is copied without a test below, so the source needs at least one.
        if (source->numLayers() < 1) return false;
        RPresetData* read = nullptr;
        // The preset read by its number must be the very object the item was resolved to, or the
        // paste is refused.
        if (!Source.GetRPresetData(source->Bank, source->Preset, false, false, read) ||
            read != source) {
            MessageDlg("Paste: Invalid Preset source!", DlgType::Error, mbOK);
            return false;
        }
        // Copies, so that picking a free slot does not renumber the source preset.
        uint16_t bank = source->Bank, program = source->Preset;
        // Asked before the write begins, so a cancel leaves the target untouched.
        if (!FreeNumber(Target, bank, program)) return false;
        RPresetData* made = nullptr;
        Write([&] {
            made = AddNewPreset(Target, source->PresetName, bank, program);
            if (!made) return;
            // Layer 0 goes onto the new preset's own layer 0; only the later ones need AddLayer.
            PasteLayerData(source, made, 0, 0);
            for (int layer = 1; layer < source->numLayers(); ++layer) {
                RInstData* inst = source->Layers[size_t(layer)].Inst;
                if (!inst) continue;
                bool reused = false;
                RInstData* plays = PasteInstrument(Target, inst, true, reused);
                const int added = plays ? AddLayer(made, plays) : 0;
                // Skipped layers shift the numbers, so the data goes to the number AddLayer gave:
                // if source layer 1 has no instrument, layer 2 may land on 1.
                if (added > 0) PasteLayerData(source, made, layer, added);
            }
        });
        if (!made) return false;
        Outcome.PresetBank = bank;
        Outcome.PresetProgram = program;
        Outcome.Preset = PresetByNumber(Target, bank, program);
        return true;
    }

    bool Split(const CopySource& from) {
        // Split 0 is refused, as is a paste without a focused instrument.
        if (!Focus.Instrument || from.Number == 0) return false;
        RSampleData* sample = nullptr;
        Write([&] { sample = PasteSplit(from.Instrument, Focus.Instrument, from.Number, true); });
        if (!sample) MessageDlg("Could not find sample to paste!", DlgType::Error, mbOK);
        return sample != nullptr;
    }

    bool Layer(const CopySource& from) {
        if (!from.Preset || !from.Instrument || !Focus.Preset) return false;
        int added = 0;
        Write([&] {
            bool reused = false;
            RInstData* copy = PasteInstrument(Target, from.Instrument, false, reused);
            added = copy ? AddLayer(Focus.Preset, copy) : 0;
            // The source layer keeps its old number and the copy takes the new one; 0 means no
            // layer was added.
            if (added > 0) PasteLayerData(from.Preset, Focus.Preset, from.Number, added);
        });
        return added > 0;
    }

    // ResolveCopyItem has already filled in the member each kind needs, which is why Sample and
    // Instrument use theirs without a null test.
    bool Run(const CopyItem& item, const CopySource& from) {
        switch (item.Kind) {
        case nSample:
            return Sample(from);
        case nInstrument:
            return Instrument(from);
        case nPreset:
            return Preset(from);
        case nSplit:
            return Split(from);
        case nLayer:
            return Layer(from);
        default:
            return false;
        }
    }
};

} // namespace

PasteOutcome PasteCopyItems(CopyList& items, const PasteTarget& target,
                            const OpenBankLookup& openBank, const BankWrite& write) {
    PasteOutcome outcome;
    if (!target.Bank) {
        // The list is emptied even when there is no target bank, so a further paste needs a new
        // copy.
        items.clear();
        return outcome;
    }
    for (const CopyItem& item : items) {
        if (item.Kind == nNone) continue;
        std::error_code error;
        TSf2Riff* source = openBank ? openBank(item.Path) : nullptr;
        // A bank no slot shows is read for this item only.
        std::unique_ptr<TSf2Riff> temporary;
        if (!source) {
            // The error-code form makes a missing file skip the item instead of throwing.
            if (!std::filesystem::is_regular_file(item.Path, error)) continue;
            // Lives until the end of this pass, and the pointers in from die with it, so the paste
            // has to finish within the pass. Two items from the same closed file read it twice.
            temporary = TSf2Riff::Create(item.Path, false, false);
            if (!temporary || temporary->FileType == ftype::Unreadable) continue;
            source = temporary.get();
        }
        const std::optional<CopySource> from = ResolveCopyItem(*source, item);
        if (!from) continue;
        ItemPaste paste{*target.Bank, *source, target, write, outcome};
        if (paste.Run(item, *from)) ++outcome.Pasted;
    }
    items.clear();
    return outcome;
}

} // namespace tv
