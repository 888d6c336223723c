// Loading a sample into the wave editor: its header values, stereo partner, the instruments
// using it, and the values the current split applies to it.
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "platform/log.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace tv {

namespace {

// std::string is taken as UTF-8 here, so bank names have to pass through Cp1252ToUtf8 first, as
// SampleName does.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// Going through c_str() ends the name at its first zero byte, before the Windows-1252 bytes are
// converted.
QString SampleName(const RSampleData& sd) {
    return Text(Cp1252ToUtf8(std::string(sd.SName.c_str())));
}

// The split's own generators (no global zone).
class ZoneGens : public SplitGens {
public:
    // Only a reference is kept, so the zone has to outlive this object; ShowSplitData uses both
    // within one call.
    explicit ZoneGens(const RInstGenList& zone) : zone_(zone) {}
    std::optional<int> Gen(int g) const override {
        int16_t amount = 0;
        // A generator the split does not set gives nullopt, which keeps it apart from one set to
        // 0.
        if (!GetIGENValueOrGlobal(zone_, g, amount, nullptr)) return std::nullopt;
        return amount;
    }

private:
    const RInstGenList& zone_;
};

} // namespace

void TWaveEdit::ShowSampleData(RSampleData* sd) {
    if (!sd) return;
    // Must run first, while SampleData and the working copies still belong to the previously shown
    // sample.
    CheckSaveState();
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    // ROM samples have no data in the file; their values are shown all the same.
    const bool rom = IsRomSample(sd->SampleType);
    // Checked before anything on the page is replaced, so a sample whose wave cannot be loaded
    // leaves the previous one in place. The message is cut to 60 characters; its fixed text takes
    // 30, which leaves 30 for the name.
    if (!rom && (!bank.GetRSampleDataWav(sd) || !sd->Wave())) {
        MessageDlg(
            ("Invalid audio data for sample " + std::string(sd->SName.c_str())).substr(0, 60),
            DlgType::Error, mbOK);
        return;
    }
    // Playback stops before SampleData and the working waves change, because State() hands out
    // views into them and not copies.
    if (links_.StopPlay) links_.StopPlay();
    if (links_.SetEqualizerFlat) links_.SetEqualizerFlat();
    SampleData = sd;
    EnableWaveTools();
    paSampleName->setText(SampleName(*sd));
    laCalcRoot->clear();
    btnSetRoot->setEnabled(false);
    if (cbSpectrum->isChecked()) cbSpectrum->setChecked(false);
    SampleDataX.Index = sd->Indx;
    FillUsedByList();
    if (rom) {
        SampleDataX.NumSamples = 0;
        for (int row = 0; row < sgSampleData->rowCount(); ++row)
            SetCell(row, {});
        Repaint();
        if (!romWarned_) {
            romWarned_ = true;
            MessageDlg("You cannot edit a sample placed in ROM!", DlgType::Error, mbOK);
            return;
        }
    }
    // An empty working wave means "no wave edit": State() then falls back to the sample's own
    // data.
    WaveCopy.clear();
    WaveCopyLink.clear();
    SampleDataX = WorkingHeader(*sd);
    LoopStart = StoredLoopPoint(sd->Startloop).value_or(LoopStart);
    LoopEnd = StoredLoopPoint(sd->Endloop).value_or(LoopEnd);
    // Has to follow the loop point assignments, since EnableTrim reads LoopStart and LoopEnd.
    SetLoopToolStates(sd->Startloop < sd->Endloop);
    ShowLength();
    SetCell(1, Text(LoopText(sd->Startloop, sd->Endloop)));
    SetCell(2, QString::number(sd->SampleRate));
    // MIDI keys end at 127. A larger stored key, say 200, becomes 60 in the bank record, and again
    // in SampleDataX because that copy was made before the correction.
    if (sd->OriginalKey > 127) {
        editor_.WriteBank([sd] { sd->OriginalKey = 60; });
        SampleDataX.OriginalKey = 60;
    }
    ShowRootKey();
    SetCell(4, QString::number(SampleDataX.Correction));
    spedNewRoot->setValue(SampleDataX.OriginalKey);
    spedNewCorrection->setValue(SampleDataX.Correction);
    ShowLinkInfo(sd);
    // Starting a running QTimer restarts it, so loading another sample before the tick begins the
    // wait anew.
    if (cbCheckLink->isChecked()) Timer1->start();
    // Lets the filled grid and labels paint before the FFT and the view are computed. Other
    // handlers can run in here, so the code below works from the members and no longer uses sd.
    QApplication::processEvents();
    btnApplyPitch->setEnabled(false);
    if (links_.CalcFFT) links_.CalcFFT();
    // A sample loaded while another tab is in front is neither drawn nor auto-played.
    if (editor_.pgSf2Data->currentWidget() == static_cast<QWidget*>(editor_.WEScrollBox)) {
        if (links_.ShowView) links_.ShowView(State());
        if (cbAutoPlay->isChecked() && links_.StartPlay) links_.StartPlay();
    }
    if (links_.ZoomToOne) links_.ZoomToOne();
}

// Shows the working length, which differs from the stored one after a trim or a silence edit.
void TWaveEdit::ShowLength() {
    SetCell(0, QString::number(SampleDataX.NumSamples));
}

void TWaveEdit::ShowRootKey() {
    const int key = SampleDataX.OriginalKey;
    SetCell(3, Text(RootKeyText(key, KeyFrequency(key), MiddleC3())));
}

// The overlay and loop boxes also need a docked view. Passing null to EnableTrim is how an
// unlooped sample switches trimming off.
void TWaveEdit::SetLoopToolStates(bool looped) {
    const bool view = bool(links_.ShowView);
    cbLoopOverlay->setEnabled(looped && view);
    cbLooped->setEnabled(looped && view);
    EnableTrim(looped ? SampleData : nullptr);
}

// Mixes the page's current loop points with the stored length of the given sample, so LoopStart
// and LoopEnd must be up to date before the call.
void TWaveEdit::EnableTrim(const RSampleData* sample) {
    btnTrimToLoop->setEnabled(links_.TrimToLoop && sample && !IsRomSample(sample->SampleType) &&
                              TrimToLoopAllowed(LoopStart, LoopEnd, sample->NumSamples));
}

void TWaveEdit::Repaint() {
    if (links_.Repaint) links_.Repaint();
}

void TWaveEdit::ShowLinkInfo(RSampleData* sd) {
    cbPlayStereo->setEnabled(false);
    SetCell(5, {});
    SampleDataLink = sd->SampleLink;
    // In the SoundFont format 2 is a right and 4 a left sample. Any other type counts as not
    // stereo here, even when SampleLink is set.
    if ((sd->SampleType == 2 || sd->SampleType == 4) && SampleDataLink) {
        SetCell(5, SampleName(*SampleDataLink));
        cbPlayStereo->setEnabled(true);
        SampleDataLinkX = WorkingHeader(*SampleDataLink);
    }
    SetCell(6, Text(SampleTypeText(sd->SampleType)));
    const bool stereo = cbPlayStereo->isEnabled();
    // For a stereo sample the boxes start checked, so edits include the partner until the user
    // opts out; otherwise they are cleared, so no earlier choice carries over.
    for (QCheckBox* b : {cbPitchLink, cbEqLink, cbToLink, cbSavePair, cbTrimLink}) {
        b->setEnabled(stereo);
        b->setChecked(stereo);
    }
    const bool sameLoop = LinkLoopMatches(*sd, SampleDataLink);
    cbUpdateLinkLoop->setEnabled(sameLoop);
    if (!sameLoop) cbUpdateLinkLoop->setChecked(false);
}

void TWaveEdit::FillUsedByList() {
    lbUsedBy->clear();
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || !SampleData) return;
    std::vector<RInstData*> list;
    GetInstrumentsForSample(*slot->Sf2File, SampleData, list);
    for (RInstData* inst : list) {
        char text[64];
        // Pads the index to three digits: 7 gives "007: ".
        std::snprintf(text, sizeof text, "%.3d: ", int(inst->IIndx));
        auto* item = new QListWidgetItem(QString(text) + Text(Cp1252ToUtf8(inst->IName.c_str())));
        // The item carries the bare instrument pointer for UsedByDoubleClicked and does not own
        // it, so the list must be refilled when instruments are removed.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(inst)));
        lbUsedBy->addItem(item);
        if (inst == Selection().SelectedInstrument) lbUsedBy->setCurrentItem(item);
    }
}

void TWaveEdit::UsedByDoubleClicked(QListWidgetItem* item) {
    auto* inst = static_cast<RInstData*>(item->data(Qt::UserRole).value<void*>());
    // Taken before navigating, so the search below does not depend on what GotoInstrument does to
    // SampleData.
    RSampleData* sample = SampleData;
    if (!inst || !sample) return;
    editor_.GotoInstrument(nullptr, inst, true);
    // Starts at 1 because ShowSplitData refuses split 0. When several splits play the sample, the
    // first one is opened.
    for (int split = 1; split < inst->numSplits(); ++split)
        if (inst->SplitIGENs[size_t(split)].Sample == sample) {
            editor_.GotoInstruSplit(nullptr, split);
            return;
        }
}

// Besides returning the sample this moves Split_nr when a split node is focused; a sample node
// leaves Split_nr as it was.
RSampleData* TWaveEdit::FocusedTreeSample() {
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return nullptr;
    QTreeView* tree = editor_.Tree(slot->CurrTab);
    const TreeNode* node =
        tree ? editor_.TreeModel(slot->CurrTab)->NodeAt(tree->currentIndex()) : nullptr;
    if (!node) return nullptr;
    RSampleData* sample = nullptr;
    if (node->Data.iType == nSample) {
        sample = node->Data.SD;
    } else if (node->Data.iType == nSplit && node->Data.Inst &&
               node->Data.SLIndex < node->Data.Inst->numSplits()) {
        Split_nr = int16_t(node->Data.SLIndex);
        sample = node->Data.Inst->SplitIGENs[size_t(Split_nr)].Sample;
    }
    if (sample) slot->Sf2File->GetRSampleDataWav(sample);
    return sample;
}

// Goes through FocusedTreeSample, so refreshing the button can change Split_nr too.
void TWaveEdit::UpdateTrimButton() {
    EnableTrim(FocusedTreeSample());
}

// Expects the split's sample to be loaded already. ComputeSplitView does the arithmetic on the
// split's generators and the stored header; the rest copies its results into the grid, the Split
// members and the working header.
void TWaveEdit::ShowSplitData() {
    if (!HasBank()) return;
    if (Split_nr < 1) {
        ods("Split_nr<1 ?");
        return;
    }
    pcParameters->setCurrentIndex(1);
    RInstData* inst = Selection().SelectedInstrument;
    if (!SampleData || IsRomSample(SampleData->SampleType) || !inst ||
        Split_nr >= inst->numSplits())
        return;
    const RInstGenList& zone = inst->SplitIGENs[size_t(Split_nr)];
    bool anySet = false;
    for (const auto& g : zone.Gens)
        anySet |= g.Set;
    if (!anySet) return;
    LoopStart = SampleDataX.Startloop;
    LoopEnd = SampleDataX.Endloop;
    const bool looped = LoopStart < LoopEnd;
    // filling_ marks cell writes made by code. The old value is restored at the end instead of
    // false, so a caller that is itself filling stays marked.
    const bool was = filling_;
    filling_ = true;
    for (int row = 0; row < sgSampleDataCorr->rowCount(); ++row)
        sgSampleDataCorr->item(row, 1)->setText({});
    TSoundFontData* slot = editor_.GetCurrSf2(nullptr);
    slot->Sf2File->GetRSampleDataWav(SampleData);
    const ZoneGens gens(zone);
    const RSampleDataX working = WorkingHeader(*SampleData);
    const SplitView v =
        ComputeSplitView(gens, working, SampleData->NumSamples, cbShowOfsRegion->isChecked());
    // Rebuilding these fields from the bank record drops header edits not yet written. The length
    // is the split view's, which depends on the "show region" box; the record itself is untouched.
    SampleDataX.Correction = working.Correction;
    SampleDataX.OriginalKey = working.OriginalKey;
    SampleDataX.SampleRate = working.SampleRate;
    SampleDataX.Startloop = working.Startloop;
    SampleDataX.Endloop = working.Endloop;
    SampleDataX.NumSamples = v.WorkingLength;
    WaveCopy.clear();
    WaveCopyLink.clear();
    // Grid rows: 0 start offset, 1 loop, 2 coarse tune, 3 root key, 4 fine tune, 5 looped, 6 stop
    // offset.
    auto row = [this](int r, const QString& text) { sgSampleDataCorr->item(r, 1)->setText(text); };
    SplitStartOffset = v.StartOffset;
    // The grid shows the stop offset, while the drawing needs the position; 0 means the split sets
    // none.
    SplitStopPosition = v.StopShown ? v.StopPosition : 0;
    if (v.StartShown) row(0, QString::number(v.StartOffset));
    if (v.StopShown) row(6, QString::number(v.StopOffset));
    {
        const QSignalBlocker block(cbShowOfsRegion);
        cbShowOfsRegion->setEnabled(v.StartShown || v.StopShown);
    }
    SplitRootKey = v.RootKey;
    SplitCoarseTune = v.CoarseTune;
    SplitFineTune = v.FineTune;
    // These tests ask whether a value is present, not whether it is nonzero: a coarse tune set to
    // 0 shows "0", an unset one leaves the cell empty.
    if (v.RootKey) row(3, Text(SplitRootKeyText(*v.RootKey, MiddleC3())));
    if (v.CoarseTune) row(2, QString::number(*v.CoarseTune));
    if (v.FineTune) row(4, QString::number(*v.FineTune));
    SplitLoopStart = v.SplitLoopStart;
    SplitLoopEnd = v.SplitLoopEnd;
    HasSplitLoopOffsets = v.HasSplitLoopOffsets;
    if (HasSplitLoopOffsets) {
        row(1, Text(LoopText(SplitLoopStart, SplitLoopEnd)));
        if (pcParameters->currentIndex() == 1) {
            LoopStart = SplitLoopStart;
            LoopEnd = SplitLoopEnd;
        }
    }
    // Three outcomes: the cell stays empty when the view gives no loop mode, else it reads Yes or
    // No.
    if (v.Looped) row(5, *v.Looped ? "Yes" : "No");
    filling_ = was;
    ShowLength();
    // Comes after the split's loop points may have replaced LoopStart and LoopEnd, as the trim
    // check reads them.
    SetLoopToolStates(looped);
    Repaint();
}

// Picks which loop the page works on. With a header loop of 1000-5000 and a split loop of
// 1010-4990, page 1 uses 1010-4990 and the other page goes back to 1000-5000.
void TWaveEdit::PageChanged() {
    const bool split = pcParameters->currentIndex() == 1 && HasSplitLoopOffsets;
    LoopStart = split ? SplitLoopStart : int64_t(SampleDataX.Startloop);
    LoopEnd = split ? SplitLoopEnd : int64_t(SampleDataX.Endloop);
    if (links_.ShowView && SampleData) links_.ShowView(State());
    Repaint();
}

// A snapshot for the docked tools. Wave and PartnerWave are views, valid only until the working
// waves or the sample's data change, so fetch a new state after an edit.
WaveEditState TWaveEdit::State() const {
    WaveEditState s;
    s.Sample = SampleData;
    if (!SampleData) return s;
    s.Rom = IsRomSample(SampleData->SampleType);
    s.Partner = SampleDataLink;
    auto data = [](const TWaveArr& copy, const RSampleData* sample) -> std::span<const int16_t> {
        // A working copy wins over the stored wave, so unsaved edits are what gets drawn and
        // played.
        if (!copy.empty()) return copy;
        if (sample && sample->Wave()) return *sample->Wave();
        return {};
    };
    if (!s.Rom) {
        s.Wave = data(WaveCopy, SampleData);
        s.PartnerWave = data(WaveCopyLink, SampleDataLink);
    }
    // The length comes from the working header and can be smaller than Wave.size(), for instance
    // after a trim, which leaves the wave itself uncut.
    s.Length = SampleDataX.NumSamples;
    s.SampleRate = SampleDataX.SampleRate;
    s.RootKey = SampleDataX.OriginalKey;
    s.Correction = SampleDataX.Correction;
    s.LoopStart = LoopStart;
    s.LoopEnd = LoopEnd;
    // Loop points that come from split offsets are not the sample's own, so the view must not
    // offer them for editing.
    s.LoopEditable = !(pcParameters->currentIndex() == 1 && HasSplitLoopOffsets);
    s.StartOffset = SplitStartOffset;
    s.StopPosition = SplitStopPosition;
    s.Stereo = cbPlayStereo->isEnabled() && cbPlayStereo->isChecked();
    return s;
}

} // namespace tv
