/*
 * Builds the root key, pitch change, equalizer and spectrum panels and wires them to the wave
 * editor through callbacks. DockAnalysisTools creates them, Place lays them out and gives their
 * controls to the editor, and one AnalysisTools object carries the last analysis between the
 * callbacks. RunCalcFFT fills that analysis, which the spectrum and the set-root button then read.
 * Equalizer results go into the editor's working waves and wait there for an update, while a pitch
 * change goes to the bank through ReplaceWaves.
 */
#include "editors/soundfont/ui/wave_edit_analysis_dock.h"

#include "banks/sf2_riff.h"
#include "editors/soundfont/pitch_change_run.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/equalizer_panel.h"
#include "editors/soundfont/ui/pitch_change_panel.h"
#include "editors/soundfont/ui/root_key_panel.h"
#include "editors/soundfont/ui/spectrum_view.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_paint_box.h"
#include "editors/soundfont/ui/wave_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace tv {
namespace {

// What the docked groups share: the last analysis and the run's pitch-change answer (the
// editor's page lives as long as the program).
struct AnalysisTools {
    // The panels belong to their Qt parents; these pointers do not own them.
    RootKeyPanel* Root = nullptr;
    PitchChangePanel* Pitch = nullptr;
    EqualizerPanel* Equalizer = nullptr;
    SpectrumView* Spectrum = nullptr;
    // Overwritten in place by RunCalcFFT, so readers get the newest result without being told of a
    // new object.
    PitchAnalysis Analysis;
    bool PitchYesToAll = false;
};

// Null when there is no current slot and also when the slot holds no bank.
TSf2Riff* CurrentBank(TBrelundForm& editor) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    return slot ? slot->Sf2File : nullptr;
}

// The gain bar reads 99 for the full height; each step towards the top magnifies once more.
int SpectrumGain(const TWaveView& view) {
    // A bar value of 99 gives 9900 - 9900 = 0, 98 gives -100 and 0 gives -9900, so the position is
    // zero or negative for bar values up to 99.
    return view.YScrollBar->value() * 100 - 9900;
}

void RepaintSpectrum(const TBrelundForm& editor, const TWaveEdit& edit, const TWaveView& view,
                     AnalysisTools& t) {
    // isHidden() reports the widget's own hide flag, so a spectrum that is switched on still gets
    // its state while the page around it is not on show.
    if (t.Spectrum->isHidden()) return;
    SpectrumViewState s;
    // The state holds a pointer to the shared analysis, not a copy, so the tools must outlive its
    // use.
    s.Analysis = &t.Analysis;
    s.WorkingRoot = edit.SampleDataX.OriginalKey;
    s.WorkingCorrection = edit.SampleDataX.Correction;
    s.SplitRoot = edit.SplitRootKey;
    s.SplitCoarseTune = edit.SplitCoarseTune.value_or(0);
    s.SplitFineTune = edit.SplitFineTune.value_or(0);
    s.GainPosition = SpectrumGain(view);
    s.LogScale = t.Root->cbLogScale->isChecked();
    const WaveViewport& shown = view.Viewport();
    s.ZoomLevel = shown.Level;
    s.ViewStart = int(shown.ViewStart);
    s.ViewStop = int(shown.ViewStop);
    s.MiddleC3 = editor.MiddleCIsC3();
    t.Spectrum->SetState(s);
}

// "Frequency spectrum": the spectrum takes the wave picture's place in the wave area.
void ShowSpectrum(TBrelundForm& editor, TWaveEdit& edit, TWaveView& view, AnalysisTools& t,
                  bool on) {
    // Switching on needs a finished analysis and a focused sample that is not in ROM and has a
    // rate and a length. Switching off has no conditions, so the wave picture can be brought back
    // whatever the sample's state.
    if (on) {
        const RSampleData* focused = edit.FocusedTreeSample();
        if (t.Analysis.FSize == 0 || !focused || IsRomSample(focused->SampleType) ||
            edit.SampleDataX.SampleRate == 0 || edit.SampleDataX.NumSamples == 0) {
            // Nothing has been shown or hidden yet at this point, so the wave picture stays as it
            // was.
            t.Root->SpectrumFailed();
            return;
        }
    }
    view.PaintBox1->setVisible(!on);
    // This comes before the range is set because RepaintSpectrum does nothing while the spectrum
    // is hidden.
    t.Spectrum->setVisible(on);
    // The zoom and scroll bar move over the bins from 1:1, or over the whole wave again.
    view.ShowSpectrumRange(on ? t.Analysis.FSize : 0);
    if (on) view.setFocus();
}

void RunCalcFFT(TBrelundForm& editor, TWaveEdit& edit, AnalysisTools& t) {
    // The old result goes first, so without a sample the panels below show an empty analysis and
    // not the last sample's.
    t.Analysis = {};
    // An analysis that fails (no memory for its buffers) leaves no spectrum.
    try {
        if (edit.SampleData) t.Analysis = t.Root->Analyse(PitchSourceOf(*edit.SampleData));
    } catch (const std::exception&) {
        t.Analysis = {};
        MessageDlg(kRootKeyFailed, DlgType::Error, mbOK);
    }
    t.Root->ShowAnalysis(t.Analysis, editor.MiddleCIsC3());
    // Runs after a failed analysis too, as the pitch panel needs just the working key and
    // correction. What is passed last is whether the stereo box is enabled, not whether it is
    // ticked.
    t.Pitch->Load(edit.SampleDataX.OriginalKey, edit.SampleDataX.Correction,
                  edit.cbPlayStereo->isEnabled());
}

// The equalizer over a sample's own data into `target`; false (target kept) on a failure.
bool Equalize(TSf2Riff& bank, RSampleData& sample, const EqGains& gains, EqNormalize normalize,
              TWaveArr& target) {
    // Loads the wave if need be; a sample without one fails quietly, with no message.
    if (!bank.GetRSampleDataWav(&sample) || !sample.Wave()) return false;
    const TWaveArr& wave = *sample.Wave();
    // The smaller of header length and buffer size keeps the span inside the data: a header of
    // 1000 over a buffer of 800 gives 800.
    const size_t n = std::min<size_t>(sample.NumSamples, wave.size());
    if (ApplyEQ(std::span<const int16_t>(wave.data(), n), gains, normalize, target)) return true;
    MessageDlg(kEqException, DlgType::Error, mbOK);
    return false;
}

void EqualizerChanged(TBrelundForm& editor, TWaveEdit& edit, const EqGains& gains,
                      EqNormalize normalize, bool partner) {
    TSf2Riff* bank = CurrentBank(editor);
    RSampleData* sample = edit.SampleData;
    if (!bank || !sample || IsRomSample(sample->SampleType)) return;
    // Work is done on copies, so a failure for the main sample leaves the editor's waves
    // untouched. A failure for the partner alone still lets the main result through, with the
    // partner keeping its previous working wave.
    TWaveArr wave = edit.WaveCopy, partnerWave = edit.WaveCopyLink;
    if (!Equalize(*bank, *sample, gains, normalize, wave)) return;
    if (partner && edit.SampleDataLink)
        Equalize(*bank, *edit.SampleDataLink, gains, normalize, partnerWave);
    edit.SetWorkingWaves(std::move(wave), std::move(partnerWave));
}

PitchHeader PitchHeaderOf(const RSampleDataX& h) {
    // The values are matched by position, so their order must follow the order PitchHeader
    // expects.
    return {h.NumSamples, h.Startloop, h.Endloop, h.OriginalKey, h.Correction};
}

void ApplyPitch(TBrelundForm& editor, TWaveEdit& edit, AnalysisTools& t, int newRoot,
                int newCorrection, bool partner) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    RSampleData* sample = edit.SampleData;
    if (!slot || !slot->Sf2File || !sample) return;
    TSf2Riff& bank = *slot->Sf2File;
    PitchHeader working = PitchHeaderOf(edit.SampleDataX);
    PitchHeader partnerWorking = PitchHeaderOf(edit.SampleDataLinkX);
    PitchChangeChannel link;
    // Without a wanted and present partner the link stays empty, and the run gets the main sample
    // alone.
    if (partner && edit.SampleDataLink) link = {edit.SampleDataLink, &partnerWorking};
    PitchChangeHooks hooks;
    hooks.LoadWave = [&bank](RSampleData& s) { return bank.GetRSampleDataWav(&s) && s.Wave(); };
    // Live notes are silenced and the waves swapped through the editor's bank-edit gate.
    hooks.WriteBank = [&editor](const std::function<void()>& write) { editor.ReplaceWaves(write); };
    // A false result leaves before the bank is marked as changed or the sample is shown again.
    if (!ApplyPitchChange(newRoot, newCorrection, {sample, &working}, link, t.PitchYesToAll, hooks))
        return;
    bank.FChanged = true; // a change without an undo state
    editor.Sf2HasChanged(slot);
    // The headers given to the run were local copies, so the editor shows the sample again to pick
    // up the new values.
    edit.ShowSampleData(sample);
}

void Place(TWaveEdit& edit, TWaveView& view, AnalysisTools& t) {
    // The root key above the pitch change, the equalizer beside them.
    auto* row = new QHBoxLayout(edit.AnalysisArea);
    row->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->addWidget(t.Root);
    column->addWidget(t.Pitch);
    column->addStretch();
    row->addLayout(column);
    row->addWidget(t.Equalizer, 1);
    // The spectrum shares the wave picture's cell.
    if (auto* grid = qobject_cast<QGridLayout*>(view.layout())) grid->addWidget(t.Spectrum, 0, 0);
    // Starts hidden, so the wave picture has the shared cell until ShowSpectrum swaps the two.
    t.Spectrum->hide();
    // The editor's own methods work through these pointers; RootKeyChanged, for instance, sets
    // spedNewRoot. They must be filled before a sample is edited.
    edit.laCalcRoot = t.Root->stFFTData;
    edit.btnSetRoot = t.Root->btnSetFFTData;
    edit.cbSpectrum = t.Root->btnShowFFT;
    edit.spedNewRoot = t.Pitch->spedNewRoot;
    edit.spedNewCorrection = t.Pitch->spedNewCorrection;
    edit.btnApplyPitch = t.Pitch->btnApplyShift;
    edit.cbPitchLink = t.Pitch->cbPitchLRLink;
    edit.cbEqLink = t.Equalizer->cbEqLink;
}

} // namespace

void DockAnalysisTools(TBrelundForm& editor, TWaveEdit& edit, TWaveView& view) {
    auto t = std::make_shared<AnalysisTools>();
    t->Root = new RootKeyPanel(edit.AnalysisArea);
    t->Pitch = new PitchChangePanel(edit.AnalysisArea);
    t->Equalizer = new EqualizerPanel(editor.StoreChoice(), edit.AnalysisArea);
    t->Spectrum = new SpectrumView(&view);
    Place(edit, view, *t);

    // Most callbacks take this plain pointer; the CalcFFT link below holds the shared one that
    // keeps the object alive.
    AnalysisTools* tools = t.get();
    t->Root->SpectrumToggled = [&editor, &edit, &view, tools](bool on) {
        ShowSpectrum(editor, edit, view, *tools, on);
    };
    t->Root->LogScaleToggled = [&editor, &edit, &view, tools](bool) {
        RepaintSpectrum(editor, edit, view, *tools);
    };
    t->Root->SetRootPressed = [&edit, tools] {
        // Worked out at the press, so it follows the latest analysis.
        const CalculatedRoot root = CalculatedRootOf(tools->Analysis);
        edit.SetCalculatedRoot(root.RootKey, root.Correction);
    };
    // The zoom, the scroll bar and the gain bar.
    view.SpectrumViewChanged = [&editor, &edit, &view, tools] {
        RepaintSpectrum(editor, edit, view, *tools);
    };
    t->Pitch->WorkingRoot = [&edit] { return int(edit.SampleDataX.OriginalKey); };
    t->Pitch->ApplyPressed = [&editor, &edit, tools](int root, int correction, bool partner) {
        ApplyPitch(editor, edit, *tools, root, correction, partner);
    };
    t->Equalizer->HasBank = [&editor] { return CurrentBank(editor) != nullptr; };
    t->Equalizer->EqualizerChanged = [&editor, &edit](const EqGains& gains, EqNormalize normalize,
                                                      bool partner) {
        EqualizerChanged(editor, edit, gains, normalize, partner);
    };

    // The links are copied, changed in part and set back, so links set earlier by others are kept.
    WaveEditLinks links = edit.Links();
    // This captured shared pointer is the one that outlives the function. Replacing the link would
    // free the tools while the other callbacks still point to them.
    links.CalcFFT = [&editor, &edit, t] { RunCalcFFT(editor, edit, *t); };
    links.RepaintSpectrum = [&editor, &edit, &view, tools] {
        RepaintSpectrum(editor, edit, view, *tools);
    };
    // The partner box follows the load's link rule, which comes after this.
    links.SetEqualizerFlat = [tools] { tools->Equalizer->Load(false); };
    edit.SetLinks(std::move(links));
}

} // namespace tv
