// The generator editor's applies, its immediate edits and the commit after them. Values are
// read from the controls first; only model writes run inside the bank-edit gate, which may run
// them on the live engine's thread.
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/undo_record.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/key_range_suggest.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/envelope_preview.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_form.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <optional>

namespace tv {
namespace {

using WaveEdit = TIgenEditForm::WaveEdit;

// Runs the edits in list order on one split; an edit without an amount deletes its generator. The
// |= does not short-circuit, so the remaining edits still run after the first one that reports a
// change.
bool ApplyWaveEdits(RInstData& inst, int split, const std::vector<WaveEdit>& edits) {
    bool changed = false;
    for (const WaveEdit& e : edits)
        changed |= e.Amount ? WriteGen(inst, split, e.Gen, int16_t(*e.Amount))
                            : DelIGENValue(&inst, split, e.Gen);
    return changed;
}

// The order in which ApplyEnvelope writes. Each number listed here needs a spin button in Spins,
// because the pointer is used without a test.
constexpr int kEnvelopeOrder[] = {33, 34, 35, 36, 38, 37, 39, 40, 25, 26, 27, 28, 30, 29, 7,
                                  11, 31, 32, 18, 19, 21, 22, 5,  10, 13, 24, 23, 6,  14};
// The two zeros at the end only pad the array to the type it shares with kModEnvelope. Copy and
// paste stop after 8 entries for this list, so the padding is not taken for generator 0.
constexpr std::array<int, 10> kVolEnvelope = {33, 34, 35, 36, 38, 37, 39, 40, 0, 0};
constexpr std::array<int, 10> kModEnvelope = {25, 26, 27, 28, 30, 29, 31, 32, 7, 11};

} // namespace

// Opens an apply: a false result means the caller must not write. The undo state is recorded here,
// before the model changes, and newValues is cleared so that it afterwards tells only what this
// apply changed. A refused undo leaves both flags as they were.
bool TIgenEditForm::StartApply() {
    RInstData* inst = CurrentInst();
    if (!inst || splitnr < 0 || splitnr >= inst->numSplits()) return false;
    if (!editor_.AddUndo(nullptr, TUndoActions::UndoEditSplit)) return false;
    AppliedNew = true;
    newValues = false;
    return true;
}

// Callers read results captured by reference straight after this call, so the closure has to be
// finished when it returns.
void TIgenEditForm::Write(const std::function<void()>& writes) {
    editor_.WriteBank(writes);
}

// Writes one generator of the current split but neither records undo nor commits; the caller puts
// it between StartApply and CommitSplitChanges.
void TIgenEditForm::WriteGen(int gen, int amount) {
    RInstData* inst = Selection().SelectedInstrument;
    const int split = splitnr;
    bool changed = false;
    // The tv:: prefix is needed to reach the free function, as the plain name finds this member
    // first.
    Write([&] { changed = tv::WriteGen(*inst, split, gen, int16_t(amount)); });
    newValues |= changed;
}

void TIgenEditForm::ApplyVolPan() {
    if (!StartApply()) return;
    // While the text field has the focus its content wins over the slider. Text 12.5 becomes
    // position 125, and unreadable text leaves the slider where it is.
    if (edVolume->hasFocus()) {
        double v = 0;
        if (ParseDecimal(edVolume->text().toStdString(), v))
            tbVolume->setValue(int(std::nearbyint(v * 10)));
    }
    const int volume = tbVolume->value(), pan = tbPan->value();
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    Write([&] {
        changed |= tv::WriteGen(*inst, splitnr, gen::initialAttenuation, int16_t(volume));
        changed |= tv::WriteGen(*inst, splitnr, gen::pan, int16_t(pan));
    });
    newValues |= changed;
    // The applied positions become the new baseline that VolumeMoved and PanMoved compare with.
    loadedVolume_ = volume;
    loadedPan_ = pan;
    btnApplyVolPan->setEnabled(false);
    if (newValues) CommitSplitChanges();
}

void TIgenEditForm::ApplyFilter() {
    if (!StartApply()) return;
    const double hz = eudFilterFreq->value();
    const int16_t fc = FilterAmountOfHz(hz);
    // A frequency out of range is replaced by the one that belongs to the amount about to be
    // stored. Updating keeps this correction from enabling the Apply button again.
    if (!(hz >= 20 && hz <= 20000)) {
        Updating = true;
        eudFilterFreq->setValue(FilterHzOfAmount(fc));
        Updating = false;
    }
    // Q is stored in tenths: 3.5 in the field becomes 35, and LoadGenerator divides by 10 on the
    // way back.
    const int q = int(std::nearbyint(eudFilterQ->value() * 10));
    std::vector<WaveEdit> edits;
    // Only a value that differs from its baseline becomes an edit, and the same expression moves
    // the baseline. With both unchanged the list stays empty and the gate is not entered.
    if (fc != loadedFc_) edits.push_back({gen::initialFilterFc, loadedFc_ = fc});
    if (q != loadedQ_) edits.push_back({gen::initialFilterQ, loadedQ_ = q});
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    if (!edits.empty()) Write([&] { changed = ApplyWaveEdits(*inst, splitnr, edits); });
    newValues |= changed;
    btnApplyFilter->setEnabled(false);
    if (newValues) CommitSplitChanges();
}

// Sends the amounts of all listed spin buttons, changed or not, and leaves it to WriteGen to
// report whether something differed. The commit runs in either case.
void TIgenEditForm::ApplyEnvelope() {
    if (!StartApply()) return;
    std::vector<WaveEdit> edits;
    for (int g : kEnvelopeOrder)
        edits.push_back({g, Spins[size_t(g)]->Amount()});
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    Write([&] { changed = ApplyWaveEdits(*inst, splitnr, edits); });
    newValues |= changed;
    CommitSplitChanges();
    btnApplyEnv->setEnabled(false);
}

void TIgenEditForm::ApplyDls() {
    if (!StartApply()) return;
    std::vector<WaveEdit> edits;
    for (int g : {gen::unused2, gen::unused3, gen::unused1})
        edits.push_back({g, Spins[size_t(g)]->Amount()});
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    Write([&] { changed = ApplyWaveEdits(*inst, splitnr, edits); });
    newValues |= changed;
    btnApplyDls->setEnabled(false);
    CommitSplitChanges();
}

// Compares the wave controls with their loaded baselines and returns only the differences. The
// baselines move along while collecting, so a second call finds nothing until the user edits
// again. Call it once per apply and only after StartApply has succeeded, or the differences are
// lost without having been written.
std::vector<TIgenEditForm::WaveEdit> TIgenEditForm::CollectWaveEdits() {
    std::vector<WaveEdit> edits;
    auto field = [&](int g) {
        const int v = WaveFields[size_t(g)]->value();
        if (v == loadedWave_[size_t(g)]) return;
        loadedWave_[size_t(g)] = v;
        edits.push_back({g, v});
    };
    for (int g : {0, 4, 1, 12, 51, 52, 58})
        field(g);
    // Both boxes share the one sampleModes amount, so a change of either rewrites it whole: loop
    // on gives 1, loop on with continue gives 1 + 2 = 3. The partial state means undefined, and
    // its empty amount makes ApplyWaveEdits delete the generator.
    if (cbLoop->checkState() != loadedLoop_ || cbContinue->isChecked() != loadedContinue_) {
        loadedLoop_ = cbLoop->checkState();
        loadedContinue_ = cbContinue->isChecked();
        if (loadedLoop_ == Qt::PartiallyChecked)
            edits.push_back({gen::sampleModes, std::nullopt});
        else
            edits.push_back({gen::sampleModes,
                             (loadedLoop_ == Qt::Checked ? 1 : 0) + (loadedContinue_ ? 2 : 0)});
    }
    for (int g : {2, 45, 3, 50})
        field(g);
    return edits;
}

void TIgenEditForm::ApplySample() {
    btnApplySample->setEnabled(false);
    if (!StartApply()) return;
    const std::vector<WaveEdit> edits = CollectWaveEdits();
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    Write([&] { changed = ApplyWaveEdits(*inst, splitnr, edits); });
    newValues |= changed;
    if (newSampleData != SampleData) {
        SampleData = newSampleData;
        newValues = true;
    }
    CommitSplitChanges();
}

void TIgenEditForm::ApplyToAllSamples() {
    btnApplySample->setEnabled(false);
    btnApplyAll->setEnabled(false);
    if (!StartApply()) return;
    const std::vector<WaveEdit> edits = CollectWaveEdits();
    RInstData* inst = Selection().SelectedInstrument;
    bool changed = false;
    Write([&] {
        // Starts at 1, so split 0 is left out. The edits hold only what was changed on the shown
        // split; other wave settings of the other splits stay as they are.
        for (int s = 1; s < inst->numSplits(); ++s)
            changed |= ApplyWaveEdits(*inst, s, edits);
    });
    newValues |= changed;
    CommitSplitChanges();
}

// Writes a key or velocity range to the current split and, if PartnerSplit finds another split
// above 0, the same range there, both in one pass through the gate. Without a loaded sample
// nothing happens.
void TIgenEditForm::ApplyRange(int gen, int lo, int hi) {
    RInstData* inst = CurrentInst();
    if (!inst || inst->numSplits() == 0 || !SampleData) return;
    if (!StartApply()) return;
    const int16_t amount = MakeRange(uint8_t(lo), uint8_t(hi));
    const int partner = PartnerSplit(*inst, SampleData);
    Write([&] {
        SetIGENValue(inst, splitnr, gen, amount);
        if (partner > 0 && partner != splitnr) SetIGENValue(inst, partner, gen, amount);
    });
    if (gen == gen::keyRange) DrawRegion(lo, hi);
    CommitSplitChanges();
    if (gen == gen::keyRange) RefreshKeyNames();
}

void TIgenEditForm::ApplyKeyRange() {
    ApplyRange(gen::keyRange, spedKeyLo->value(), spedKeyHi->value());
}

void TIgenEditForm::ApplyVelRange() {
    ApplyRange(gen::velRange, spedVelLo->value(), spedVelHi->value());
}

void TIgenEditForm::DrawRegion(int lo, int hi) {
    if (editor_.SplitsKeyboard && SampleData)
        editor_.SplitsKeyboard->DrawRegion(lo, hi, SampleData->OriginalKey);
}

// Fills in a suggested key range and applies it. A bound still at 0 or 127 counts as no
// suggestion: with 0 and 60 only the upper field changes.
void TIgenEditForm::SuggestClick() {
    if (!SampleData) return;
    int lo = 0, hi = 127;
    SuggestKeyRange(CurrentInst(), splitnr, SampleData, lo, hi);
    DrawRegion(lo, hi);
    // Held over both setValue calls, because each would otherwise apply a half-updated range
    // through its own handler. The single ApplyKeyRange below does the work once.
    Updating = true;
    if (lo > 0) spedKeyLo->setValue(lo);
    if (hi < 127) spedKeyHi->setValue(hi);
    Updating = false;
    RefreshKeyNames();
    ApplyKeyRange();
}

void TIgenEditForm::ReassignClick() {
    RInstData* inst = CurrentInst();
    if (!inst || !links_.ChooseSample || splitnr < 1 || splitnr >= inst->numSplits()) return;
    // The form's own bank comes first; the instrument's bank stands in when none has been set.
    TSf2Riff* bank = CurrSf2File ? CurrSf2File : inst->Sf2;
    if (!bank) return;
    RSampleData* chosen = links_.ChooseSample(*bank, SampleData);
    if (!chosen) return;
    newSampleData = chosen;
    edSample->setText(QString::fromStdString(chosen->SName));
    if (chosen == SampleData) return;
    // The split's voices stop before their sample changes; the change leaves no undo state.
    editor_.SilenceNotes();
    const int split = splitnr;
    // The sample pointer and the sampleID index change in the same pass, so the zone does not name
    // one sample and point at another in between.
    Write([&] {
        RInstGenList& zone = inst->SplitIGENs[size_t(split)];
        zone.Sample = chosen;
        SetIgen(zone, gen::sampleID, int16_t(chosen->Indx));
        MarkChanged(*inst);
    });
    SampleData = chosen;
    SetLinkedSampleName();
    CommitSplitChanges();
    editor_.BuildInstNode();
}

void TIgenEditForm::ReassignLinkClick() {
    if (!SampleData || !SampleData->SampleLink || !links_.Relink) return;
    links_.Relink(SampleData);
    // Read again because the callback may have changed the link.
    SetLinkedSampleName();
}

// Takes the amounts from the spin buttons, so steps not yet applied are copied too. Loading
// another split does not clear the store, which lets an envelope be carried from split to split.
void TIgenEditForm::CopyEnvelope(bool vol) {
    const std::array<int, 10>& gens = vol ? kVolEnvelope : kModEnvelope;
    const size_t count = vol ? 8 : 10;
    for (size_t i = 0; i < count; ++i)
        envelopeStore_[vol ? 0 : 1][i] = Spins[size_t(gens[i])]->Amount();
    envelopeStored_[vol ? 0 : 1] = true;
    (vol ? btnPasteVol : btnPasteMod)->setEnabled(true);
}

// Put emits Stepped for each amount, which refreshes the preview and enables Apply. The model
// stays unchanged until ApplyEnvelope runs.
void TIgenEditForm::PasteEnvelope(bool vol) {
    if (!envelopeStored_[vol ? 0 : 1]) return;
    const std::array<int, 10>& gens = vol ? kVolEnvelope : kModEnvelope;
    const size_t count = vol ? 8 : 10;
    for (size_t i = 0; i < count; ++i)
        Spins[size_t(gens[i])]->Put(envelopeStore_[vol ? 0 : 1][i]);
}

// Ends an edit by marking the bank as changed and refreshing the views that show the split.
void TIgenEditForm::CommitSplitChanges() {
    RInstData* inst = CurrentInst();
    if (!inst) return;
    // Restores the flag that showEvent saved and cleared, so changes made before the form was
    // shown are not forgotten.
    if (!inst->IChanged && Ichanged) inst->IChanged = true;
    TSoundFontData* slot = nullptr;
    if (inst->IChanged) {
        slot = editor_.GetCurrSf2(nullptr);
        // A form without a bank adopts the one in the current slot; if there is none either, the
        // commit stops before any refresh.
        if (!CurrSf2File) {
            if (!slot || !slot->Sf2File) return;
            CurrSf2File = slot->Sf2File;
        }
        CurrSf2File->FChanged = true;
        // Keeps the index inside the list: 5 with four splits left becomes 3. It has to happen
        // before the callbacks below use it.
        if (inst->numSplits() > 0) splitnr = std::min(splitnr, inst->numSplits() - 1);
        if (links_.SplitsUpdate) links_.SplitsUpdate();
        if (splitnr > 0 && links_.ShowSplitData) links_.ShowSplitData(inst, splitnr);
    }
    editor_.PageControl1->update();
    // Also reached when nothing changed; slot is then null.
    editor_.Sf2HasChanged(slot);
}

} // namespace tv
