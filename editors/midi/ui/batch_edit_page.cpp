/*
 * Builds the roll's page for changing many notes at once and passes its field values to the
 * model's note functions. Each command fetches the model and the edited track from the roll when
 * it runs, so nothing about the track is kept here, and takes its range of notes from the two
 * radio buttons through Scope(). Showing the page sets those buttons and the velocity field from
 * the current selection. Quantizing and the question about which notes to delete are supplied from
 * outside, and their controls stay disabled until then.
 */
#include "editors/midi/ui/batch_edit_page.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/roll_edit_rules.h"
#include "editors/midi/standard_lengths.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_look.h"
#include "editors/midi/ui/standard_length_combo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// Zero-based index of this page in the roll's PRPageControl. It must follow the tab order, or
// PageShown would run for another tab.
constexpr int kBatchPage = 4;
constexpr int kSixth = 4; // "1/6", chosen while nothing was

QPushButton* ApplyButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton("Apply", parent);
    button->setObjectName(name);
    return button;
}

QSpinBox* NumberField(QWidget* parent, const char* name, int low, int high) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(low, high);
    field->setFixedWidth(Scaled(64));
    return field;
}

} // namespace

BatchEditPage::BatchEditPage(TPianoRollForm& roll, QWidget* parent) : QWidget(parent), roll_(roll) {
    setObjectName("paBatchEdit");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(BuildWhichNotes(), 0, Qt::AlignTop);
    row->addWidget(BuildTranspose(), 0, Qt::AlignTop);
    row->addWidget(BuildVelocity(), 0, Qt::AlignTop);
    row->addWidget(BuildLength(), 0, Qt::AlignTop);
    row->addStretch(1);
    // Refreshes the page whenever its tab comes up, as the selection may have changed while
    // another tab was shown.
    connect(roll.PRPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == kBatchPage) PageShown();
    });
}

QWidget* BatchEditPage::BuildWhichNotes() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* which = new QGroupBox("Select what to modify", box);
    auto* choices = new QVBoxLayout(which);
    rbModifyAllNotes = new QRadioButton("The whole track (ALL notes)", which);
    rbModifyAllNotes->setObjectName("rbModifyAllNotes");
    rbModifyAllNotes->setChecked(true);
    rbModifySelected = new QRadioButton("Selected notes only", which);
    rbModifySelected->setObjectName("rbModifySelected");
    // Stays disabled until PageShown finds a selected note.
    rbModifySelected->setEnabled(false);
    choices->addWidget(rbModifyAllNotes);
    choices->addWidget(rbModifySelected);
    column->addWidget(which);
    btnDoQuantize = new QPushButton("Snap / Quantize   notes", box);
    btnDoQuantize->setObjectName("btnDoQuantize");
    // SetQuantize enables this once it has a handler to run.
    btnDoQuantize->setEnabled(false);
    column->addWidget(btnDoQuantize);
    btnDeleteNotes = new QPushButton("Delete ALL\nor selected notes", box);
    btnDeleteNotes->setObjectName("btnDeleteNotes");
    column->addWidget(btnDeleteNotes);
    // clicked is not emitted by setChecked, so code that switches these buttons has to call
    // WhichNotesClick itself, as PageShown and btnDeleteNotesClick do.
    connect(rbModifyAllNotes, &QRadioButton::clicked, this, [this] { WhichNotesClick(); });
    connect(rbModifySelected, &QRadioButton::clicked, this, [this] { WhichNotesClick(); });
    // The button acts at once on the scope chosen above; the popup item passes true and asks
    // first.
    connect(btnDeleteNotes, &QPushButton::clicked, this, [this] { btnDeleteNotesClick(false); });
    return box;
}

QWidget* BatchEditPage::BuildTranspose() {
    auto* group = new QGroupBox("Move notes up / down", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Number of semi-tones", group), 0, 0, 1, 2);
    edNote = NumberField(group, "edNote", -127, 127);
    grid->addWidget(edNote, 1, 0);
    btnMoveUpDn = ApplyButton(group, "btnMoveUpDn");
    grid->addWidget(btnMoveUpDn, 1, 1);
    cbApplyToAll = new QCheckBox("Apply to all tracks", group);
    cbApplyToAll->setObjectName("cbApplyToAll");
    grid->addWidget(cbApplyToAll, 2, 0, 1, 2);
    cbExceptPercussion = new QCheckBox("... except percussion", group);
    cbExceptPercussion->setObjectName("cbExceptPercussion");
    grid->addWidget(cbExceptPercussion, 3, 0, 1, 2);
    connect(btnMoveUpDn, &QPushButton::clicked, this, [this] { btnMoveUpDnClick(); });
    return group;
}

QWidget* BatchEditPage::BuildVelocity() {
    auto* group = new QGroupBox("Velocity", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Up / Down", group), 0, 0);
    edVelAddSub = NumberField(group, "edVelAddSub", -127, 127);
    grid->addWidget(edVelAddSub, 0, 1);
    btnVelAddSub = ApplyButton(group, "btnVelAddSub");
    grid->addWidget(btnVelAddSub, 0, 2);
    grid->addWidget(new QLabel("Change to:", group), 1, 0);
    edVelocity = new QDoubleSpinBox(group);
    edVelocity->setObjectName("edVelocity");
    edVelocity->setRange(1, 127);
    // One decimal lets the field show a mean velocity, which need not be whole.
    edVelocity->setDecimals(1);
    edVelocity->setValue(125);
    edVelocity->setFixedWidth(Scaled(64));
    grid->addWidget(edVelocity, 1, 1);
    btnVelocity = ApplyButton(group, "btnVelocity");
    grid->addWidget(btnVelocity, 1, 2);
    laMeanVelocity = new QLabel(group);
    laMeanVelocity->setObjectName("laMeanVelocity");
    laMeanVelocity->setWordWrap(true);
    grid->addWidget(laMeanVelocity, 2, 0, 1, 3);
    connect(btnVelAddSub, &QPushButton::clicked, this, [this] { btnVelocityClick(true); });
    connect(btnVelocity, &QPushButton::clicked, this, [this] { btnVelocityClick(false); });
    return group;
}

QWidget* BatchEditPage::BuildLength() {
    auto* group = new QGroupBox("Note length", this);
    auto* grid = new QGridLayout(group);
    cbNoteLengths = new QComboBox(group);
    cbNoteLengths->setObjectName("cbNoteLengths");
    cbNoteLengths->setToolTip("Standard lengths");
    grid->addWidget(cbNoteLengths, 0, 0, 1, 2);
    cbDot = new QCheckBox("Dotted", group);
    cbDot->setObjectName("cbDot");
    grid->addWidget(cbDot, 0, 2);
    grid->addWidget(new QLabel("Change to:", group), 1, 0);
    edLength = NumberField(group, "edLength", 0, 32000);
    edLength->setValue(120);
    grid->addWidget(edLength, 1, 1);
    btnChangeLength = ApplyButton(group, "btnChangeLength");
    grid->addWidget(btnChangeLength, 1, 2);
    // activated comes from the user's choice alone, so filling the list from code does not
    // overwrite the length typed below.
    connect(cbNoteLengths, &QComboBox::activated, this, [this] { cbNoteLengthsChange(); });
    connect(cbDot, &QCheckBox::clicked, this, [this] { cbNoteLengthsChange(); });
    connect(btnChangeLength, &QPushButton::clicked, this, [this] { btnChangeLengthClick(); });
    return group;
}

// With neither button touched this means the whole track, since that button starts out checked.
NoteScope BatchEditPage::Scope() const {
    return rbModifyAllNotes->isChecked() ? NoteScope::AllNotes : NoteScope::SelectedNotes;
}

// The entries depend on the resolution, so the list has to be filled again when ppqn changes.
void BatchEditPage::SetStandardLengths(int ppqn) {
    FillStandardLengths(cbNoteLengths, ppqn, kSixth);
}

// Sets the page up from the selected notes of the edited track. Velocities 60, 61 and 61 give 182
// / 3, shown as 60.7; without a selected note the velocity field goes to 1 and the scope to the
// whole track.
void BatchEditPage::PageShown() {
    const int t = roll_.EditTrack();
    MidiEditModel* model = roll_.EditModel();
    if (!model || !model->ValidTrack(t)) return;
    int count = 0, sum = 0;
    // Only note-on events count, so other selected events neither enable the choice nor shift the
    // mean.
    for (const TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data)
        if (ev.Ctrl == kNoteOn && ev.Selected) {
            ++count;
            sum += ev.Vel;
        }
    laMeanVelocity->setText(QString("= mean value of %1 selected notes").arg(count));
    // With no selected note, checking the other button also unchecks this one, so a disabled
    // choice cannot remain the scope.
    rbModifySelected->setEnabled(count > 0);
    (count > 0 ? rbModifySelected : rbModifyAllNotes)->setChecked(true);
    edVelocity->setValue(count > 0 ? double(sum) / count : 1.0);
    WhichNotesClick();
}

void BatchEditPage::SetQuantize(std::function<void()> show) {
    // Drops the previous handler first; otherwise a second call would leave both connected and one
    // click would run the two of them.
    disconnect(btnDoQuantize, &QPushButton::clicked, nullptr, nullptr);
    // An empty function disables the button. It is tested here, before the move below leaves show
    // in an unspecified state.
    btnDoQuantize->setEnabled(bool(show));
    if (show) connect(btnDoQuantize, &QPushButton::clicked, this, std::move(show));
}

void BatchEditPage::SetAskWhichNotes(std::function<std::optional<NoteScope>()> ask) {
    askWhichNotes_ = std::move(ask);
    // The popup item may not exist yet. AddPopupItems makes the same test, so the two calls can
    // come in either order.
    if (miDeleteAllOrSelected) miDeleteAllOrSelected->setEnabled(bool(askWhichNotes_));
}

// Places the new item directly after the action named before, not in front of it.
void BatchEditPage::AddPopupItems(QMenu* popup, QAction* before) {
    const QList<QAction*> items = popup->actions();
    const qsizetype at = items.indexOf(before);
    // insertAction puts an item in front of the given action and appends it for null. Null results
    // both when before is the last item and when the popup does not hold it.
    QAction* next = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    miDeleteAllOrSelected = new QAction("Delete ALL or selected notes", popup);
    miDeleteAllOrSelected->setObjectName("DeleteAllOrSelected1");
    miDeleteAllOrSelected->setEnabled(bool(askWhichNotes_));
    popup->insertAction(next, miDeleteAllOrSelected);
    connect(miDeleteAllOrSelected, &QAction::triggered, this,
            [this] { btnDeleteNotesClick(true); });
}

void BatchEditPage::WhichNotesClick() {
    // Transposing all tracks makes sense for whole tracks only. The tick itself stays and counts
    // again once the whole track is chosen.
    cbApplyToAll->setEnabled(rbModifyAllNotes->isChecked());
}

// The roll and the lane are drawn separately, so both are told to repaint.
void BatchEditPage::NotesChanged() {
    roll_.RepaintAll();
    roll_.hooks.RepaintLane();
}

void BatchEditPage::btnMoveUpDnClick() {
    MidiEditModel* model = roll_.EditModel();
    if (!model) return;
    // A tick left in the disabled box must not count: with selected notes as the scope, the edited
    // track alone is transposed.
    const bool allTracks = cbApplyToAll->isEnabled() && cbApplyToAll->isChecked();
    if (TransposeNotes(*model, roll_.EditTrack(), edNote->value(), Scope(), allTracks,
                       cbExceptPercussion->isChecked()))
        NotesChanged();
}

void BatchEditPage::btnVelocityClick(bool addSub) {
    MidiEditModel* model = roll_.EditModel();
    if (!model) return;
    const int t = roll_.EditTrack();
    if (!addSub) {
        // A result means the velocities were set, and the field then shows the whole number that
        // was used. Without one the typed value stays.
        if (const std::optional<int> v = SetVelocities(*model, t, Scope(), edVelocity->value()))
            edVelocity->setValue(*v);
        return;
    }
    const int offset = edVelAddSub->value();
    // The offset is relative, so the field returns to 0 before it is applied: a second click on
    // Apply then does not add the same amount again. It is read first for that reason, and it is
    // cleared even when the change is refused.
    edVelAddSub->setValue(0);
    const std::optional<VelocityOffset> done = OffsetVelocities(*model, t, Scope(), offset);
    // The mean can be missing from a successful result; the field then keeps its value.
    if (done && done->Mean) edVelocity->setValue(*done->Mean);
}

void BatchEditPage::btnChangeLengthClick() {
    MidiEditModel* model = roll_.EditModel();
    if (model && SetLengths(*model, roll_.EditTrack(), Scope(), edLength->value())) NotesChanged();
}

// Turns the chosen entry and the dot into ticks in the length field. The notes change later, when
// Apply is pressed.
void BatchEditPage::cbNoteLengthsChange() {
    const TMidiIO* io = Song().MidiIO.get();
    // With no entry chosen the field keeps its length, dotted or not.
    if (!io || io->PPQN <= 0 || Song().NumMidiTracks <= 0 || cbNoteLengths->currentIndex() < 0)
        return;
    const StandardLength entry{{}, cbNoteLengths->currentData().toInt()};
    // The spin box limits what it is given to its range, so a longer result shows as 32000.
    edLength->setValue(StandardTicks(entry, cbDot->isChecked()));
}

// With ask set, the answer goes into the radio buttons rather than straight to the deletion.
// Scope() below then reads it like a choice made on the page, and it stays chosen afterwards. No
// answer leaves the buttons and the notes untouched.
void BatchEditPage::btnDeleteNotesClick(bool ask) {
    MidiEditModel* model = roll_.EditModel();
    if (!model || !model->ValidTrack(roll_.EditTrack())) return;
    if (ask) {
        if (!askWhichNotes_) return;
        const std::optional<NoteScope> scope = askWhichNotes_();
        if (!scope) return;
        (*scope == NoteScope::AllNotes ? rbModifyAllNotes : rbModifySelected)->setChecked(true);
        WhichNotesClick();
    }
    // Any result other than Deleted ends here without a repaint.
    if (DeleteNotes(*model, roll_.EditTrack(), Scope()) != NoteDeleteResult::Deleted) return;
    roll_.ShowSelectedNote();
    NotesChanged();
}

void BatchEditPage::btnDelSelectedClick() {
    MidiEditModel* model = roll_.EditModel();
    const int t = roll_.EditTrack();
    if (!model || !model->ValidTrack(t)) return;
    // Created at the first use and kept for later ones; the window is its parent and deletes it.
    if (!fDelEvents) fDelEvents = new TfDelEvents(window());
    // These hooks are the page's own, distinct from roll_.hooks used below. No kinds returned
    // means nothing is deleted.
    const std::optional<DeleteKinds> kinds = fDelEvents->Ask(hooks.CopyKinds());
    if (kinds && DeleteSelectedKinds(*model, t, *kinds, roll_.CurrentCtrlCode) ==
                     KindDeleteResult::Deleted) {
        // Deleting kinds can remove events other than notes, so the event list is refreshed along
        // with the roll.
        roll_.hooks.ShowEventList(t);
        roll_.ShowSelectedNote();
        NotesChanged();
    } else if (kinds) {
        roll_.RepaintAll(); // the selection was cleared
    }
    // Runs on each path that got past the track check, including a dialog that returned no kinds.
    roll_.GetNumSelNotes(false);
}

} // namespace tv
