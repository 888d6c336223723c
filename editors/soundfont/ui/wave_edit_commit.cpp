// Writing the wave editor's work into the bank: typed grid values, the root-key and fine-tune
// spin buttons, the two update buttons, the undo of pending work and the question before a
// pending edit would be lost.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

namespace tv {

namespace {

// CheckSaveState asks this when btnSave is enabled, and the next one when just a wave edit is
// left.
constexpr const char* kHeaderQuestion =
    "You have made changes to some audio sample parameters, but not update the SoundFont yet. "
    "Update the SoundFont now [=Yes] or ignore?";
constexpr const char* kWaveQuestion =
    "You have made changes to the audio sample itself, but not update the SoundFont yet. Update "
    "the SoundFont now [=Yes] or ignore?";

} // namespace

// The slot must hold a bank; the callers check that before they come here.
void TWaveEdit::MarkChanged(TSoundFontData& slot) {
    slot.Sf2File->FChanged = true;
    editor_.Sf2HasChanged(&slot);
}

void TWaveEdit::CellChanged(int row, int column) {
    // SetCell raises filling_ while code writes a cell, so a value put there by the program is not
    // committed as if it had been typed. Column 0 holds the titles.
    if (filling_ || column != 1) return;
    CommitCell(row, sgSampleData->item(row, 1)->text());
}

// Row numbers follow the titles in BuildParameterPage: 1 is the loop, 3 the root key, 4 the
// correction. Each of these rows is written back from the working values, so refused text is
// replaced by the last good value.
void TWaveEdit::CommitCell(int row, const QString& typed) {
    const std::string text = typed.toStdString();
    if (!SampleData) return;
    bool taken = false;
    if (row == 4) {
        if (const std::optional<int> corr = CommitCorrection(text)) {
            SampleDataX.Correction = int8_t(*corr);
            // This writes the correction to the bank at once, unlike a typed root key, which stays
            // in the working header until btnSaveClick.
            FineTuneChanged();
            taken = true;
        } else {
            SetCell(4, QString::number(SampleDataX.Correction));
        }
    } else if (row == 3) {
        SampleDataX.OriginalKey = uint8_t(CommitRootKey(text, SampleDataX.OriginalKey));
        const int key = SampleDataX.OriginalKey;
        SetCell(3, QString::fromStdString(
                       RootKeyText(key, TunedFrequency(key, SampleDataX.Correction), MiddleC3())));
        taken = true;
    } else if (row == 1) {
        // The loop is checked against the working length, which a pending edit may have made
        // different from the stored one.
        if (const std::optional<LoopPoints> loop = CommitLoop(text, SampleDataX.NumSamples)) {
            LoopStart = loop->Start;
            LoopEnd = loop->End;
            taken = true;
        }
        SetCell(1, QString::fromStdString(LoopText(LoopStart, LoopEnd)));
        if (taken && links_.ShowView) links_.ShowView(State());
        Repaint();
    }
    // Refused input leaves the buttons as they were, so it does not count as pending work.
    if (!taken) return;
    btnSave->setEnabled(true);
    btnUndo->setEnabled(true);
}

// Takes loop points as given, without the CommitLoop check, and sends no ShowView, unlike a loop
// typed into the grid.
void TWaveEdit::LoopPointsEdited(int64_t start, int64_t end) {
    if (!SampleData) return;
    LoopStart = start;
    LoopEnd = end;
    SetCell(1, QString::fromStdString(LoopText(LoopStart, LoopEnd)));
    btnSave->setEnabled(true);
    btnUndo->setEnabled(true);
    UpdateTrimButton();
}

void TWaveEdit::SpinRootKey(bool up) {
    if (!SampleData || SampleDataX.NumSamples == 0) return;
    // A reference, so the steps below change the working header itself. The key stops at 0 and
    // 127, but RootKeyChanged still runs at either end.
    uint8_t& key = SampleDataX.OriginalKey;
    if (up && key < 127) ++key;
    if (!up && key > 0) --key;
    RootKeyChanged();
}

// Writes the working key straight into the sample's record and its linked partner, then brings the
// grid, the pitch panel and the spectrum into line. It does not wait for btnSave.
void TWaveEdit::RootKeyChanged() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    const uint8_t key = SampleDataX.OriginalKey;
    RSampleData* partner = SampleDataX.SampleLink;
    const size_t index = SampleDataX.Index;
    editor_.WriteBank([&] {
        if (partner) partner->OriginalKey = key;
        // The record is found by its index in the bank; an index past the end is skipped.
        if (index < bank.AllSamples.size()) bank.AllSamples[index]->OriginalKey = key;
    });
    MarkChanged(*slot);
    SetCell(3, QString::fromStdString(
                   RootKeyText(key, TunedFrequency(key, SampleDataX.Correction), MiddleC3())));
    spedNewRoot->setValue(key);
    if (links_.RepaintSpectrum) links_.RepaintSpectrum();
}

void TWaveEdit::SpinFineTune(bool up) {
    if (!SampleData) return;
    // The limits are those of int8_t, so a step at 127 or -128 cannot wrap round to the other end.
    int8_t& corr = SampleDataX.Correction;
    if (up && corr < 127) ++corr;
    if (!up && corr > -128) --corr;
    FineTuneChanged();
}

// Shared by the spin buttons and the typed correction. Just the sample's own record is written
// here; the partner gets the correction in btnSaveClick.
void TWaveEdit::FineTuneChanged() {
    SetCell(4, QString::number(SampleDataX.Correction));
    const QString hint =
        QString::asprintf("%f Hz", TunedFrequency(SampleDataX.OriginalKey, SampleDataX.Correction));
    for (QToolButton* b : {spbtnRootKeyUp, spbtnRootKeyDown, spbtnFineTuneUp, spbtnFineTuneDown})
        b->setToolTip(hint);
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    // Without a bank the cell and the hints are already up to date, and there is nothing to write.
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    const size_t index = SampleDataX.Index;
    const int8_t corr = SampleDataX.Correction;
    editor_.WriteBank([&] {
        if (index < bank.AllSamples.size()) bank.AllSamples[index]->Correction = corr;
    });
    MarkChanged(*slot);
    if (links_.RepaintSpectrum) links_.RepaintSpectrum();
}

void TWaveEdit::btnSaveClick() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    // The undo state is of the sample on show.
    Selection().SelectedSample = SampleData;
    // The undo state is taken before any field is written, so it holds the old values. If it
    // cannot be made, nothing is changed.
    if (!editor_.AddUndo(slot, TUndoActions::UndoEditSample)) return;
    if (!SampleData) {
        MessageDlg(Format("No sample data found for sample # %d!", int(SampleDataX.Index)),
                   DlgType::Error, mbOK);
        return;
    }
    RSampleData* sd = SampleData;
    if (IsRomSample(sd->SampleType)) return;
    // Negative points are raised to 0 because the casts below would turn -1 into 4294967295.
    LoopStart = std::max<int64_t>(LoopStart, 0);
    LoopEnd = std::max<int64_t>(LoopEnd, 0);
    RSampleData* partner = SampleDataLink;
    const bool linkLoops = cbUpdateLinkLoop->isChecked();
    editor_.WriteBank([&] {
        sd->Startloop = uint32_t(LoopStart);
        sd->Endloop = uint32_t(LoopEnd);
        sd->NumSamples = SampleDataX.NumSamples;
        sd->Correction = SampleDataX.Correction;
        sd->OriginalKey = SampleDataX.OriginalKey;
        sd->SampleType = SampleDataX.SampleType;
        sd->SampleLink = SampleDataX.SampleLink;
        sd->Changed = true;
        // Leaves the lambda alone; the rest of btnSaveClick still runs for a sample without a
        // partner.
        if (!partner) return;
        if (linkLoops) {
            partner->Startloop = sd->Startloop;
            partner->Endloop = sd->Endloop;
        }
        // Length, type and link come from the partner's own working header, while key and
        // correction are copied from the main sample so that the pair stays in tune.
        partner->NumSamples = SampleDataLinkX.NumSamples;
        partner->SampleType = SampleDataLinkX.SampleType;
        partner->SampleLink = SampleDataLinkX.SampleLink;
        partner->OriginalKey = sd->OriginalKey;
        partner->Correction = sd->Correction;
        partner->Changed = true;
    });
    if (editor_.SplitsKeyboard) editor_.SplitsKeyboard->DrawRegion(0, 0, sd->OriginalKey);
    // While editing, the loop lives in LoopStart and LoopEnd, so the working header catches up
    // here.
    SampleDataX.Startloop = uint32_t(LoopStart);
    SampleDataX.Endloop = uint32_t(LoopEnd);
    MarkChanged(*slot);
    btnSave->setEnabled(false);
    btnUndo->setEnabled(false);
}

// Takes over both waves as pending work without touching the bank. An empty WaveCopy means that no
// wave edit is waiting, which is why the update button follows it.
void TWaveEdit::SetWorkingWaves(TWaveArr wave, TWaveArr partnerWave) {
    WaveCopy = std::move(wave);
    WaveCopyLink = std::move(partnerWave);
    // Trims and silence edits change the working length.
    ShowLength();
    btnSaveNewWave->setEnabled(!WaveCopy.empty());
    btnUndo->setEnabled(true);
    if (links_.ShowView) links_.ShowView(State());
}

void TWaveEdit::btnSaveNewWaveClick() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (WaveCopy.empty() || !SampleData || IsRomSample(SampleData->SampleType) || !slot ||
        !slot->Sf2File)
        return;
    RSampleData* sd = SampleData;
    // A partner without a working wave is left out, so its stored wave is kept.
    RSampleData* partner = WaveCopyLink.empty() ? nullptr : SampleDataLink;
    // The working waves move into the samples (they show the same values from there).
    auto fresh = std::make_unique<TWaveArr>(std::move(WaveCopy));
    auto freshLink = partner ? std::make_unique<TWaveArr>(std::move(WaveCopyLink)) : nullptr;
    // Cleared after the move so that both are certain to be empty, the sign of no pending wave.
    WaveCopy.clear();
    WaveCopyLink.clear();
    // The old buffers live until the swap is done and no voice can read them.
    std::unique_ptr<TWaveArr> old, oldLink;
    const bool swapped = editor_.ReplaceWaves([&] {
        auto take = [](RSampleData& s, std::unique_ptr<TWaveArr> data) {
            s.NumSamples = uint32_t(data->size());
            s.Changed = s.wChanged = true;
            // Hands back the previous buffer, which the caller keeps in old or oldLink until the
            // function ends.
            return s.SwapWave(std::move(data));
        };
        old = take(*sd, std::move(fresh));
        if (partner) oldLink = take(*partner, std::move(freshLink));
    });
    if (!swapped) {
        // The edit is put back so it can be tried again. This relies on ReplaceWaves returning
        // false without having run the write, as the write empties fresh.
        WaveCopy = std::move(*fresh);
        if (freshLink) WaveCopyLink = std::move(*freshLink);
        return;
    }
    // The view lets go of the old data before they are freed.
    if (links_.ShowView) links_.ShowView(State());
    MarkChanged(*slot);
    btnSaveNewWave->setEnabled(false);
}

// Copies the stored record over the working header. Values already written to the record, such as
// a key set with the spin buttons, are therefore the state it returns to.
void TWaveEdit::Undo(RSampleData* record, RSampleDataX& working) {
    working.NumSamples = record->NumSamples;
    working.Startloop = record->Startloop;
    working.Endloop = record->Endloop;
    working.SampleRate = record->SampleRate;
    working.Correction = record->Correction;
    working.OriginalKey = record->OriginalKey;
    working.wChanged = record->wChanged;
    working.SampleType = record->SampleType;
    working.SampleLink = record->SampleLink;
    record->Changed = false;
}

void TWaveEdit::btnUndoClick() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || !SampleData) return;
    // Only the working copies go: an applied wave edit stays in memory, an unchanged wave is
    // loaded again from the bank file when it was dropped.
    WaveCopy.clear();
    WaveCopyLink.clear();
    Undo(SampleData, SampleDataX);
    if (SampleDataLink) Undo(SampleDataLink, SampleDataLinkX);
    // A stored point that gives no value becomes 0.
    LoopStart = StoredLoopPoint(SampleDataX.Startloop).value_or(0);
    LoopEnd = StoredLoopPoint(SampleDataX.Endloop).value_or(0);
    for (RSampleData* s : {SampleData, SampleDataLink})
        if (s && !s->wChanged) slot->Sf2File->GetRSampleDataWav(s);
    // The buttons go off before the sample is shown again, because CheckSaveState takes an enabled
    // button as pending work.
    btnSave->setEnabled(false);
    btnSaveNewWave->setEnabled(false);
    btnUndo->setEnabled(false);
    ShowSampleData(SampleData);
    Repaint();
}

// The enabled state of the update buttons is the record of what is pending. Any answer but Yes
// drops the question by disabling them; the working copies themselves are not cleared here.
void TWaveEdit::CheckSaveState() {
    if (btnSave->isEnabled()) {
        if (MessageDlg(kHeaderQuestion, DlgType::Confirmation, mbYes | mbIgnore) == mrYes) {
            btnSaveClick();
            // One Yes covers both kinds of change. When the wave update succeeds it empties
            // WaveCopy, so the second question below is not asked.
            if (btnSaveNewWave->isEnabled() && !WaveCopy.empty()) btnSaveNewWaveClick();
        } else {
            btnSave->setEnabled(false);
            btnSaveNewWave->setEnabled(false);
            btnUndo->setEnabled(false);
        }
    }
    // Reached with a question when just the wave was changed, or when the update above left the
    // wave pending.
    if (btnSaveNewWave->isEnabled() && !WaveCopy.empty()) {
        if (MessageDlg(kWaveQuestion, DlgType::Confirmation, mbYes | mbIgnore) == mrYes)
            btnSaveNewWaveClick();
        else
            btnSaveNewWave->setEnabled(false);
    }
}

} // namespace tv
