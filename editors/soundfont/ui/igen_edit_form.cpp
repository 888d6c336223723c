/*
 * Shows one split's generators in controls and turns the user's changes into applies.
 * UpdateParameters chooses the split; UpdatePars then resets the controls and hands each generator
 * that is set to LoadGenerator, which also stores baselines for telling a changed value from a
 * loaded one. Connect wires the controls either to enable an Apply button or to apply at once.
 * While the form fills its own controls, the shared Updating flag keeps their signals from passing
 * as user edits.
 */
#include "editors/soundfont/ui/igen_edit_form.h"

#include "banks/generator_texts.h"
#include "banks/generators.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "core/names.h"
#include "editors/soundfont/gen_values.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/envelope_preview.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_modulators.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace tv {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Labels draw with WindowText and line edits with Text, so setting both roles lets one helper
// serve either kind.
void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

} // namespace

TIgenEditForm::TIgenEditForm(TBrelundForm& editor, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName("IgenEditForm");
    // Has to come before Connect, which uses the controls.
    BuildLayout();
    Connect();
    for (QPushButton* b :
         {btnApplyVolPan, btnApplyFilter, btnApplyEnv, btnApplyDls, btnPasteVol, btnPasteMod})
        b->setEnabled(false);
    // Empty links switch both reassign buttons off until a host supplies its callbacks.
    SetLinks({});
    // The preview pulls its amounts through this function at each refresh, so it follows steps
    // that have not been applied. Tab 0 selects the volume list, any other tab the modulation
    // list.
    pbEnvelope->Amounts = [this] {
        const bool vol = pcEnvelopes->currentIndex() == 0;
        const std::array<int, 6> gens = vol ? std::array<int, 6>{33, 34, 35, 36, 38, 37}
                                            : std::array<int, 6>{25, 26, 27, 28, 30, 29};
        EnvelopeAmounts a{};
        for (size_t i = 0; i < gens.size(); ++i)
            a[i] = Spins[size_t(gens[i])]->Amount();
        return a;
    };
    pbEnvelope->Refresh();
}

// The link button stays off even when a Relink callback is given; SetLinkedSampleName enables it
// once a sample with a link is loaded.
void TIgenEditForm::SetLinks(IgenEditLinks links) {
    links_ = std::move(links);
    btnReassign->setEnabled(bool(links_.ChooseSample));
    btnReassignLink->setEnabled(false);
}

void TIgenEditForm::Connect() {
    // With a SelectSplit callback the host decides how the split is loaded, otherwise the form
    // loads it itself. UpdateParameters blocks the slider's signals when it sets the position, so
    // the call does not come back here.
    connect(tbSplit, &QSlider::valueChanged, this, [this](int split) {
        if (Updating) return;
        if (links_.SelectSplit)
            links_.SelectSplit(split);
        else
            UpdateParameters(split);
    });
    for (GenSpinButton* spin : Spins) {
        // Spins is indexed by generator number and has empty slots for generators without a spin
        // button.
        if (!spin) continue;
        const bool dls = spin->Gen() == gen::unused2 || spin->Gen() == gen::unused3;
        connect(spin, &GenSpinButton::Stepped, this, [this, dls] {
            if (Updating) return;
            // These two have their own Apply button and no part in the envelope preview, so the
            // refresh is skipped.
            if (dls) return btnApplyDls->setEnabled(true);
            pbEnvelope->Refresh();
            btnApplyEnv->setEnabled(true);
        });
    }
    connect(pcEnvelopes, &QTabWidget::currentChanged, this, [this] { pbEnvelope->Refresh(); });
    // Called only for its check of the shared selection; the result is not used.
    connect(PgCtrlSplitData, &QTabWidget::currentChanged, this, [this] { CurrentInst(); });
    // Basic page.
    // An arrow of one bound pushes the other along, then the range is applied.
    auto arrows = [this](QSpinBox* lo, QSpinBox* hi, void (TIgenEditForm::*apply)()) {
        // If both bounds are 60 and the upper one steps to 59, the lower one follows and the range
        // is 59 to 59. Updating silences the signal of the pushed box, so apply runs once per
        // click and sees a range in order.
        auto moved = [this, lo, hi, apply](QSpinBox* s) {
            if (Updating) return;
            Updating = true;
            if (s == hi && hi->value() < lo->value()) lo->setValue(hi->value());
            if (s == lo && lo->value() > hi->value()) hi->setValue(lo->value());
            Updating = false;
            (this->*apply)();
        };
        // The handler is captured by value because the connections live on after Connect has
        // returned.
        for (QSpinBox* s : {lo, hi})
            connect(s, &QSpinBox::valueChanged, this, [moved, s] { moved(s); });
    };
    arrows(spedKeyLo, spedKeyHi, &TIgenEditForm::ApplyKeyRange);
    arrows(spedVelLo, spedVelHi, &TIgenEditForm::ApplyVelRange);
    connect(btnSuggest, &QPushButton::clicked, this, &TIgenEditForm::SuggestClick);
    connect(tbVolume, &QSlider::valueChanged, this, [this] { VolumeMoved(); });
    // textEdited reports typing only, so the text that VolumeMoved writes does not loop back.
    // Negative or unreadable input leaves the slider alone, and 6.5 moves it to 65.
    connect(edVolume, &QLineEdit::textEdited, this, [this](const QString& text) {
        double v = 0;
        if (ParseDecimal(text.toStdString(), v) && v >= 0)
            tbVolume->setValue(int(std::nearbyint(v * 10)));
    });
    connect(tbPan, &QSlider::valueChanged, this, [this] { PanMoved(); });
    connect(btnCenter, &QPushButton::clicked, this, [this] {
        tbPan->setValue(0);
        // Needed because setValue sends no signal when the slider already stands at 0.
        btnApplyVolPan->setEnabled(true);
    });
    connect(btnApplyVolPan, &QPushButton::clicked, this, &TIgenEditForm::ApplyVolPan);
    for (auto* field : {static_cast<QAbstractSpinBox*>(eudFilterFreq),
                        static_cast<QAbstractSpinBox*>(eudFilterQ)})
        connect(field, &QAbstractSpinBox::editingFinished, this, [this] {
            if (!Updating) btnApplyFilter->setEnabled(true);
        });
    connect(eudFilterFreq, &QSpinBox::valueChanged, this, [this] {
        if (!Updating) btnApplyFilter->setEnabled(true);
    });
    connect(eudFilterQ, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!Updating) btnApplyFilter->setEnabled(true);
    });
    connect(btnApplyFilter, &QPushButton::clicked, this, &TIgenEditForm::ApplyFilter);
    // Puts the default into the field and applies at once. ApplyFilter takes both filter fields,
    // so a pending change of Q is written along with it.
    connect(btnRemoveFreq, &QPushButton::clicked, this, [this] {
        eudFilterFreq->setValue(FilterHzOfAmount(GenLimits[gen::initialFilterFc].Default));
        ApplyFilter();
    });
    connect(btnRemoveQ, &QPushButton::clicked, this, [this] {
        eudFilterQ->setValue(0);
        ApplyFilter();
    });
    // Envelopes.
    connect(btnApplyEnv, &QPushButton::clicked, this, &TIgenEditForm::ApplyEnvelope);
    connect(btnCopyVol, &QPushButton::clicked, this, [this] { CopyEnvelope(true); });
    connect(btnPasteVol, &QPushButton::clicked, this, [this] { PasteEnvelope(true); });
    connect(btnCopyMod, &QPushButton::clicked, this, [this] { CopyEnvelope(false); });
    connect(btnPasteMod, &QPushButton::clicked, this, [this] { PasteEnvelope(false); });
    // Wave data.
    for (QSpinBox* field : WaveFields)
        if (field) connect(field, &QSpinBox::valueChanged, this, [this] { WaveChanged(); });
    connect(WaveFields[gen::overridingRootKey], &QSpinBox::valueChanged, this,
            [this] { RefreshRootKeyName(); });
    connect(cbContinue, &QCheckBox::clicked, this, [this] { WaveChanged(); });
    // clicked is sent for the user's clicks but not for setCheckState, so loading a split does not
    // pass through here.
    connect(cbLoop, &QCheckBox::clicked, this, [this] {
        RefreshLoopCaption();
        if (!Updating) {
            btnApplySample->setEnabled(true);
            btnApplyAll->setEnabled(true);
        }
    });
    connect(btnApplySample, &QPushButton::clicked, this, &TIgenEditForm::ApplySample);
    connect(btnApplyAll, &QPushButton::clicked, this, &TIgenEditForm::ApplyToAllSamples);
    // Clears the coarse and the fine offset together, as either one alone would still move the
    // loop point. ApplySample then writes them, with any other wave edits still pending.
    auto removeLoop = [this](int coarse, int fine) {
        WaveFields[size_t(coarse)]->setValue(0);
        WaveFields[size_t(fine)]->setValue(0);
        ApplySample();
    };
    connect(btnRemoveLoopStart, &QPushButton::clicked, this, [removeLoop] {
        removeLoop(gen::startloopAddrsCoarseOffset, gen::startloopAddrsOffset);
    });
    connect(btnRemoveLoopStop, &QPushButton::clicked, this,
            [removeLoop] { removeLoop(gen::endloopAddrsCoarseOffset, gen::endloopAddrsOffset); });
    connect(btnReassign, &QPushButton::clicked, this, &TIgenEditForm::ReassignClick);
    connect(btnReassignLink, &QPushButton::clicked, this, &TIgenEditForm::ReassignLinkClick);
    // Custom Features; the check box acts on the user's clicks only.
    connect(cbPlayToEnd, &QCheckBox::clicked, this, [this](bool on) {
        if (!StartApply()) return;
        // Stored as 1 or 0; LoadGenerator ticks the box only for exactly 1.
        WriteGen(gen::unused4, on ? 1 : 0);
        CommitSplitChanges();
    });
    connect(btnApplyDls, &QPushButton::clicked, this, &TIgenEditForm::ApplyDls);
    connect(btnDlsHelp, &QPushButton::clicked, this, [] {
        MessageDlg("The Velocity to Attack Time value (AV) is applied using this formula:\n\n"
                   "  A = AI * 2^(AV*vel/127) where 2^ means \"2 to the power of...\"\n\n"
                   "AI is the initial attack time and vel is the note velocity.\n\n"
                   "Thus, to make the attack time SHORTER at higher velocities, make sure 2^AV "
                   "is less than 1.0.",
                   DlgType::Information, mbOK);
    });
}

void TIgenEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (RInstData* inst = CurrentInst()) {
        if (editor_.PageVisible("Instrument"))
            PgCtrlSplitData->setTabVisible(PgCtrlSplitData->indexOf(wavePage_), true);
        // Saves the instrument's change flag and clears it, so that while the form is open the
        // flag tells of new edits. CommitSplitChanges puts the saved state back.
        Ichanged = inst->IChanged;
        inst->IChanged = false;
        btnSuggest->setVisible(true);
    }
}

// Binds a reference, not a copy, so the check works on the shared selection itself and the pointer
// is read after it. The result can be null, and callers have to test it.
RInstData* TIgenEditForm::CurrentInst() {
    RInstData*& inst = Selection().SelectedInstrument;
    editor_.CheckInstData(inst);
    return inst;
}

void TIgenEditForm::SetSplitCount(int splits) {
    // Shrinking the range can move the slider, and its signal would load a split in the middle of
    // the update.
    QSignalBlocker block(tbSplit);
    // Five splits give 0 to 4; none gives 0 to 0 instead of a negative maximum.
    tbSplit->setRange(0, std::max(0, splits - 1));
    laSplitMax->setText(QString::number(std::max(0, splits - 1)));
}

void TIgenEditForm::UpdateParameters(int split) {
    // Has to run before splitnr moves, while the modulator page still belongs to the old split.
    ModPage->ConfirmModulatorSave(); // Cancel does not stop the split change
    splitnr = split;
    {
        QSignalBlocker block(tbSplit);
        tbSplit->setValue(std::max(0, split));
    }
    // Split 0 gets no key or velocity range, so its range controls are switched off.
    for (QWidget* w : {static_cast<QWidget*>(spedKeyLo), static_cast<QWidget*>(spedKeyHi),
                       static_cast<QWidget*>(spedVelLo), static_cast<QWidget*>(spedVelHi),
                       static_cast<QWidget*>(btnSuggest)})
        w->setEnabled(split > 0);
    UpdatePars();
}

// Puts each control into the state of a generator that is not set, together with its baseline. The
// caller has to hold Updating, since the setValue calls here send the same signals as a user's
// edit.
void TIgenEditForm::ResetControls() {
    for (QSpinBox* s : {spedKeyLo, spedVelLo})
        s->setValue(0);
    for (QSpinBox* s : {spedKeyHi, spedVelHi})
        s->setValue(127);
    RefreshKeyNames();
    edVolume->clear();
    tbVolume->setValue(0);
    loadedVolume_ = 0;
    tbPan->setValue(0);
    loadedPan_ = 0;
    stPan->clear();
    SetTextColour(stPan, Qt::black);
    eudFilterFreq->setSingleStep(10);
    eudFilterFreq->setValue(20000);
    loadedFc_ = GenLimits[gen::initialFilterFc].Default;
    eudFilterQ->setValue(0);
    loadedQ_ = 0;
    for (GenSpinButton* spin : Spins)
        if (spin) spin->SetDefault();
    for (size_t g = 0; g < WaveFields.size(); ++g)
        if (WaveFields[g]) {
            // The baseline takes the same default as the field, so an untouched field yields no
            // edit in CollectWaveEdits.
            loadedWave_[g] = GenLimits[g].Default;
            WaveFields[g]->setValue(loadedWave_[g]);
        }
    laRootKey->setText("Not Defined");
    // The partial state stands for a split without sampleModes; LoadGenerator replaces it only
    // when that generator is set.
    cbLoop->setCheckState(Qt::PartiallyChecked);
    loadedLoop_ = Qt::PartiallyChecked;
    cbContinue->setChecked(false);
    loadedContinue_ = false;
    cbContinue->setEnabled(false);
    edSample->clear();
    edLinkedSample->clear();
    btnReassignLink->setEnabled(false);
    cbPlayToEnd->setChecked(false);
}

// Reloads the controls from the model for the current splitnr. It is also the way back after the
// model changed underneath, so the index is checked again here.
void TIgenEditForm::UpdatePars() {
    AppliedNew = false;
    RInstData* inst = CurrentInst();
    if (!inst) return;
    // With four splits left, index 6 becomes 3. An instrument without splits is caught by the
    // range test below.
    if (inst->numSplits() > 0 && splitnr > inst->numSplits() - 1) splitnr = inst->numSplits() - 1;
    Updating = true;
    // Remembered because loading can make the wave page visible; the user's page is selected again
    // afterwards.
    const int page = PgCtrlSplitData->currentIndex();
    ResetControls();
    // No such split: the controls stay at their defaults, and the preview and the modulator page
    // are still brought up to date.
    if (splitnr < 0 || splitnr >= inst->numSplits()) {
        Updating = false;
        pbEnvelope->Refresh();
        ModPage->LoadSplit();
        return;
    }
    gbKeysVel->setEnabled(splitnr > 0);
    const RInstGenList& split = inst->SplitIGENs[size_t(splitnr)];
    // Set before the loop, because the sampleID case of LoadGenerator reads SampleData. Both
    // pointers start equal, which means no other sample is pending.
    SampleData = newSampleData = split.Sample;
    for (int g = 0; g < kNumGenerators; ++g)
        if (split.Gens[size_t(g)].Set) LoadGenerator(g, split.Gens[size_t(g)].Amount);
    pbEnvelope->Refresh();
    RefreshLoopCaption();
    PgCtrlSplitData->setCurrentIndex(page);
    PgCtrlSplitData->setTabEnabled(PgCtrlSplitData->indexOf(wavePage_), splitnr > 0);
    // Cleared after the load, so the next load may report a missing sample again.
    sampleMissingShown_ = false;
    ModPage->LoadSplit();
    // Released last, so that signals raised during the load are still ignored.
    Updating = false;
}

// Routes one stored amount to its control: first a spin button, then a wave field, and only
// generators with neither reach the switch. A generator given a spin button or wave field
// therefore bypasses its case here.
void TIgenEditForm::LoadGenerator(int g, int a) {
    if (GenSpinButton* spin = Spins[size_t(g)]) return spin->Load(a);
    if (QSpinBox* field = WaveFields[size_t(g)]) {
        const int value = g == gen::overridingRootKey ? uint16_t(a) : a;
        loadedWave_[size_t(g)] = value;
        field->setValue(value);
        if (g == gen::overridingRootKey) laRootKey->setText(Q(NoteName(value)));
        return;
    }
    switch (g) {
    case gen::initialFilterFc: {
        const TGenLimit& limit = GenLimits[gen::initialFilterFc];
        // An amount outside the limits is shown as the default, and the baseline follows, so
        // opening the split does not by itself produce a filter edit.
        if (a < limit.Min || a > limit.Max) a = limit.Default;
        eudFilterFreq->setValue(FilterHzOfAmount(a));
        loadedFc_ = a;
        break;
    }
    case gen::initialFilterQ:
        eudFilterQ->setValue(a / 10.0);
        loadedQ_ = a;
        break;
    case gen::pan:
        tbPan->setValue(a);
        loadedPan_ = a;
        stPan->setText(Q(GenToStr_2(gen::pan, int16_t(a))));
        SetTextColour(stPan, Qt::black);
        break;
    case gen::unused4:
        cbPlayToEnd->setChecked(a == 1);
        break;
    case gen::keyRange:
        spedKeyLo->setValue(RangeLo(int16_t(a)));
        spedKeyHi->setValue(RangeHi(int16_t(a)));
        RefreshKeyNames();
        break;
    case gen::velRange:
        spedVelLo->setValue(RangeLo(int16_t(a)));
        spedVelHi->setValue(RangeHi(int16_t(a)));
        break;
    case gen::initialAttenuation:
        tbVolume->setValue(uint16_t(a));
        // Read back from the slider, which clamps to its own range; a clamped amount then does not
        // count as moved.
        loadedVolume_ = tbVolume->value();
        edVolume->setText(Q(GenToStr_2(gen::initialAttenuation, int16_t(a))));
        SetTextColour(edVolume, Qt::black);
        break;
    case gen::sampleID:
        if (!SampleData) {
            // Limits the message to one per load.
            if (!sampleMissingShown_)
                MessageDlg(Format("No sample data found for sample # %d!", a), DlgType::Error,
                           mbOK);
            sampleMissingShown_ = true;
            break;
        }
        PgCtrlSplitData->setTabVisible(PgCtrlSplitData->indexOf(wavePage_), true);
        edSample->setText(Q(SampleData->SName));
        SetLinkedSampleName();
        break;
    case gen::sampleModes:
        // Amount 1 shows loop on, and 3 shows loop on with continue, as bit 2 is set. Both
        // baselines are read back from the boxes, for CollectWaveEdits to compare with.
        cbLoop->setCheckState(a > 0 ? Qt::Checked : Qt::Unchecked);
        loadedLoop_ = cbLoop->checkState();
        cbContinue->setEnabled(a > 0);
        cbContinue->setChecked(a & 2);
        loadedContinue_ = cbContinue->isChecked();
        break;
    default:
        break;
    }
}

// Also runs after a reassignment. Without a link the field is emptied, and the button needs both a
// link and a Relink callback.
void TIgenEditForm::SetLinkedSampleName() {
    const RSampleData* link = SampleData ? SampleData->SampleLink : nullptr;
    edLinkedSample->setText(link ? Q(link->SName) : QString());
    btnReassignLink->setEnabled(link && links_.Relink);
}

void TIgenEditForm::RefreshKeyNames() {
    auto name = [](int key) { return Q(NoteName(key) + std::to_string(key)); };
    edKeyLo->setText(name(spedKeyLo->value()));
    edKeyHi->setText(name(spedKeyHi->value()));
}

// Gives the three check states their captions and allows continue only while the loop is on, as it
// has no meaning otherwise.
void TIgenEditForm::RefreshLoopCaption() {
    const Qt::CheckState s = cbLoop->checkState();
    cbLoop->setText(s == Qt::Unchecked ? "Loop off"
                    : s == Qt::Checked ? "Loop on"
                                       : "Loop undef (see Global)");
    cbContinue->setEnabled(s == Qt::Checked);
}

void TIgenEditForm::RefreshRootKeyName() {
    const int key = WaveFields[gen::overridingRootKey]->value();
    // A negative value means that the split overrides no root key.
    laRootKey->setText(key < 0 ? QString("Not Defined") : Q(NoteName(key)));
}

void TIgenEditForm::WaveChanged() {
    // Changes made while the form is hidden are not the user's, so they leave the buttons as they
    // are.
    if (Updating || !isVisible()) return;
    btnApplySample->setEnabled(true);
    btnApplyAll->setEnabled(true);
}

void TIgenEditForm::VolumeMoved() {
    if (Updating) return;
    const int pos = tbVolume->value();
    const bool changed = pos != loadedVolume_;
    // Red marks a position that differs from the baseline. Moving back turns the text black again
    // but leaves Apply enabled.
    SetTextColour(edVolume, changed ? Qt::red : Qt::black);
    if (changed) btnApplyVolPan->setEnabled(true);
    // The position counts tenths of a decibel of attenuation, shown here as remaining amplitude:
    // 200 is 20 dB and gives 10.00 %.
    tbVolume->setToolTip(QString::asprintf("%3.2f %s", 100 * std::pow(10.0, -pos / 200.0), "%"));
    // Skipped while the user types, or the reformatted number would replace the text under the
    // cursor.
    if (!edVolume->hasFocus()) edVolume->setText(QString::asprintf("%6.1f", pos / 10.0));
}

// Works as VolumeMoved does, but rewrites the text on each move, since it takes no typed input.
void TIgenEditForm::PanMoved() {
    if (Updating) return;
    const int pos = tbPan->value();
    const bool changed = pos != loadedPan_;
    SetTextColour(stPan, changed ? Qt::red : Qt::black);
    if (changed) btnApplyVolPan->setEnabled(true);
    stPan->setText(Q(GenToStr_2(gen::pan, int16_t(pos))));
}

} // namespace tv
