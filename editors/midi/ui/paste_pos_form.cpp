/*
 * Collects a source, a target position and paste options, and hands them to PasteIntoSong as one
 * request. UseBuffer names the source: FormShow picks it from the roll's copy state, and a click
 * on a source button replaces it. Both then run UpdateMode before SetPosition, because SetPosition
 * may overwrite the shift amount with the source's length. The roll's cursor is the real paste
 * position: SetPosition copies it into the fields and PositionChanged writes edits back. The
 * handlers react to value changes, so code that sets the position or the shift amount has to
 * silence them with a flag or a signal blocker.
 */
#include "editors/midi/ui/paste_pos_form.h"

#include "core/song.h"
#include "editors/midi/clipboard_events.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/roll_paste.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/position_trio.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tv {
namespace {

// Maps a button's index in rbSources to its UseBuffer value. The copy buffers sit one place later
// among the buttons than in the roll: button 1, "# 1", stands for buffer 0.
constexpr int kSourceTags[5] = {-2, 0, 1, 2, -1};
constexpr int kNone = -2, kClipboard = -1;

// Gives the song's MIDI data only when both PPQN and BarSize are positive. Callers multiply the
// two for the ticks of a bar, 96 * 4 = 384 for example, and treat null as nothing to do.
TMidiIO* BarIo() {
    TMidiIO* io = Song().MidiIO.get();
    return io && io->PPQN > 0 && io->BarSize > 0 ? io : nullptr;
}

// Falls back to four beats when no song is loaded, so the position fields can be built before
// there is one.
int32_t BeatsOfBar(int32_t bar) {
    const TMidiIO* io = Song().MidiIO.get();
    return io ? io->GetBeatsPerBar(bar) : 4;
}

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range comes first because a QSpinBox clamps a new value to the range in force.
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

} // namespace

TPastePosForm::TPastePosForm(TPianoRollForm& roll, QWidget* parent) : QWidget(parent), roll_(roll) {
    setObjectName("TPastePosForm");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setWindowTitle("Paste notes (Insert or Merge)");
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildPosition());
    top->addWidget(BuildSources());
    column->addLayout(top);
    column->addWidget(BuildShift());
    column->addWidget(BuildManipulations());
    auto* buttons = new QHBoxLayout;
    btnAtFirstEvent = new QPushButton("At first selected event ", this);
    btnAtFirstEvent->setObjectName("btnAtFirstEvent");
    buttons->addWidget(btnAtFirstEvent);
    buttons->addStretch(1);
    btnOK = new QPushButton("&Paste", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    btnCancel = new QPushButton("&Close", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    // Connect comes last: it dereferences the widgets built above and finishes by reading
    // cbInsert.
    Connect();
}

QWidget* TPastePosForm::BuildPosition() {
    auto* box = new QGroupBox("When", this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Destination track:", box), 0, 0, 1, 2);
    // A track range of just 1 holds until FormShow sets the maximum from the song.
    spedTrack = Spin(box, "spedTrack", 1, 1, 1);
    grid->addWidget(spedTrack, 0, 2);
    spedBar = Spin(box, "spedBar", 1, 100000, 1);
    spedBeat = Spin(box, "spedBeat", 0, 5, 1);
    // The tick field can hold -1; PositionChanged counts that as 0.
    spedTicks = Spin(box, "spedTicks", -1, 96, 0);
    const char* const captions[] = {"Bars", "Beats", "Tick fractions"};
    QSpinBox* const fields[] = {spedBar, spedBeat, spedTicks};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(captions[i], box), 1, i);
        grid->addWidget(fields[i], 2, i);
    }
    grid->setRowStretch(3, 1); // the fields stay under their captions
    // BeatsOfBar is handed over as a function because the number of beats can differ from bar to
    // bar.
    trio_ = new PositionTrio(spedBar, spedBeat, spedTicks, BeatsOfBar, this);
    return box;
}

QWidget* TPastePosForm::BuildSources() {
    auto* box = new QGroupBox("Source buffer", this);
    auto* rows = new QVBoxLayout(box);
    const char* const captions[] = {"Empty", "# 1", "# 2", "# 3", "Clipboard"};
    const char* const names[] = {"rbNone", "rbBuf1", "rbBuf2", "rbBuf3", "rbClipboard"};
    // The order has to stay that of kSourceTags, since Connect and FormShow use one index for both
    // arrays. Sharing a parent makes the buttons exclusive.
    for (int i = 0; i < 5; ++i) {
        rbSources[i] = new QRadioButton(captions[i], box);
        rbSources[i]->setObjectName(names[i]);
        rows->addWidget(rbSources[i]);
    }
    return box;
}

QWidget* TPastePosForm::BuildShift() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    cbInsert = new QCheckBox("Insert and shift notes and do NOT merge", box);
    cbInsert->setObjectName("cbInsert");
    grid->addWidget(cbInsert, 0, 0, 1, 3);
    cbShiftBars = new QCheckBox("Shift whole bars", box);
    cbShiftBars->setObjectName("cbShiftBars");
    grid->addWidget(cbShiftBars, 1, 0);
    cbShiftAllTracks = new QCheckBox("Shift notes for ALL tracks", box);
    cbShiftAllTracks->setObjectName("cbShiftAllTracks");
    cbShiftAllTracks->setChecked(true);
    grid->addWidget(cbShiftAllTracks, 1, 1, 1, 2);
    grid->addWidget(new QLabel("Shift amount", box), 2, 0);
    edShiftAmount = new QLineEdit(PositionText(0, 0, 0).c_str(), box);
    edShiftAmount->setObjectName("edShiftAmount");
    edShiftAmount->setReadOnly(true);
    grid->addWidget(edShiftAmount, 2, 1);
    // Only its arrows show: the text beside it tells the amount.
    udShiftAmount = Spin(box, "udShiftAmount", std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max(), 0);
    if (auto* text = udShiftAmount->findChild<QLineEdit*>()) text->setVisible(false);
    udShiftAmount->setFixedWidth(Scaled(20));
    grid->addWidget(udShiftAmount, 2, 2);
    return box;
}

QWidget* TPastePosForm::BuildManipulations() {
    GroupBox3 = new QGroupBox("Inserted note manipulations", this);
    auto* grid = new QGridLayout(GroupBox3);
    grid->addWidget(new QLabel("Move notes up/down:", GroupBox3), 0, 0);
    spedNoteShift = Spin(GroupBox3, "spedNoteShift", -64, 64, 0);
    grid->addWidget(spedNoteShift, 0, 1);
    btnOctaveDown = new QPushButton("-1 octave", GroupBox3);
    btnOctaveDown->setObjectName("btnOctaveDown");
    grid->addWidget(btnOctaveDown, 0, 2);
    btnOctaveUp = new QPushButton("+1 octave", GroupBox3);
    btnOctaveUp->setObjectName("btnOctaveUp");
    grid->addWidget(btnOctaveUp, 0, 3);
    grid->addWidget(new QLabel("Number of paste repeats:", GroupBox3), 1, 0);
    spedRepeats = Spin(GroupBox3, "spedRepeats", 1, 9999, 1);
    grid->addWidget(spedRepeats, 1, 1);
    return GroupBox3;
}

void TPastePosForm::Connect() {
    for (int i = 0; i < 5; ++i)
        // Only the user's click counts: the program checking a button changes nothing.
        connect(rbSources[i], &QRadioButton::clicked, this, [this, i] {
            // UpdateMode sets one bar of shift for "Empty", and SetPosition then leaves it alone
            // because that source has no span. For a source with events, SetPosition replaces the
            // amount with their length.
            UseBuffer = kSourceTags[i];
            UpdateMode();
            SetPosition();
        });
    // The spin box clamps the sum to its range of -64 to 64, so an octave up from 60 gives 64, not
    // 72.
    connect(btnOctaveDown, &QPushButton::clicked, this,
            [this] { spedNoteShift->setValue(spedNoteShift->value() - 12); });
    connect(btnOctaveUp, &QPushButton::clicked, this,
            [this] { spedNoteShift->setValue(spedNoteShift->value() + 12); });
    connect(cbInsert, &QCheckBox::toggled, this, [this] { cbInsertClick(); });
    // Changing the whole-bars option recomputes the amount from the source, which drops steps made
    // by hand. When the source has no span the amount stays.
    connect(cbShiftBars, &QCheckBox::clicked, this, [this] { SetPosition(); });
    connect(udShiftAmount, &QSpinBox::valueChanged, this, [this] { udShiftAmountClick(); });
    for (QSpinBox* field : {spedBar, spedBeat, spedTicks})
        connect(field, &QSpinBox::valueChanged, this, [this] { PositionChanged(); });
    connect(btnAtFirstEvent, &QPushButton::clicked, this, [this] { btnAtFirstEventClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Connecting emits no signal, so the shift controls are set once here to match the unchecked
    // Insert box.
    cbInsertClick();
}

// show() on a visible window brings no show event, so an open dialog is refreshed directly. A
// hidden one gets its refresh through showEvent, so FormShow runs once either way.
void TPastePosForm::ShowDialog() {
    if (isVisible())
        FormShow();
    else
        show();
    raise();
}

void TPastePosForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Reloads track, ranges and sources from the song and the roll, then settles on a source that has
// something to paste. Without a song the dialog keeps its earlier state.
void TPastePosForm::FormShow() {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // The maximum is raised before the value is set, or a track beyond the old maximum would be
    // clamped.
    spedTrack->setMaximum(std::max(Song().NumMidiTracks, 1));
    spedTrack->setValue(roll_.EditTrack());
    trio_->SetRanges(io->PPQN, io->PPQN);
    const RollCopyBuffers& copies = roll_.Copies;
    UseBuffer = copies.BufferNr;
    for (int i = 0; i < 3; ++i)
        rbSources[i + 1]->setEnabled(!copies.Buffer[size_t(i)].empty());
    // An empty buffer falls back to the clipboard, and a clipboard without notes falls back to
    // "Empty" below. With buffer 1 empty and no notes on the clipboard, UseBuffer goes 1, -1, -2.
    if (UseBuffer >= 0 && copies.Buffer[size_t(UseBuffer)].empty()) UseBuffer = kClipboard;
    // The clipboard may have changed since the last parse.
    ClipNotes.clear();
    std::string text;
    int version = 0;
    rbSources[4]->setEnabled(roll_.NotesInClipboard(text, version) > 0);
    if (UseBuffer == kClipboard && !rbSources[4]->isEnabled()) UseBuffer = kNone;
    // setChecked emits no clicked signal, so the mode and the position are refreshed by the two
    // calls that follow.
    for (int i = 0; i < 5; ++i)
        if (kSourceTags[i] == UseBuffer) rbSources[i]->setChecked(true);
    UpdateMode();
    SetPosition();
}

void TPastePosForm::UpdateMode() {
    const TMidiIO* io = BarIo();
    if (!io) return;
    const bool empty = UseBuffer == kNone;
    cbInsert->setEnabled(!empty);
    spedTrack->setEnabled(!empty);
    if (empty) {
        // Empty space can only be inserted, so the box is checked and locked. If it was off, this
        // also runs cbInsertClick, which enables the shift controls.
        cbInsert->setChecked(true);
        setWindowTitle("Insert empty space (shift events up)");
        // One bar is the starting amount: PPQN 96 and BarSize 4 give 384 ticks. shiftBars_ is set
        // along with it so that whole-bar steps count from one.
        SetShiftAmount(io->PPQN * io->BarSize);
        shiftBars_ = 1;
        edShiftAmount->setText("001 : 001 : 0000");
        btnOK->setText("&Insert");
    } else {
        setWindowTitle("Paste notes (Insert or Merge)");
        btnOK->setText("&Paste");
    }
}

// The shift settings can be edited just while Insert is checked.
void TPastePosForm::cbInsertClick() {
    const bool on = cbInsert->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(cbShiftBars), static_cast<QWidget*>(edShiftAmount),
          static_cast<QWidget*>(udShiftAmount), static_cast<QWidget*>(cbShiftAllTracks)})
        w->setEnabled(on);
}

// Sets the amount from code. The blocker keeps udShiftAmountClick from taking it for a user's
// step, and shiftTag_ must equal the up-down's value because the next step's direction is judged
// against it.
void TPastePosForm::SetShiftAmount(int32_t ticks) {
    const QSignalBlocker quiet(udShiftAmount);
    udShiftAmount->setValue(ticks);
    shiftTag_ = ticks;
}

// The pointer leads into ClipNotes or the roll's own buffers, so it holds only until those are
// cleared or refilled. For "Empty" the result is null and ppqn is left untouched, which is why
// callers start it at 0.
const TrackEvents* TPastePosForm::SourceEvents(int32_t* ppqn) {
    if (UseBuffer == kClipboard) {
        // The clipboard is parsed on first need; a parse that finds nothing is tried again at the
        // next call.
        if (ClipNotes.empty()) ReadClipboard();
        *ppqn = ClipPPQN;
        return &ClipNotes;
    }
    if (UseBuffer < 0 || UseBuffer > 2) return nullptr;
    *ppqn = roll_.Copies.Ppqn[size_t(UseBuffer)];
    return &roll_.Copies.Buffer[size_t(UseBuffer)];
}

void TPastePosForm::ReadClipboard() {
    // Cleared before the checks, so an early return leaves no notes from an earlier parse.
    ClipNotes.clear();
    std::string text;
    int version = 0;
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || roll_.NotesInClipboard(text, version) == 0 || version == 0) return;
    ClipboardEvents parsed = ParseClipboardText(text, io->PPQN);
    ClipPPQN = parsed.Ppqn;
    ClipNotes = std::move(parsed.Events);
    int& count = roll_.Copies.NumNotesClipboard;
    // The count can only go down here, to the number of events the parse really delivered.
    count = std::min(count, int(ClipNotes.size()));
}

void TPastePosForm::SetPosition() {
    const TMidiIO* io = BarIo();
    if (!io) return;
    int32_t bar = 1, beat = 1, tick = 0;
    io->GetBarBeatTick(roll_.CursorTick(), bar, beat, tick);
    // Filling the three fields can raise a change signal for each one. The flag makes
    // PositionChanged ignore them; otherwise a half-filled position would move the cursor.
    positioning_ = true;
    trio_->Set({bar, beat, tick});
    positioning_ = false;
    int32_t ppqn = 0;
    const TrackEvents* source = SourceEvents(&ppqn);
    const std::optional<PasteSpan> span =
        source ? SourceSpan(*source, io->PPQN, ppqn) : std::nullopt;
    btnAtFirstEvent->setEnabled(span.has_value());
    GroupBox3->setVisible(span.has_value());
    // Without a span the shift amount stays as it was, which keeps the one bar UpdateMode set for
    // "Empty".
    if (!span) return;
    SetShiftAmount(span->End - span->First);
    // The length is converted as if it were a position counted from the song's start, and the bar
    // found becomes the base for later whole-bar steps.
    io->GetBarBeatTick(span->End - span->First, bar, beat, tick);
    edShiftAmount->setText(QString::fromStdString(PositionText(bar, beat, tick)));
    shiftBars_ = bar;
}

void TPastePosForm::udShiftAmountClick() {
    const TMidiIO* io = BarIo();
    if (!io) return;
    const int32_t position = udShiftAmount->value();
    if (cbShiftBars->isChecked()) {
        // In whole-bar mode the new value only tells the direction. With shiftTag_ at 384, an
        // arrow up gives 385, which counts as a step up; the real amount is then computed from
        // shiftBars_ and written back over the 385.
        shiftBars_ = StepBars(shiftBars_, position > shiftTag_);
        // Computed in 64 bits and capped below, since many bars times PPQN times BarSize can
        // exceed 32 bits.
        const int64_t ticks = int64_t{shiftBars_} * io->PPQN * io->BarSize;
        SetShiftAmount(int32_t(std::min<int64_t>(ticks, std::numeric_limits<int32_t>::max())));
        edShiftAmount->setText(QString::fromStdString(PositionText(shiftBars_, 0, 0)));
    } else {
        // Kept current in tick mode too, so that a later whole-bar step still finds the right
        // direction.
        shiftTag_ = position;
        edShiftAmount->setText(
            QString::fromStdString(ShiftAmountText(position, io->PPQN, io->BarSize)));
    }
}

void TPastePosForm::PositionChanged() {
    const TMidiIO* io = BarIo();
    // Changes made by SetPosition are skipped: they came from the cursor and must not move it.
    if (positioning_ || !io) return;
    const BarBeatTick p = trio_->Get();
    const int64_t when =
        int64_t{io->GetWhenFromBarBeat(double(p.Bar), double(p.Beat))} + std::max(p.Tick, 0);
    roll_.SetCursorPos(int32_t(std::min<int64_t>(when, std::numeric_limits<int32_t>::max())));
    roll_.RepaintAll();
}

void TPastePosForm::btnAtFirstEventClick() {
    int32_t ppqn = 0;
    const TrackEvents* source = SourceEvents(&ppqn);
    if (!source || source->empty()) return;
    // A search for the smallest When, so the events need not be sorted.
    const auto first = std::min_element(
        source->begin(), source->end(),
        [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
    roll_.SetCursorPos(first->When);
    roll_.RepaintAll();
    // The cursor was moved directly, so the fields are reloaded from it.
    SetPosition();
}

void TPastePosForm::btnOKClick() {
    MidiEditModel* model = roll_.EditModel();
    if (!BarIo() || !model || !model->Host().Flags->HasMidiFile() || !model->MayEdit()) return;
    // The old selection is dropped before the paste, but after the checks, so a refused paste
    // leaves it intact.
    roll_.ClearSelNotes();
    PasteRequest request;
    request.Track = spedTrack->value();
    request.Cursor = roll_.CursorTick();
    request.NoteShift = spedNoteShift->value();
    request.Repeats = spedRepeats->value();
    request.Beat = spedBeat->value();
    request.Tick = spedTicks->value();
    request.Insert = cbInsert->isChecked();
    request.ShiftAllTracks = cbShiftAllTracks->isChecked();
    request.ShiftAmount = udShiftAmount->value();
    int32_t ppqn = 0;
    const TrackEvents* source = SourceEvents(&ppqn);
    {
        const BusyCursor busy;
        // The conditional yields a temporary, so the paste works on a copy of the source's events.
        // For "Empty" that is an empty list with a PPQN of 0.
        PasteIntoSong(*model, source ? *source : TrackEvents{}, ppqn, request);
    }
    // The paste may have made the song longer, so the scroll range is renewed before the repaint.
    roll_.SetHorzScrollRange();
    roll_.RepaintAll();
    roll_.hooks.RepaintLane();
}

void TPastePosForm::btnCancelClick() {
    // The parsed events are dropped on closing; the window is hidden, not deleted, and the next
    // FormShow starts from the clipboard again.
    ClipNotes.clear();
    hide();
}

} // namespace tv
