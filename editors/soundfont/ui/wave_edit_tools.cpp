/*
 * Runs the wave page's edits on the loaded sample: loop smoothing, adding or deleting silence,
 * trimming and WAV export. An edit typically reads the working wave, or the sample's own data
 * while that is empty, computes a new wave and header, and hands the result back through
 * SetWorkingWaves. The stored wave data is not overwritten here; that is left to the page's update
 * buttons. Trimming a stereo partner is the exception, as its length changes in the bank at once.
 * Each tool checks for an open bank and a loaded sample before doing anything.
 */
#include "editors/soundfont/ui/wave_edit_tools.h"

#include "banks/sample_ops.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/editor_slots.h"
#include "editors/soundfont/loop_tools.h"
#include "editors/soundfont/ui/add_silence_dialog.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/delete_silence_dialog.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/wav_export.h"
#include "platform/ui_host.h"

#include <QFileDialog>
#include <QPushButton>

#include <filesystem>

namespace tv {
namespace {

// Null when no slot is current or the slot has no bank; callers test for it before touching the
// sample.
TSf2Riff* CurrentBank(TBrelundForm& editor) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    return slot ? slot->Sf2File : nullptr;
}

// Sets the bank's flag before Sf2HasChanged, so that whatever the editor refreshes there already
// sees the change.
void MarkChanged(TBrelundForm& editor) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    slot->Sf2File->FChanged = true;
    editor.Sf2HasChanged(slot);
}

// The values an edit starts from: the working wave, else the sample's own data.
std::span<const int16_t> EditSource(TSf2Riff& bank, RSampleData& sample, const TWaveArr& working,
                                    const RSampleDataX& header, std::vector<int16_t>& buffer) {
    // The returned span may point into buffer, the working wave or the sample's data, so callers
    // keep all of them alive while they use it.
    std::span<const int16_t> own = WaveValues(bank, sample, buffer);
    // Stored data can be longer than the header says: with 1000 values and NumSamples 900 only the
    // first 900 count.
    own = own.first(std::min<size_t>(own.size(), sample.NumSamples));
    return OldWaveData(working, header, own);
}

// The dialog runs through the editor's modal hook when one is set.
int RunDialog(TBrelundForm& editor, QDialog& dialog) {
    return editor.ExecDialog ? editor.ExecDialog(dialog) : dialog.exec();
}

} // namespace

// Starts from the stored wave on each call, so moving the bar back and forth does not smooth an
// already smoothed loop. The result replaces any earlier working wave, and the partner's wave is
// passed through unchanged. Without a result from SmoothLoop nothing is altered.
void SmoothLoopTool(TBrelundForm& editor, TWaveEdit& w, int p) {
    TSf2Riff* bank = CurrentBank(editor);
    if (!bank || !w.SampleData || w.SampleData->NumSamples == 0) return;
    std::vector<int16_t> buffer;
    std::span<const int16_t> own = WaveValues(*bank, *w.SampleData, buffer);
    own = own.first(std::min<size_t>(own.size(), w.SampleData->NumSamples));
    if (auto smoothed = SmoothLoop(own, w.LoopStart, w.LoopEnd, p))
        w.SetWorkingWaves(std::move(*smoothed), std::move(w.WaveCopyLink));
}

void AddSilenceTool(TBrelundForm& editor, TWaveEdit& w, TAddSilenceDlg& dialog, bool toLink) {
    TSf2Riff* bank = CurrentBank(editor);
    if (!bank || !w.SampleData) return;
    std::vector<int16_t> ownBuffer, linkBuffer;
    // Tested before the dialog opens, so the user is not asked about a sample without data.
    if (WaveValues(*bank, *w.SampleData, ownBuffer).empty()) return;
    if (RunDialog(editor, dialog) != QDialog::Accepted) return;
    RSampleData* partner = toLink ? w.SampleDataLink : nullptr;
    // A partner without wave data is left out, and the edit goes on for the sample alone.
    if (partner && WaveValues(*bank, *partner, linkBuffer).empty()) partner = nullptr;
    const uint32_t n = dialog.Length();
    auto run = [&](RSampleData& s, RSampleDataX& header, TWaveArr& working,
                   std::vector<int16_t>& buffer) {
        // Clearing the loop region keeps the length, so the header is not touched. It uses the
        // stored loop points, not the page's.
        if (dialog.Where() == SilenceWhere::LoopRegion) {
            std::span<const int16_t> own = WaveValues(*bank, s, buffer);
            auto cleared = ClearLoopRegion(working, own, s.NumSamples, s.Startloop, s.Endloop);
            if (!cleared) {
                MessageDlg("Invalid loop range!", DlgType::Error, mbOK);
                return false;
            }
            working = std::move(*cleared);
            return true;
        }
        // old may be a view of working, so working is only replaced once AddSilence has returned
        // the finished wave.
        const auto old = EditSource(*bank, s, working, header, buffer);
        WaveEdit edit = AddSilence(header, old, n, dialog.Where(), dialog.Move());
        header = edit.Header;
        working = std::move(edit.Wave);
        return true;
    };
    // The waves are moved out of the page for the edit, so each path from here must hand them back
    // through SetWorkingWaves or earlier edits are lost.
    TWaveArr wave = std::move(w.WaveCopy), link = std::move(w.WaveCopyLink);
    const bool done = run(*w.SampleData, w.SampleDataX, wave, ownBuffer);
    if (partner) run(*partner, w.SampleDataLinkX, link, linkBuffer);
    // Inserted silence can shift the loop, so the page's points follow the new header; clearing
    // the loop region leaves them as they are.
    if (done && dialog.Where() != SilenceWhere::LoopRegion) {
        w.LoopStart = w.SampleDataX.Startloop;
        w.LoopEnd = w.SampleDataX.Endloop;
    }
    w.SampleData->Changed = w.SampleData->wChanged = true;
    w.SetWorkingWaves(std::move(wave), std::move(link));
    MarkChanged(editor);
    // The header's length and loop points changed too: "Update SoundFont with changes".
    w.LoopPointsEdited(w.LoopStart, w.LoopEnd);
}

// Cuts n values from the sample and, when it has one with data, its stereo partner, so the two
// stay aligned. Only working headers and waves change; the stored loop points are just read.
void DeleteSilenceTool(TBrelundForm& editor, TWaveEdit& w) {
    TSf2Riff* bank = CurrentBank(editor);
    if (!bank || !w.SampleData) return;
    RSampleData& s = *w.SampleData;
    std::vector<int16_t> ownBuffer, linkBuffer;
    const auto values = EditSource(*bank, s, w.WaveCopy, w.SampleDataX, ownBuffer);
    RSampleData* partner = w.SampleDataLink;
    std::optional<TfDeleteSilence::Values> partnerValues;
    std::span<const int16_t> linkValues;
    if (partner) {
        linkValues = EditSource(*bank, *partner, w.WaveCopyLink, w.SampleDataLinkX, linkBuffer);
        // A partner without values is dropped, and the dialog then gets no second wave.
        if (!linkValues.empty())
            partnerValues = TfDeleteSilence::Values(linkValues, partner->NumSamples);
        else
            partner = nullptr;
    }
    // Limits the cut to the part before the loop: a loop start of 1200 in a 50000-value sample
    // allows 1200. A loop start of 0 gives no such limit, so the whole length is the maximum.
    const uint32_t maxCount = s.Startloop != 0 ? s.Startloop : s.NumSamples;
    TfDeleteSilence dialog({values, s.NumSamples}, partnerValues, maxCount, &w);
    if (RunDialog(editor, dialog) != QDialog::Accepted) return;
    const uint32_t n = dialog.Count();
    if (n == 0 || values.empty()) return;
    // At least one value must remain in both waves. The partner can be shorter: with 800 values in
    // it, a count of 800 is refused even if the sample has 900.
    if (n >= s.NumSamples || (partner && n >= partner->NumSamples)) {
        MessageDlg("Cannot delete the whole sample!", DlgType::Error, mbOK);
        return;
    }
    // The working waves are cut in place; the values are the sample's own while they are empty.
    WaveEdit edit =
        DeleteSilence(w.SampleDataX, std::move(w.WaveCopy), values, n, s.Startloop, s.Endloop);
    TWaveArr link = std::move(w.WaveCopyLink);
    if (partner) {
        WaveEdit other = DeleteSilence(w.SampleDataLinkX, std::move(link), linkValues, n,
                                       partner->Startloop, partner->Endloop);
        w.SampleDataLinkX = other.Header;
        link = std::move(other.Wave);
    }
    w.SampleDataX = edit.Header;
    w.LoopStart = edit.Header.Startloop;
    w.LoopEnd = edit.Header.Endloop;
    w.SetWorkingWaves(std::move(edit.Wave), std::move(link));
    w.LoopPointsEdited(w.LoopStart, w.LoopEnd);
}

// The sample's own length changes in the working header only and its wave stays uncut.
void TrimToLoopTool(TBrelundForm& editor, TWaveEdit& w, bool trimLink) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    RSampleData* s = w.SampleData;
    if (!slot || !slot->Sf2File || !s || IsRomSample(s->SampleType)) return;
    // Asked before anything is changed, so a warning leaves sample and partner as they were.
    const std::string warning = TrimWarning(TrimModeUses(*slot->Sf2File, s));
    if (!warning.empty()) {
        MessageDlg(warning, DlgType::Warning, mbCancel);
        return;
    }
    w.SampleDataX.NumSamples = TrimmedLength(uint32_t(w.LoopEnd));
    if (RSampleData* partner = trimLink ? w.SampleDataLink : nullptr) {
        // The partner's length changes in the bank at once: voices stop first.
        const uint32_t length = TrimmedLength(partner->Endloop);
        if (!editor.ReplaceWaves([&] {
                partner->NumSamples = length;
                partner->Changed = true;
            }))
            return;
        w.SampleDataLinkX.NumSamples = length;
        slot->Unrecorded.AddUnrecorded();
        MarkChanged(editor);
    }
    w.btnSave->setEnabled(true);
    // Passes both waves back unchanged; the call is made for its effect on the page, such as
    // enabling the wave update.
    w.SetWorkingWaves(std::move(w.WaveCopy), std::move(w.WaveCopyLink));
}

WavFileChooser ProgramWavChooser() {
    return [](QWidget* parent, const std::string& folder, const std::string& name) {
        const QString path = QFileDialog::getSaveFileName(
            parent, "Export", QString::fromStdString(folder + "/" + name), "wav (*.wav)");
        if (path.isEmpty()) return std::optional<std::string>();
        std::string file = path.toStdString();
        // Only a name without any extension gets one: "kick" becomes "kick.wav", while "kick.v2"
        // stays as typed.
        if (std::filesystem::path(file).extension().empty()) file += ".wav";
        return std::optional<std::string>(file);
    };
}

void ExportWavTool(TBrelundForm& editor, TWaveEdit& w, bool stereo, const WavFileChooser& choose) {
    TSf2Riff* bank = CurrentBank(editor);
    RSampleData* s = w.SampleData;
    if (!bank || !s || IsRomSample(s->SampleType) || s->NumSamples == 0) return;
    // Built before the dialog opens, so a sample that cannot be exported never asks for a file
    // name. The loop is the page's current one, which can be the split's.
    const auto bytes = SampleWavBytes(*bank, *s, stereo, w.LoopStart, w.LoopEnd);
    if (!bytes) return;
    const std::string folder = std::filesystem::path(bank->FileName).parent_path().string();
    const auto file = choose(&w, folder, SampleWavName(*s, stereo));
    if (!file) return;
    WriteWavExport(*file, *bytes);
}

} // namespace tv
