// The generator editor's pages and controls.
#include "banks/generators.h"
#include "editors/soundfont/ui/envelope_preview.h"
#include "editors/soundfont/ui/gen_spin_button.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/igen_edit_modulators.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace tv {
namespace {

// "Loop" cycles off, on, undefined (grey) as the user clicks it.
class LoopCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt's own tristate order steps from off to grey and then to on. Here on comes straight after
    // off, so one click on an empty box checks it and grey takes a second click. Qt calls this for
    // a user's toggle, not for setCheckState from code, so loading a split can set any state
    // directly.
    void nextCheckState() override {
        const Qt::CheckState s = checkState();
        setCheckState(s == Qt::Unchecked ? Qt::Checked
                      : s == Qt::Checked ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
    }
};

// The parent owns the button through Qt's object tree, so callers keep a plain pointer and do not
// delete it.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// With keyboard tracking off, valueChanged waits until typing is finished by Enter or loss of
// focus. Typing 127 then gives one change instead of three for 1, 12 and 127, so handlers do not
// act on half-typed numbers. Values set from code are clamped to lo and hi.
QSpinBox* Spin(const char* name, int lo, int hi, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setKeyboardTracking(false);
    s->setMaximumWidth(90);
    return s;
}

// The user can still select and copy the text; it changes only through setText from code.
QLineEdit* ReadOnly(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// One line of an envelope, LFO or DLS group. gen ends up as an index into Spins, so it must lie
// between 0 and 58.
struct SpinRow {
    const char* caption;
    int gen;
};

} // namespace

// Registers the control under its generator number, so generator 33 becomes Spins[33] with the
// object name "Spin33". The index is not checked, and a second control for the same generator
// would replace the first in the array. The form is a temporary parent: adding the control to a
// page's layout moves it to that page. Note that the flag is passed on inverted.
GenSpinButton* TIgenEditForm::AddSpin(int gen, bool dls) {
    auto* spin = new GenSpinButton(gen, !dls, this);
    spin->setObjectName(QString("Spin%1").arg(gen));
    Spins[size_t(gen)] = spin;
    return spin;
}

// Creates the controls that the rest of the form reaches through its member pointers. Those
// pointers are null until the matching Build function has run, so connecting signals or loading a
// split must come afterwards. The order of the addTab calls is the order of the tabs.
void TIgenEditForm::BuildLayout() {
    setWindowTitle("Edit Instrument Generators");
    setMinimumSize(100, 100);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* side = new QVBoxLayout;
    tbSplit = new QSlider(Qt::Vertical, this);
    tbSplit->setObjectName("tbSplit");
    tbSplit->setPageStep(1);
    // A vertical slider has its minimum at the bottom. Inverting it puts split 0, the global one,
    // at the top and lets the numbers grow downwards.
    tbSplit->setInvertedAppearance(true);
    // Until SetSplitCount widens the range, split 0 is the one position available.
    tbSplit->setRange(0, 0);
    laSplitMax = new QLabel("0", this);
    laSplitMax->setObjectName("laSplitMax");
    side->addWidget(new QLabel("Split", this));
    side->addWidget(tbSplit, 1);
    side->addWidget(laSplitMax);
    outer->addLayout(side);
    auto* main = new QVBoxLayout;
    PgCtrlSplitData = new QTabWidget(this);
    PgCtrlSplitData->setObjectName("PgCtrlSplitData");
    PgCtrlSplitData->addTab(BuildBasicPage(), "    Basic    ");
    PgCtrlSplitData->addTab(BuildEnvelopePage(), "  Envelopes ");
    PgCtrlSplitData->addTab(BuildWavePage(), "Wave data");
    // The page receives the form as well as the editor because it reads splitnr from it and
    // reports its changes back through Ichanged and CommitSplitChanges.
    ModPage = new TIgenModulatorPage(editor_, *this, this);
    PgCtrlSplitData->addTab(ModPage, "Modulators");
    PgCtrlSplitData->addTab(BuildCustomPage(), "Custom Features");
    main->addWidget(PgCtrlSplitData, 1);
    btnShowWaveEdit = new QCheckBox("Show wave editor", this);
    btnShowWaveEdit->setObjectName("btnShowWaveEdit");
    main->addWidget(btnShowWaveEdit);
    outer->addLayout(main, 1);
}

// Builds three groups: keys and velocity across both columns, then volume with pan beside the
// filter. The key and velocity group has no Apply button, unlike the other two.
QWidget* TIgenEditForm::BuildBasicPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    gbKeysVel = new QGroupBox("Keys and Velocity", page);
    gbKeysVel->setObjectName("gbKeysVel");
    auto* kv = new QGridLayout(gbKeysVel);
    spedKeyLo = Spin("spedKeyLo", 0, 127, gbKeysVel);
    spedKeyHi = Spin("spedKeyHi", 0, 127, gbKeysVel);
    spedVelLo = Spin("spedVelLo", 0, 127, gbKeysVel);
    // The lower limit is 1 here, not 0 as in the other three fields, so a velocity range of 0 to 0
    // cannot be entered; setting 0 from code gives 1.
    spedVelHi = Spin("spedVelHi", 1, 127, gbKeysVel);
    edKeyLo = ReadOnly("edKeyLo", gbKeysVel);
    edKeyHi = ReadOnly("edKeyHi", gbKeysVel);
    for (QLineEdit* e : {edKeyLo, edKeyHi})
        e->setMaximumWidth(60);
    kv->addWidget(new QLabel("Key range", gbKeysVel), 0, 0);
    kv->addWidget(spedKeyLo, 0, 1);
    kv->addWidget(edKeyLo, 0, 2);
    kv->addWidget(new QLabel("to", gbKeysVel), 0, 3);
    kv->addWidget(spedKeyHi, 0, 4);
    kv->addWidget(edKeyHi, 0, 5);
    // Velocities have no note name, so column 2 stays empty in this row. That keeps "to" and the
    // upper field exactly below those of the key row.
    kv->addWidget(new QLabel("Velocity range", gbKeysVel), 1, 0);
    kv->addWidget(spedVelLo, 1, 1);
    kv->addWidget(new QLabel("to", gbKeysVel), 1, 3);
    kv->addWidget(spedVelHi, 1, 4);
    btnSuggest = Button("btnSuggest", "Suggest a key range", gbKeysVel);
    btnSuggest->setToolTip("Let Dalmik find a suitable range");
    kv->addWidget(btnSuggest, 2, 0, 1, 6);
    grid->addWidget(gbKeysVel, 0, 0, 1, 2);

    auto* volPan = new QGroupBox("Volume and Pan", page);
    auto* vp = new QGridLayout(volPan);
    edVolume = new QLineEdit(volPan);
    edVolume->setObjectName("edVolume");
    edVolume->setMaximumWidth(70);
    tbVolume = new QSlider(Qt::Horizontal, volPan);
    tbVolume->setObjectName("tbVolume");
    tbVolume->setRange(0, 960);
    tbPan = new QSlider(Qt::Horizontal, volPan);
    tbPan->setObjectName("tbPan");
    // The range is symmetrical, so 0 is the middle of the slider.
    tbPan->setRange(-500, 500);
    stPan = new QLabel(volPan);
    stPan->setObjectName("stPan");
    stPan->setMinimumWidth(50);
    btnCenter = Button("btnCenter", "Center", volPan);
    btnApplyVolPan = Button("btnApplyVolPan", "Apply", volPan);
    vp->addWidget(new QLabel("Atten. dB", volPan), 0, 0);
    vp->addWidget(edVolume, 0, 1);
    vp->addWidget(tbVolume, 0, 2);
    vp->addWidget(new QLabel("Pan", volPan), 1, 0);
    vp->addWidget(stPan, 1, 1);
    vp->addWidget(tbPan, 1, 2);
    vp->addWidget(btnCenter, 1, 3);
    vp->addWidget(btnApplyVolPan, 0, 3);
    grid->addWidget(volPan, 1, 0);

    auto* filter = new QGroupBox("Low-pass filter", page);
    auto* fl = new QGridLayout(filter);
    eudFilterFreq = Spin("eudFilterFreq", 0, 20000, filter);
    // The arrows move by 10 Hz, while a typed frequency can be any whole number in the range.
    eudFilterFreq->setSingleStep(10);
    eudFilterQ = new QDoubleSpinBox(filter);
    eudFilterQ->setObjectName("eudFilterQ");
    eudFilterQ->setRange(0, 96);
    // One decimal gives steps of a tenth: a value of 12.34 set from code is held as 12.3.
    eudFilterQ->setDecimals(1);
    eudFilterQ->setKeyboardTracking(false);
    btnApplyFilter = Button("btnApplyFilter", "Apply", filter);
    btnRemoveFreq = Button("btnRemoveFreq", "Remove", filter);
    btnRemoveQ = Button("btnRemoveQ", "Remove", filter);
    fl->addWidget(new QLabel("Frequency (Hz)", filter), 0, 0);
    fl->addWidget(eudFilterFreq, 0, 1);
    fl->addWidget(btnRemoveFreq, 0, 2);
    fl->addWidget(new QLabel("Resonance level", filter), 1, 0);
    fl->addWidget(eudFilterQ, 1, 1);
    fl->addWidget(btnRemoveQ, 1, 2);
    fl->addWidget(btnApplyFilter, 2, 2);
    grid->addWidget(filter, 1, 1);
    // Row 2 is empty and takes the spare height, which keeps the groups together at the top when
    // the window grows.
    grid->setRowStretch(2, 1);
    return page;
}

// Puts the four tabs of generator controls on the left and the envelope preview with its scales on
// the right, at a width ratio of 3 to 2. The tabs all come from addPage, which fills Spins as a
// side effect through AddSpin.
QWidget* TIgenEditForm::BuildEnvelopePage() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    pcEnvelopes = new QTabWidget(page);
    pcEnvelopes->setObjectName("pcEnvelopes");
    // Makes one tab from a list of captions and generators. The buttons are passed in ready-made,
    // as the member pointers to them have to be set outside.
    auto addPage = [this](const QString& caption, std::initializer_list<SpinRow> rows,
                          std::initializer_list<QPushButton*> buttons) {
        auto* sub = new QWidget(pcEnvelopes);
        auto* g = new QGridLayout(sub);
        int i = 0;
        for (const SpinRow& r : rows) {
            // Entries run down five rows and then move two grid columns to the right, one for the
            // caption and one for the control. Entry i = 7 gives row 7 % 5 = 2 and column (7 / 5)
            // * 2 = 2, with its control in column 3.
            g->addWidget(new QLabel(r.caption, sub), i % 5, (i / 5) * 2);
            g->addWidget(AddSpin(r.gen), i % 5, (i / 5) * 2 + 1);
            ++i;
        }
        // Entries occupy rows 0 to 4, since i % 5 goes no higher, so row 5 is free for the buttons
        // however long the list is.
        int c = 0;
        for (QPushButton* b : buttons)
            g->addWidget(b, 5, c++);
        g->setRowStretch(6, 1);
        pcEnvelopes->addTab(sub, caption);
    };
    // These must exist before the addPage calls, because the lists there copy the pointers as they
    // are at that moment. The page is their first parent; the layout of the tab they are added to
    // takes them over.
    btnCopyVol = Button("btnCopyVol", "Copy", page);
    btnPasteVol = Button("btnPasteVol", "Paste", page);
    btnCopyMod = Button("btnCopyMod", "Copy", page);
    btnPasteMod = Button("btnPasteMod", "Paste", page);
    addPage("Vol Envelope",
            {{"Delay", 33},
             {"Attack", 34},
             {"Hold", 35},
             {"Decay", 36},
             {"Sustain level", 37},
             {"Release", 38},
             {"Key to H.", 39},
             {"Key to D.", 40}},
            {btnCopyVol, btnPasteVol});
    // Ten entries fill both columns exactly: "Release" is i = 5 and opens the second column at row
    // 0. Another entry would start a third column.
    addPage("Mod Envelope",
            {{"Delay", 25},
             {"Attack", 26},
             {"Hold", 27},
             {"Decay", 28},
             {"Sustain level", 29},
             {"Release", 30},
             {"-> Pitch", 7},
             {"-> Filter Fq", 11},
             {"Key to H.", 31},
             {"Key to D.", 32}},
            {btnCopyMod, btnPasteMod});
    addPage("Mod LFO",
            {{"Delay", 21},
             {"Frequency", 22},
             {"-> Pitch", 5},
             {"-> Filter Fq", 10},
             {"-> Volume", 13}},
            {});
    // The volume amount of this LFO, generator 14, is not here but in the DLS group of the custom
    // page.
    addPage("Vib LFO", {{"Delay", 23}, {"Frequency", 24}, {"-> Pitch", 6}}, {});
    row->addWidget(pcEnvelopes, 3);

    auto* right = new QGridLayout;
    // The two labels are handed to the preview through its members but belong to the page and are
    // placed in its grid, outside the drawing area. Both have to be set before the layout code
    // below uses them.
    pbEnvelope = new EnvelopePreview(page);
    pbEnvelope->setObjectName("pbEnvelope");
    pbEnvelope->laSusTime = new QLabel(page);
    pbEnvelope->laSusTime->setObjectName("laSusTime");
    pbEnvelope->laSusTime->setWordWrap(true);
    pbEnvelope->laTMax = new QLabel(page);
    pbEnvelope->laTMax->setObjectName("laTMax");
    // Equal stretches follow the captions, the last one included, so the three stand at the top of
    // equal thirds of the height and not at its two ends and middle.
    auto* left = new QVBoxLayout;
    for (const char* text : {"0 dB", "-60 dB", "-100 dB"}) {
        left->addWidget(new QLabel(text, page));
        left->addStretch(1);
    }
    auto* percent = new QVBoxLayout;
    for (const char* text : {"100 %", "10 %", "0.10 %"}) {
        percent->addWidget(new QLabel(text, page));
        percent->addStretch(1);
    }
    right->addWidget(pbEnvelope->laSusTime, 0, 0, 1, 3);
    right->addLayout(left, 1, 0);
    right->addWidget(pbEnvelope, 1, 1);
    right->addLayout(percent, 1, 2);
    auto* axis = new QHBoxLayout;
    axis->addWidget(new QLabel("0", page));
    axis->addStretch(1);
    axis->addWidget(new QLabel("Time / s ", page));
    axis->addStretch(1);
    axis->addWidget(pbEnvelope->laTMax);
    right->addLayout(axis, 2, 1);
    btnApplyEnv = Button("btnApplyEnv", "Apply", page);
    right->addWidget(btnApplyEnv, 3, 2);
    // Row 1 and column 1 alone stretch, so extra space goes to the preview while the scales keep
    // their size.
    right->setRowStretch(1, 1);
    right->setColumnStretch(1, 1);
    row->addLayout(right, 2);
    return page;
}

// Besides returning the page, this keeps it in wavePage_, from where WavePage() hands it out. Its
// number fields are registered in WaveFields by generator, which lets code handle them by number
// without a member for each.
QWidget* TIgenEditForm::BuildWavePage() {
    auto* page = wavePage_ = new QWidget(this);
    auto* g = new QGridLayout(page);
    // The slots of generators without a field on this page stay null, so loops over WaveFields
    // must test for that.
    auto field = [&](const char* name, int gen, int lo, int hi) {
        QSpinBox* s = Spin(name, lo, hi, page);
        WaveFields[size_t(gen)] = s;
        return s;
    };
    // A row "caption" coarse-field "fine" fine-field; each field {name, generator}.
    struct Field {
        const char* name;
        int gen;
    };
    // Serves both the page's grid and the one in the loop group. It asks the grid for its parent
    // widget, so the grid must already be installed on one. The fields start as children of the
    // page and addWidget moves them into the group where needed. Both fields get the same limits.
    auto pair = [&](QGridLayout* grid, int row, const char* caption, Field coarse, Field fine,
                    int lo, int hi) {
        QWidget* parent = grid->parentWidget();
        grid->addWidget(new QLabel(caption, parent), row, 0);
        grid->addWidget(field(coarse.name, coarse.gen, lo, hi), row, 1);
        grid->addWidget(new QLabel("fine", parent), row, 2);
        grid->addWidget(field(fine.name, fine.gen, lo, hi), row, 3);
    };
    edSample = ReadOnly("edSample", page);
    edLinkedSample = ReadOnly("edLinkedSample", page);
    btnReassign = Button("btnReassign", "Reassign", page);
    btnReassignLink = Button("btnReassignLink", "Reassign", page);
    g->addWidget(new QLabel("Sample", page), 0, 0);
    g->addWidget(edSample, 0, 1, 1, 2);
    g->addWidget(btnReassign, 0, 3);
    g->addWidget(new QLabel("Linked sample", page), 1, 0);
    g->addWidget(edLinkedSample, 1, 1, 1, 2);
    g->addWidget(btnReassignLink, 1, 3);
    // In SoundFont a coarse step counts 32768 sample points, so coarse 1 with fine 100 makes an
    // offset of 32868.
    pair(g, 2, "Start offset, coarse", {"edStartOfsC", gen::startAddrsCoarseOffset},
         {"edStartOfsF", gen::startAddrsOffset}, 0, 32000);
    pair(g, 3, "Stop offset, coarse", {"edStopOfsC", gen::endAddrsCoarseOffset},
         {"edStopOfsF", gen::endAddrsOffset}, 0, 32000);
    // The tuning fields have ranges of their own.
    pair(g, 4, "Tune - coarse", {"edTuneC", gen::coarseTune}, {"edTuneF", gen::fineTune}, -120,
         120);
    // The call above gave both fields -120 to 120. The fine field counts cents, so it is narrowed
    // to stay below one semitone; this must follow the call that puts it into WaveFields.
    WaveFields[gen::fineTune]->setRange(-99, 99);
    g->addWidget(new QLabel("Rootkey", page), 5, 0);
    // The extra value -1 lies below the lowest MIDI key and means that no root key is set,
    // matching the label's initial text.
    g->addWidget(field("edRootkey", gen::overridingRootKey, -1, 127), 5, 1);
    laRootKey = new QLabel("Not Defined", page);
    laRootKey->setObjectName("laRootKey");
    g->addWidget(laRootKey, 5, 2);

    auto* loop = new QGroupBox("Loop", page);
    auto* lg = new QGridLayout(loop);
    // Grey means that the split has no loop setting of its own and the global split's applies, as
    // the caption says.
    cbLoop = new LoopCheckBox("Loop undef (see Global)", loop);
    cbLoop->setObjectName("cbLoop");
    cbLoop->setTristate(true);
    cbContinue = new QCheckBox("Continue after release", loop);
    cbContinue->setObjectName("cbContinue");
    btnRemoveLoopStart = Button("btnRemoveLoopStart", "Remove", loop);
    btnRemoveLoopStop = Button("btnRemoveLoopStop", "Remove", loop);
    lg->addWidget(cbLoop, 0, 0, 1, 2);
    lg->addWidget(cbContinue, 0, 2, 1, 3);
    // A loop point can move either way from the sample's own, so these limits reach below zero,
    // unlike the offsets of the sample's start and stop.
    pair(lg, 1, "Start offset, coarse", {"edLoopStartC", gen::startloopAddrsCoarseOffset},
         {"edLoopStartF", gen::startloopAddrsOffset}, -32000, 32000);
    lg->addWidget(btnRemoveLoopStart, 1, 4);
    pair(lg, 2, "Stop offset, coarse", {"edLoopStopC", gen::endloopAddrsCoarseOffset},
         {"edLoopStopF", gen::endloopAddrsOffset}, -32000, 32000);
    lg->addWidget(btnRemoveLoopStop, 2, 4);
    g->addWidget(loop, 6, 0, 1, 4);
    btnApplyAll = Button("btnApplyAll", "Apply to all samples", page);
    btnApplySample = Button("btnApplySample", "Apply", page);
    g->addWidget(btnApplyAll, 7, 2);
    g->addWidget(btnApplySample, 7, 3);
    g->setRowStretch(8, 1);
    return page;
}

QWidget* TIgenEditForm::BuildCustomPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* note = new QLabel("Custom features are supported by ALL products in the Tonvale series. "
                            "Other programs should be capable of ignoring these features.",
                            page);
    note->setWordWrap(true);
    v->addWidget(note);
    cbPlayToEnd = new QCheckBox("Always play sample to end", page);
    cbPlayToEnd->setObjectName("cbPlayToEnd");
    v->addWidget(cbPlayToEnd);
    gbDLS = new QGroupBox("DLS", page);
    gbDLS->setObjectName("gbDLS");
    auto* g = new QGridLayout(gbDLS);
    // SoundFont leaves generators 14, 18 and 19 unused, which is why other programs can be
    // expected to skip them.
    const SpinRow rows[] = {{"Velocity to Volume Env. Attack (2^AV/s)", 18},
                            {"Vel. to Modulation Env. Attack (2^AV/s)", 19},
                            {"Vib LFO to Volume", 14}};
    int r = 0;
    for (const SpinRow& row : rows) {
        g->addWidget(new QLabel(row.caption, gbDLS), r, 0);
        // The test gives true for 18 and 19 and false for 14. Generator 14 is therefore created in
        // the same way as the controls of the envelope page.
        g->addWidget(AddSpin(row.gen, row.gen != 14), r, 1);
        ++r;
    }
    btnDlsHelp = Button("btnDlsHelp", "?", gbDLS);
    btnDlsHelp->setFixedWidth(28);
    g->setColumnStretch(2, 1);
    btnApplyDls = Button("btnApplyDls", "Apply", gbDLS);
    // After the loop r is 3, the first row below the controls, so the buttons move down by
    // themselves if a row is added.
    g->addWidget(btnDlsHelp, r, 0, Qt::AlignLeft);
    g->addWidget(btnApplyDls, r, 1);
    v->addWidget(gbDLS);
    v->addStretch(1);
    return page;
}

} // namespace tv
