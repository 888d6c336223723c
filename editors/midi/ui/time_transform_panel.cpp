/*
 * Provides the fields that change the song's resolution and stretch its tracks, and brings the
 * piano roll up to date afterwards. Each handler asks the roll for its edit model anew and does
 * nothing to the song without one. The edits themselves are done by the time transform functions;
 * if one reports success, TimesChanged() refreshes what depends on ticks, and ShowCurrentTempo()
 * passes a corrected tempo to the ShowTempo callback.
 */
#include "editors/midi/ui/time_transform_panel.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/time_transforms.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace tv {
namespace {

// Index of a tab in the roll's PRPageControl; it has to follow the order in which the tabs are
// added.
constexpr int kMiscPage = 6;

} // namespace

TimeTransformPanel::TimeTransformPanel(TPianoRollForm& roll, QWidget* parent)
    : QWidget(parent), roll_(roll) {
    setObjectName("paTimeTransform");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* resolution = new QGroupBox("Resolution", this);
    auto* resolutionGrid = new QGridLayout(resolution);
    resolutionGrid->addWidget(new QLabel("PPQN", resolution), 0, 0);
    spedPPQN = new QSpinBox(resolution);
    spedPPQN->setObjectName("spedPPQN");
    spedPPQN->setRange(1, 32000); // 0 would leave the song without a resolution
    // Reports a typed number only when the entry is finished. Otherwise typing 480 would set the
    // resolution to 4, then 48, then 480.
    spedPPQN->setKeyboardTracking(false);
    spedPPQN->setToolTip("Ticks per quarter note; the events keep their ticks");
    resolutionGrid->addWidget(spedPPQN, 0, 1);
    btnChangeBPM_PPQN = new QPushButton("Change BPM accordingly", resolution);
    btnChangeBPM_PPQN->setObjectName("btnChangeBPM_PPQN");
    resolutionGrid->addWidget(btnChangeBPM_PPQN, 1, 0, 1, 2);
    row->addWidget(resolution, 0, Qt::AlignTop);

    auto* stretch = new QGroupBox("Stretch/shrink track(s)", this);
    stretch->setObjectName("gbStretch");
    auto* stretchGrid = new QGridLayout(stretch);
    stretchGrid->addWidget(new QLabel("Amount", stretch), 0, 0);
    edStretchAmount = new QLineEdit("1.000000", stretch);
    edStretchAmount->setObjectName("edStretchAmount");
    stretchGrid->addWidget(edStretchAmount, 0, 1);
    btnApplyStretch = new QPushButton("Apply", stretch);
    btnApplyStretch->setObjectName("btnApplyStretch");
    stretchGrid->addWidget(btnApplyStretch, 0, 2);
    cbStretchAll = new QCheckBox("Apply to ALL tracks and Markers", stretch);
    cbStretchAll->setObjectName("cbStretchAll");
    stretchGrid->addWidget(cbStretchAll, 1, 0, 1, 3);
    cbChangedBPM = new QCheckBox("Change BPM accordingly", stretch);
    cbChangedBPM->setObjectName("cbChangedBPM");
    // Matches cbStretchAll, which starts unchecked; from then on its toggled signal enables and
    // disables this box.
    cbChangedBPM->setEnabled(false);
    stretchGrid->addWidget(cbChangedBPM, 2, 0, 1, 3);
    row->addWidget(stretch, 0, Qt::AlignTop);

    connect(spedPPQN, &QSpinBox::valueChanged, this, [this] { spedPPQNChange(); });
    connect(btnChangeBPM_PPQN, &QPushButton::clicked, this, [this] { btnChangeBPM_PPQNClick(); });
    connect(btnApplyStretch, &QPushButton::clicked, this, [this] { btnApplyStretchClick(); });
    connect(cbStretchAll, &QCheckBox::toggled, cbChangedBPM, &QCheckBox::setEnabled);
    // The resolution can change while another page is in front, so the field is read again
    // whenever this page comes up.
    connect(roll.PRPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kMiscPage) ShowPPQN();
    });
}

void TimeTransformPanel::ShowPPQN() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // Without the blocker, showing the value would run spedPPQNChange() and set the resolution as
    // if the user had entered it.
    const QSignalBlocker quiet(spedPPQN);
    spedPPQN->setValue(io->PPQN);
}

void TimeTransformPanel::spedPPQNChange() {
    MidiEditModel* model = roll_.EditModel();
    if (!model || !SetSongPPQN(*model, spedPPQN->value())) {
        ShowPPQN(); // refused: the field shows the song's resolution again
        return;
    }
    TimesChanged();
}

// Refreshes the tempo display only; the views and standard lengths are left as they are.
void TimeTransformPanel::btnChangeBPM_PPQNClick() {
    MidiEditModel* model = roll_.EditModel();
    if (model && ChangeTempoForPPQN(*model)) ShowCurrentTempo();
}

void TimeTransformPanel::btnApplyStretchClick() {
    MidiEditModel* model = roll_.EditModel();
    if (!model) return;
    StretchRequest request;
    request.Amount = ParseStretchAmount(edStretchAmount->text().toStdString());
    request.AllTracks = cbStretchAll->isChecked();
    // Clearing "ALL tracks" disables the tempo box but leaves its check mark, so the mark counts
    // only while the box is enabled.
    request.ChangeBPM = cbChangedBPM->isEnabled() && cbChangedBPM->isChecked();
    // With any other result nothing is refreshed and the entered amount stays in the field.
    if (StretchTracks(*model, roll_.EditTrack(), request) != StretchResult::Done) return;
    if (request.ChangeBPM) ShowCurrentTempo();
    roll_.hooks.ShowEventList(roll_.EditTrack());
    TimesChanged();
}

// Shared by both edits. The scroll range is set before the repaint, so that the roll is drawn with
// the new one.
void TimeTransformPanel::TimesChanged() {
    const int ppqn = Song().MidiIO ? Song().MidiIO->PPQN : 0;
    roll_.EditNote->SetStandardLengths(ppqn);
    roll_.BatchPage->SetStandardLengths(ppqn);
    roll_.SetHorzScrollRange();
    roll_.RepaintAll();
    roll_.hooks.RepaintLane();
}

void TimeTransformPanel::ShowCurrentTempo() {
    // The tempo is in microseconds per quarter note. If none is set, 500000 stands in, which gives
    // 60000000 / 500000 = 120 BPM. The division is done in double, so 700000 gives about 85.71 and
    // not 85.
    const int32_t tempo = Song().CurrentTempo > 0 ? Song().CurrentTempo : 500000;
    ShowTempo(60000000.0 / tempo);
}

} // namespace tv
