/*
 * Shows a track's selected note in spin boxes and sends edits back through hooks.Apply.
 * ShowSelectedNote fills the boxes; a change in note, velocity or length then runs ApplyChanges,
 * which sends all four values together. Setting a box from code fires the same signals as the user
 * does, so the code raises Updating around its own changes and ApplyChanges stops there. The
 * position boxes differ: a change only enables btnWhen, and the new position goes out with the
 * next ApplyChanges. The standard length list and "Dot" work by setting the length box.
 */
#include "editors/midi/ui/edit_note_frame.h"

#include "core/names.h"
#include "core/song.h"
#include "editors/midi/ui/position_trio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace tv {
namespace {

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    // Without keyboard tracking valueChanged waits until typing is finished, so entering 100 does
    // not first apply 1 and 10 to the note.
    spin->setKeyboardTracking(false);
    return spin;
}

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TEditNoteFrame::TEditNoteFrame(bool insertWhenMove, bool snapEnd, QWidget* parent)
    : QWidget(parent) {
    setObjectName("TEditNoteFrame");
    setMinimumSize(100, 100);
    auto* row = new QHBoxLayout(this);
    gbNote = new QGroupBox("Edit selected note", this);
    gbNote->setObjectName("gbNote");
    auto* grid = new QGridLayout(gbNote);
    spedNote = Spin(gbNote, "spedNote", 0, 127);
    spedVel = Spin(gbNote, "spedVel", 1, 127);
    spedLength = Spin(gbNote, "spedLength", 0, INT_MAX);
    laNoteName = new QLabel(gbNote);
    laNoteName->setObjectName("laNoteName");
    laNoteName->setMinimumWidth(40);
    btnApplyNote = Button("Apply", "btnApplyNote", gbNote);
    btnApplyVel = Button("Apply", "btnApplyVel", gbNote);
    btnApplyLength = Button("Apply", "btnApplyLength", gbNote);
    grid->addWidget(new QLabel("Note", gbNote), 0, 0);
    grid->addWidget(spedNote, 0, 1);
    grid->addWidget(laNoteName, 0, 2);
    grid->addWidget(btnApplyNote, 0, 3);
    grid->addWidget(new QLabel("Vel", gbNote), 1, 0);
    grid->addWidget(spedVel, 1, 1);
    grid->addWidget(btnApplyVel, 1, 3);
    grid->addWidget(new QLabel("Length", gbNote), 2, 0);
    grid->addWidget(spedLength, 2, 1);
    cbNoteLengths = new QComboBox(gbNote);
    cbNoteLengths->setObjectName("cbNoteLengths");
    cbNoteLengths->setToolTip("Standard lengths");
    grid->addWidget(cbNoteLengths, 2, 2);
    grid->addWidget(btnApplyLength, 2, 3);
    cbDot = new QCheckBox("Dot", gbNote);
    cbDot->setObjectName("cbDot");
    grid->addWidget(cbDot, 2, 4);
    grid->addWidget(new QLabel("Move to time", gbNote), 3, 0);
    spedBar = Spin(gbNote, "spedBar", 1, 100000);
    spedBeat = Spin(gbNote, "spedBeat", 0, 5);
    spedTicks = Spin(gbNote, "spedTicks", -1, 96);
    spedBar->setToolTip("Bars");
    spedBeat->setToolTip("Beats");
    spedTicks->setToolTip("Tick fractions");
    auto* when = new QHBoxLayout;
    when->addWidget(spedBar);
    when->addWidget(spedBeat);
    when->addWidget(spedTicks);
    grid->addLayout(when, 3, 1, 1, 2);
    btnWhen = Button("Apply", "btnWhen", gbNote);
    grid->addWidget(btnWhen, 3, 3);
    row->addWidget(gbNote);

    auto* side = new QVBoxLayout;
    btnDuplicate = Button("Duplicate", "btnDuplicate", this);
    btnDuplicate->setToolTip("Insert note copy one key above");
    btnLocate = Button("Locate", "btnLocate", this);
    cbInsertWhenMove =
        new QCheckBox("Insert new note when moving notes and clicking in empty space", this);
    cbInsertWhenMove->setObjectName("cbInsertWhenMove");
    cbInsertWhenMove->setChecked(insertWhenMove);
    cbSnapLengthToGrid = new QCheckBox("Snap end to grid (and not length)", this);
    cbSnapLengthToGrid->setObjectName("cbSnapLengthToGrid");
    cbSnapLengthToGrid->setChecked(snapEnd);
    side->addWidget(btnDuplicate, 0, Qt::AlignLeft);
    side->addWidget(btnLocate, 0, Qt::AlignLeft);
    side->addWidget(cbInsertWhenMove);
    side->addWidget(cbSnapLengthToGrid);
    side->addStretch(1);
    row->addLayout(side);
    row->addStretch(1);

    // The trio asks for a bar's beats through this function. It looks up the current song on each
    // call, so a song opened later is seen, and answers 4 while there is none.
    trio_ = new PositionTrio(
        spedBar, spedBeat, spedTicks,
        [](int32_t bar) {
            const TMidiIO* io = Song().MidiIO.get();
            return io ? io->GetBeatsPerBar(bar) : 4;
        },
        this);
    // valueChanged also fires for setValue from code, which is why every fill of these boxes runs
    // under Updating.
    for (QSpinBox* value : {spedNote, spedVel, spedLength})
        connect(value, &QSpinBox::valueChanged, this, [this] { ApplyChanges(); });
    // Disabled after ApplyChanges, so the button ends up off even if the Apply hook refills the
    // panel and enables it. EnableNote turns the first three on again, a position change turns on
    // btnWhen.
    for (QPushButton* apply : {btnApplyNote, btnApplyVel, btnApplyLength, btnWhen})
        connect(apply, &QPushButton::clicked, this, [this, apply] {
            ApplyChanges();
            apply->setEnabled(false);
        });
    // Stepping through bars and beats would drag the note through each position on the way, so a
    // change here only offers the button.
    for (QSpinBox* position : {spedBar, spedBeat, spedTicks})
        connect(position, &QSpinBox::valueChanged, this, [this] {
            if (!Updating) btnWhen->setEnabled(true);
        });
    // activated and clicked come from the user alone, so SetNumbers can set both controls without
    // changing the length.
    connect(cbNoteLengths, &QComboBox::activated, this, [this] { cbNoteLengthsChange(); });
    connect(cbDot, &QCheckBox::clicked, this, [this] { cbNoteLengthsChange(); });
    connect(btnDuplicate, &QPushButton::clicked, this, [this] { btnDuplicateClick(); });
    connect(btnLocate, &QPushButton::clicked, this, [this] {
        // Locates the start of the beat; the tick box is left out. The song needs a resolution and
        // a bar size for the conversion.
        if (Song().MidiIO && Song().MidiIO->PPQN > 0 && Song().MidiIO->BarSize > 0)
            hooks.Locate(Song().MidiIO->GetWhenFromBarBeat(uint16_t(spedBar->value()),
                                                           uint16_t(spedBeat->value())),
                         spedNote->value());
    });
    // clicked rather than toggled: setting the boxes from code, as above, writes no option.
    connect(cbInsertWhenMove, &QCheckBox::clicked, this,
            [this](bool on) { hooks.WriteOption("Insert When Move", on); });
    connect(cbSnapLengthToGrid, &QCheckBox::clicked, this,
            [this](bool on) { hooks.WriteOption("Snap end to grid", on); });
    // Starts in the state for no note. It must come after the trio is made, because SetNumbers
    // uses it.
    ShowSelectedNote(0);
}

// Reads the key from spedNote, so that box must be filled first. btnWhen always goes off, as the
// position shown is then the note's own.
void TEditNoteFrame::EnableNote(bool on) {
    gbNote->setEnabled(on);
    btnLocate->setEnabled(on);
    btnDuplicate->setEnabled(on && spedNote->value() < 127); // no key above 127
    btnApplyNote->setEnabled(on);
    btnApplyVel->setEnabled(on);
    btnApplyLength->setEnabled(on);
    btnWhen->setEnabled(false);
}

void TEditNoteFrame::ShowSelectedNote(int track) {
    track_ = track;
    Updating = true;
    const SongGlobals& song = Song();
    const TrackDataRec* note = nullptr;
    if (track >= 1 && track <= song.NumMidiTracks) {
        const TrackInfoRec& ti = song.TrackInfo[size_t(track)];
        // EventNr may be negative or past the end of the data; both count as no note.
        const int nr = ti.SelNote.EventNr;
        // Only a note fills the panel: its values would be written back into another event.
        if (nr >= 0 && size_t(nr) < ti.Data.size() && ti.Data[size_t(nr)].Ctrl == kNoteOn)
            note = &ti.Data[size_t(nr)];
    }
    // Set before the value, which the box would otherwise clamp: a real note has at least velocity
    // 1, while the empty panel shows 0.
    spedVel->setMinimum(note ? 1 : 0);
    spedNote->setValue(note ? note->Note : 0);
    spedVel->setValue(note ? note->Vel : 0);
    spedLength->setValue(note ? note->NLength : 0);
    // SetNumbers below reads NoteWhen and the length box, so both are filled before it runs.
    NoteWhen = note ? note->When : 0;
    laNoteName->setText(QString::fromStdString(LongNoteName(spedNote->value())));
    SetNumbers();
    EnableNote(note != nullptr);
    Updating = false;
}

void TEditNoteFrame::SetStandardLengths(int ppqn) {
    if (ppqn <= 0) return;
    // Read before clear, which resets the index to -1. The selection is kept by its place in the
    // list, not by its ticks.
    const int index = cbNoteLengths->currentIndex();
    // The qualifier is needed, as the method's own name hides the free function.
    lengths_ = tv::SetStandardLengths(ppqn);
    const QSignalBlocker quiet(cbNoteLengths);
    cbNoteLengths->clear();
    for (const StandardLength& entry : lengths_)
        cbNoteLengths->addItem(QString::fromStdString(entry.Text), entry.Ticks);
    cbNoteLengths->setCurrentIndex(index >= 0 ? index : 4);
}

void TEditNoteFrame::SetNumbers() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->BarSize == 0) return;
    // Restored at the end instead of cleared, so that a call from within ShowSelectedNote leaves
    // its guard standing.
    const bool was = Updating;
    Updating = true;
    BarBeatTick p;
    io->GetBarBeatTick(NoteWhen, p.Bar, p.Beat, p.Tick);
    // A position outside these bounds is replaced by the default one.
    if (p.Bar < 1 || p.Bar > 32767 || p.Beat < 1 || p.Beat > 32767 || p.Tick < 0 || p.Tick > 32767)
        p = BarBeatTick{};
    // The ranges go first, so that Set meets those of the current song.
    trio_->SetRanges(io->PPQN, io->PPQN);
    trio_->Set(p);
    const QSignalBlocker quietLengths(cbNoteLengths), quietDot(cbDot);
    cbDot->setChecked(false);
    cbNoteLengths->setCurrentIndex(-1);
    // Matches against the entries filled by SetStandardLengths, so that must have run for a length
    // to be found.
    const LengthChoice choice = MatchStandardLength(lengths_, spedLength->value());
    cbNoteLengths->setCurrentIndex(choice.Index);
    cbDot->setChecked(choice.Dot);
    Updating = was;
}

int32_t TEditNoteFrame::PositionTick() const {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return NoteWhen;
    const BarBeatTick p = trio_->Get();
    // The conversion takes only bar and beat, so the ticks are added after it: if the beat starts
    // at 576, 10 ticks give 586. Without a song the note keeps its time.
    return io->GetWhenFromBarBeat(uint16_t(p.Bar), uint16_t(p.Beat)) + p.Tick;
}

// The key name and "Duplicate" follow the note box even while the panel fills itself; only the
// write-back is held off.
void TEditNoteFrame::ApplyChanges() {
    laNoteName->setText(QString::fromStdString(LongNoteName(spedNote->value())));
    btnDuplicate->setEnabled(gbNote->isEnabled() && spedNote->value() < 127);
    if (Updating) return;
    // Stored before the hook runs, so a later "Duplicate" starts from the position just applied.
    NoteWhen = PositionTick();
    hooks.Apply(spedNote->value(), spedVel->value(), spedLength->value(), NoteWhen);
}

void TEditNoteFrame::ShowLength(int32_t length) {
    gbNote->setEnabled(true);
    btnDuplicate->setEnabled(spedNote->value() < 127);
    btnLocate->setEnabled(true);
    // The length box's signal still reaches ApplyChanges, which stops at the guard, so a resize
    // under way is not written a second time from here.
    const bool was = Updating;
    Updating = true;
    spedLength->setValue(length);
    Updating = was;
}

void TEditNoteFrame::SetSnapping(bool on) {
    cbSnapLengthToGrid->setEnabled(on);
}

void TEditNoteFrame::cbNoteLengthsChange() {
    const int index = cbNoteLengths->currentIndex();
    // The index is -1 when no standard length is chosen; clicking "Dot" then changes nothing.
    if (index < 0 || size_t(index) >= lengths_.size()) return;
    const bool was = Updating;
    // The guard silences the box's own signal and the call below writes once. That call is also
    // needed when the length stays the same, since setValue then signals nothing.
    Updating = true;
    spedLength->setValue(StandardTicks(lengths_[size_t(index)], cbDot->isChecked()));
    Updating = was;
    ApplyChanges();
}

void TEditNoteFrame::btnDuplicateClick() {
    if (spedNote->value() >= 127) return; // no key above 127
    const int note = spedNote->value() + 1;
    // A negative result means the copy was refused, and the panel stays on the old note. The copy
    // goes to NoteWhen, so a position not yet applied does not count.
    if (hooks.Duplicate(note, spedVel->value(), spedLength->value(), NoteWhen) < 0) return;
    const bool was = Updating;
    // The panel moves on to the copy's key under the guard, as otherwise the key change would be
    // applied as an edit. From key 126 the copy is 127, and the button then goes off.
    Updating = true;
    spedNote->setValue(note);
    laNoteName->setText(QString::fromStdString(LongNoteName(note)));
    btnDuplicate->setEnabled(note < 127);
    Updating = was;
}

} // namespace tv
