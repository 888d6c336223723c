/*
 * Imports WAV files as samples and, on request, adds splits for them to one instrument and a
 * preset that plays it. The instrument is settled first, the files follow, and the preset comes
 * last, when at least one sample exists. Bank changes run through the caller's steps, each kind
 * after its undo state was accepted. The states pushed before the import are counted, so a run
 * that gets no instrument or no sample can take them back.
 */
#include "editors/soundfont/add_samples.h"

#include "banks/bank_edits.h"
#include "banks/preset_queries.h"
#include "banks/selection.h"
#include "banks/undo_states.h"
#include "banks/wav_import.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

std::string Format(const char* pattern, const std::string& name) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The existing instrument of the name the user agrees to add splits to, or null.
RInstData* ChooseExisting(TSf2Riff& bank, const std::string& name) {
    // Names need not be unique: after a "No" the search goes on, and the question comes again for
    // the next instrument of that name. Null tells the caller to create a new one.
    for (const auto& inst : bank.AllInsts) {
        if (!inst || !SameText(inst->IName, name)) continue;
        if (MessageDlg(Format("The instrument %s exists. Create a new split?", name),
                       DlgType::Confirmation, mbYes | mbNo) == mrYes)
            return inst.get();
    }
    return nullptr;
}

bool PresetNamed(const TSf2Riff& bank, const std::string& name) {
    for (const auto& p : bank.AllPresets)
        if (p && SameText(p->PresetName, name)) return true;
    return false;
}

} // namespace

// The lambdas hold the bank by reference, so it must outlive the returned steps.
BankEditSteps BankEditSteps::Direct(TSf2Riff& bank) {
    BankEditSteps s;
    s.AddUndo = [&bank](TUndoActions kind) { return SaveUndoState(bank, kind); };
    s.RestoreUndo = [&bank] { RestoreUndoState(bank); };
    s.Write = [](const std::function<void()>& write) { write(); };
    s.InstrumentChosen = [](RInstData* inst) { Selection().SelectedInstrument = inst; };
    return s;
}

AddSamplesResult AddSamples(TSf2Riff& bank, const AddSamplesChoice& choice, BankEditSteps steps) {
    AddSamplesResult r;
    int pushed = 0;
    // Counts just the accepted states, so that undoAll restores those of this run and leaves older
    // entries of the undo list alone.
    auto push = [&](TUndoActions kind) {
        if (!steps.AddUndo(kind)) return false;
        ++pushed;
        return true;
    };
    auto undoAll = [&] {
        for (; pushed > 0; --pushed)
            steps.RestoreUndo();
    };
    if (!push(TUndoActions::UndoNewSamples)) return r;
    bool existing = false;
    if (choice.NewInstrument) {
        r.Instrument = ChooseExisting(bank, choice.InstrumentName);
        existing = r.Instrument != nullptr;
        if (!existing) {
            // The comma runs undoAll before the result is returned.
            if (!push(TUndoActions::UndoNewInstr)) return undoAll(), r;
            steps.Write(
                [&] { r.Instrument = CreateInstrument(bank, choice.InstrumentName, false); });
        }
        if (r.Instrument) steps.InstrumentChosen(r.Instrument);
        // This state is taken once the instrument exists and before its first split is added.
        if (!r.Instrument || !push(TUndoActions::UndoEditInstr)) {
            r.Instrument = nullptr;
            return undoAll(), r;
        }
    }
    for (const std::string& file : choice.Files) {
        RSampleData *left = nullptr, *right = nullptr;
        int made = 0;
        steps.Write([&] { made = ImportWavSample(bank, choice.Folder + file, left, right); });
        // A file that can't be imported is skipped and the rest go on.
        if (made <= 0 || !left) continue;
        r.Total += made;
        if (!r.First) r.First = left;
        if (!r.Instrument) continue;
        steps.Write([&] {
            CreateNewSplit(r.Instrument, left);
            if (made == 2 && right) CreateNewSplit(r.Instrument, right);
        });
    }
    // The unwinding also takes back an instrument created above, so its pointer must not be handed
    // out.
    if (r.Total == 0) {
        undoAll();
        r.Instrument = nullptr;
        return r;
    }
    if (!choice.NewInstrument || !choice.NewPreset || !r.Instrument) return r;
    // A reused instrument gets no second preset of the same name; a newly created one gets its
    // preset even when the name is taken.
    if (existing && PresetNamed(bank, choice.PresetName)) return r;
    uint16_t bankNumber = 0, program = 0;
    if (!GetFreeBankPreset(bank, bankNumber, program)) {
        MessageDlg("No empty slot found!", DlgType::Error, mbOK);
        return r;
    }
    // AddUndo is called directly, not through push: the samples and splits are kept when this
    // state is refused.
    if (!steps.AddUndo(TUndoActions::UndoNewPreset)) return r;
    steps.Write([&] {
        r.Preset = AddNewPreset(bank, choice.PresetName, bankNumber, program);
        if (r.Preset) AddLayer(r.Preset, r.Instrument);
    });
    return r;
}

} // namespace tv
