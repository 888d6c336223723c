// The roll's tool modes, its selection and note commands, undo and the note editor's binding.
#include "core/song.h"
#include "editors/midi/event_commands.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/track_undo.h"
#include "editors/midi/ui/draw_note_lengths.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/piano_roll_chords.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_mouse.h"
#include "editors/midi/ui/piano_roll_track_combo.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

// Tab indices in PRPageControl. Their order matters as well: ToolClick and ShowEditNotePage
// compare the current index with them.
enum Page { kEditNotePage = 1, kDrawNotePage = 2, kCopyPage = 3 };

// Does no range check, so callers ask the model's ValidTrack first.
TrackInfoRec& TrackOf(int track) {
    return Song().TrackInfo[size_t(track)];
}

} // namespace

// Fills pages and connects buttons that must already exist: the tool buttons, PRPageControl with
// its tabs, and the form's layout. The editing controls start disabled here and wait for
// SetEditModel.
void TPianoRollForm::BuildEditing(const PianoRollSettings& s) {
    auto* tools = new QButtonGroup(this);
    // The index becomes the button's id and is later cast to RollTool, so the buttons must stand
    // in the order of that enumeration.
    for (int i = 0; i < 5; ++i)
        tools->addButton(btnTools[i], i);
    const char* const names[] = {"btnSelect", "btnErase", "btnNewNote", "btnSelectNotes",
                                 "btnMoveNote"};
    for (int i = 0; i < 5; ++i)
        btnTools[i]->setObjectName(names[i]);
    // idClicked reports clicks only, so the setChecked inside ToolClick does not call it again.
    connect(tools, &QButtonGroup::idClicked, this, [this](int id) { ToolClick(RollTool(id)); });
    connect(btnSelAll, &QPushButton::clicked, this, [this] { btnSelAllClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    for (QLabel*& panel : stStatus) {
        panel = new QLabel(StatusBar);
        StatusBar->addWidget(panel, 1);
    }
    layout()->addWidget(StatusBar);

    QWidget* editPage = PRPageControl->widget(kEditNotePage);
    auto* editColumn = new QVBoxLayout(editPage);
    editColumn->setContentsMargins(0, 0, 0, 0);
    EditNote = new TEditNoteFrame(s.InsertWhenMove, s.SnapEndToGrid, editPage);
    editColumn->addWidget(EditNote);
    EditNote->SetSnapping(s.SnapToGrid);
    EditNote->setEnabled(false);
    // The frame reaches the roll only through these hooks. Duplicate also hands back the new
    // event's index, or -1 when nothing was inserted.
    EditNoteHooks& h = EditNote->hooks;
    h.Apply = [this](int note, int vel, int32_t length, int32_t when) {
        EditNoteApply(note, vel, length, when);
    };
    h.Duplicate = [this](int note, int vel, int32_t length, int32_t when) {
        return DuplicateNote(note, vel, length, when);
    };
    h.Locate = [this](int32_t when, int note) { LocateNote(when, note); };
    h.WriteOption = [this](const char* key, bool on) { WriteSetting(key, on); };

    auto* drawColumn = new QVBoxLayout(PRPageControl->widget(kDrawNotePage));
    DrawLengths = new DrawNoteLengths(PRPageControl->widget(kDrawNotePage));
    drawColumn->addWidget(DrawLengths);
    Chords = new RollChords(*this, drawColumn);
    drawColumn->addStretch(1);

    // Unlike the two pages above, this one must already have a vertical box layout with a first
    // item, since the cast is unchecked and the insertions go to places 1 and 2.
    auto* copyColumn = static_cast<QVBoxLayout*>(PRPageControl->widget(kCopyPage)->layout());
    stSelection = new QLabel("Nothing selected", this);
    stSelection->setObjectName("stSelection");
    copyColumn->insertWidget(1, stSelection);
    auto* kinds = new QHBoxLayout;
    // Same order as the counts array in ShowSelectionCounts, which pairs the two by index.
    const char* const captions[] = {"Notes",
                                    "Program changes",
                                    "Pitch wheel",
                                    "Aftertouch",
                                    "Channel Pressure",
                                    "All Controllers",
                                    "Current Controller only:"};
    for (int i = 0; i < 7; ++i) {
        cbCopyKinds[i] = new QCheckBox(captions[i], this);
        cbCopyKinds[i]->setEnabled(false);
        kinds->addWidget(cbCopyKinds[i]);
    }
    laCurrentCtrl = new QLabel("None", this);
    laCurrentCtrl->setObjectName("laCurrentCtrl");
    laCurrentCtrl->setProperty("tag", 0);
    laCurrentCtrl->setEnabled(false);
    kinds->addWidget(laCurrentCtrl);
    kinds->addStretch(1);
    copyColumn->insertLayout(2, kinds);

    // toggled also fires when code changes the button, so the note frame and the stored setting
    // follow every change of state.
    connect(btnGridSnap, &QPushButton::toggled, this, [this](bool on) {
        EditNote->SetSnapping(on);
        WriteSetting("Snap to grid", on);
    });
}

// Null switches editing off. EditNote and EditTrackPage are used without a check, so both
// BuildEditing and BuildShiftAndScale have to run before this.
void TPianoRollForm::SetEditModel(MidiEditModel* model) {
    model_ = model;
    for (QPushButton* button : btnTools)
        button->setEnabled(model != nullptr);
    btnSelAll->setEnabled(model != nullptr);
    btnGridSnap->setEnabled(model != nullptr);
    miSnapToGrid->setEnabled(model != nullptr);
    EditNote->setEnabled(model != nullptr);
    EditTrackPage->SetEditModel(model);
    // Created with the first model and kept after that, even when the model is later set to null;
    // the handlers here therefore test model_ themselves.
    if (model && !mouse_) mouse_ = new RollMouse(*this);
}

RollTool TPianoRollForm::Tool() const {
    for (int i = 0; i < 5; ++i)
        if (btnTools[i]->isChecked()) return RollTool(i);
    return RollTool::Select;
}

void TPianoRollForm::SetTool(RollTool tool) {
    btnTools[int(tool)]->setChecked(true);
}

// Checks the button itself, so a call that does not come from a click ends in the same state.
// Select and NewNote drop the selection, while Erase changes nothing beyond the tool.
void TPianoRollForm::ToolClick(RollTool tool) {
    SetTool(tool);
    const int t = look_.EditTrack;
    switch (tool) {
    case RollTool::Select:
    case RollTool::NewNote:
        PRPageControl->setCurrentIndex(tool == RollTool::NewNote ? kDrawNotePage : kEditNotePage);
        ClearSelNotes();
        pPianoRoll->viewport()->update();
        hooks.RepaintLane();
        break;
    case RollTool::MoveNote:
        if (InsertWhenMove()) PRPageControl->setCurrentIndex(kEditNotePage);
        break;
    case RollTool::SelectNotes:
        if (!model_ || !model_->ValidTrack(t)) break;
        // Moves forward only: a page at or beyond the copy page stays open.
        if (PRPageControl->currentIndex() < kCopyPage) PRPageControl->setCurrentIndex(kCopyPage);
        ClearSelNotes();
        // Must follow ClearSelNotes, which stores its own result in EventNr.
        TrackOf(t).SelNote.EventNr = -1;
        break;
    case RollTool::Erase:
        break;
    }
}

bool TPianoRollForm::SnapOn() const {
    return btnGridSnap->isChecked();
}

float TPianoRollForm::Ppt() const {
    const TMidiIO* io = Song().MidiIO.get();
    return io ? PixelsPerTick(look_.QuartWidth, io->PPQN) : 0.0f;
}

// Ticks of one grid step: PPQN 480 with a division of 4 gives 120. A division below 1 counts as 1,
// and without a song the result is 0.
int32_t TPianoRollForm::GridTicks() const {
    const TMidiIO* io = Song().MidiIO.get();
    return io ? io->PPQN / std::max(look_.PPQNDivision, 1) : 0;
}

bool TPianoRollForm::InsertWhenMove() const {
    return EditNote->cbInsertWhenMove->isChecked();
}

bool TPianoRollForm::SnapEndToGrid() const {
    return EditNote->cbSnapLengthToGrid->isChecked();
}

void TPianoRollForm::SetStatus(int panel, const std::string& text) {
    stStatus[std::clamp(panel, 0, 1)]->setText(QString::fromStdString(text));
}

// Takes a roll x and turns it into a tick, never below 0. Mouse moves that stay on the same tick
// stop early and cost no repaint or status text.
void TPianoRollForm::Set_CursorPos(int x) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    const int32_t tick = std::max(MouseXToTick(x, Ppt()), 0);
    if (tick == look_.CursorPos) return;
    SetCursorPos(tick);
    int32_t bar = 0, beat = 0, inBeat = 0;
    io->GetBarBeatTick(tick, bar, beat, inBeat);
    SetStatus(1, Format("cursor position: %d : Bar=%d Beat=%d Ticks=%d", tick, bar, beat, inBeat));
    EditTrackPage->ShowLimit(bar, beat, inBeat);
    hooks.RepaintLane();
}

// EventNr takes what ClearSelection returns, and only then is the note editor refreshed, so that
// it shows the new state.
void TPianoRollForm::ClearSelNotes() {
    const int t = look_.EditTrack;
    if (!model_ || !model_->ValidTrack(t)) return;
    TrackInfoRec& ti = TrackOf(t);
    ti.SelNote.EventNr = ClearSelection(ti.Data);
    EditNote->ShowSelectedNote(t);
}

// Returns the number of notes alone, but as a side effect brings the copy page's boxes, buttons
// and text up to date for every kind. Without a valid track it returns 0 and leaves the page as it
// is.
int TPianoRollForm::GetNumSelNotes(bool gotoCopyTab) {
    const int t = look_.EditTrack;
    if (!model_ || !model_->ValidTrack(t)) return 0;
    const SelectionCounts c = CountSelected(TrackOf(t).Data, CurrentCtrlCode);
    ShowSelectionCounts(c, gotoCopyTab);
    return c.Notes;
}

void TPianoRollForm::ShowSelectionCounts(const SelectionCounts& c, bool gotoCopyTab) {
    const int counts[] = {c.Notes,           c.Programs,    c.PitchWheel,       c.Aftertouch,
                          c.ChannelPressure, c.Controllers, c.CurrentController};
    for (int i = 0; i < 7; ++i) {
        cbCopyKinds[i]->setEnabled(counts[i] > 0);
        // The seventh box, for the current controller, is enabled but its tick is left to the
        // user. With 3 notes and 2 other controller events selected, just the Notes and All
        // Controllers boxes are enabled and ticked.
        if (i < 6) cbCopyKinds[i]->setChecked(counts[i] > 0);
    }
    const bool any =
        c.Notes + c.Programs + c.PitchWheel + c.Aftertouch + c.ChannelPressure + c.Controllers > 0;
    btnCopyNow->setEnabled(any);
    btnDelSelected->setEnabled(any);
    stSelection->setText(QString::fromStdString(SelectionText(c)));
    if (gotoCopyTab) PRPageControl->setCurrentIndex(kCopyPage);
}

void TPianoRollForm::DeleteNote() {
    const int t = look_.EditTrack;
    // With a chord shown the key cancels the chord instead.
    if (!model_ || !model_->MayEdit() || !model_->ValidTrack(t) || Chords->Shown()) return;
    const TrackInfoRec& ti = TrackOf(t);
    const int nr = ti.SelNote.EventNr;
    // EventNr is -1 without a selected note and may refer to an event of another kind, so range
    // and kind are tested before it is used.
    if (nr < 0 || size_t(nr) >= ti.Data.size() || ti.Data[size_t(nr)].Ctrl != kNoteOn) return;
    if (!DeleteYestoAll) {
        const int answer =
            MessageDlg("--== Delete note? ==--", DlgType::Confirmation, mbYes | mbNo | mbYesToAll);
        if (answer == mrNo) return;
        // From here on the form deletes without asking, until the flag is cleared.
        if (answer == mrYesToAll) DeleteYestoAll = true;
    }
    if (!DeleteEvent(*model_, model_->Ref(t, nr))) return;
    RepaintAll();
    hooks.RepaintLane();
    model_->MidiChanged(true);
}

// Writes the note editor's values into the selected note. Values are first brought into range,
// then compared, so input that changes nothing creates neither an undo step nor a change notice.
void TPianoRollForm::EditNoteApply(int note, int vel, int32_t length, int32_t when) {
    const int t = look_.EditTrack;
    if (!model_ || !model_->MayEdit() || !model_->ValidTrack(t)) return;
    TrackInfoRec& ti = TrackOf(t);
    const int nr = ti.SelNote.EventNr;
    if (nr < 0 || size_t(nr) >= ti.Data.size() || ti.Data[size_t(nr)].Ctrl != kNoteOn) return;
    const TrackDataRec& ev = ti.Data[size_t(nr)];
    note = std::clamp(note, 0, 127);
    // The lower limit is 1 because in MIDI a note-on with velocity 0 means note-off.
    vel = std::clamp(vel, 1, 127);
    length = std::max(length, 0);
    when = std::max(when, 0);
    if (ev.Note == note && ev.Vel == vel && ev.NLength == length && ev.When == when) return;
    // Worked out before the write, since ev refers to the track's data and may show the new time
    // afterwards.
    const bool moved = ev.When != when;
    // Has to come before the edit, so that the state saved is the old one.
    CreateUndoData(*model_, t);
    {
        // The block ends the edit before RepositionEvent and Refresh work on the same track.
        MidiEditModel::TrackEdit edit(*model_, t);
        if (!edit) return;
        TrackDataRec& e = edit.Track().Data[size_t(nr)];
        e.Note = uint8_t(note);
        e.Vel = uint8_t(vel);
        e.NLength = length;
        e.When = when;
    }
    // Events are kept in order of time, so a new time can change the index; storing the returned
    // one keeps the same note selected.
    if (moved) ti.SelNote.EventNr = model_->RepositionEvent(t, nr, true);
    model_->Refresh(t, ti.SelNote.EventNr);
    model_->MidiChanged(true);
    SetHorzScrollRange();
    RepaintAll();
    hooks.RepaintLane();
}

// Adds a note with the given values to the edited track and selects it. A note above 127 is
// refused, whereas velocity, length and time are clamped. The channel is the track's default, not
// that of the note copied.
int TPianoRollForm::DuplicateNote(int note, int vel, int32_t length, int32_t when) {
    const int t = look_.EditTrack;
    if (!model_ || !model_->MayEdit() || !model_->ValidTrack(t) || note > 127) return -1;
    TrackInfoRec& ti = TrackOf(t);
    TrackDataRec copy;
    copy.When = std::max(when, 0);
    copy.NLength = std::max(length, 0);
    copy.Ctrl = kNoteOn;
    copy.Note = uint8_t(note);
    copy.Vel = uint8_t(std::clamp(vel, 1, 127));
    copy.Chnl = ti.DefMidiChnl;
    copy.Trck = uint16_t(t);
    CreateUndoData(*model_, t);
    ClearSelNotes();
    const int index = model_->InsertEvent(t, copy, false);
    if (index < 0) return -1;
    // Set after ClearSelNotes, which would otherwise overwrite it.
    ti.SelNote.EventNr = index;
    EditNote->ShowSelectedNote(t);
    RepaintAll();
    model_->MidiChanged(true);
    return index;
}

void TPianoRollForm::LocateNote(int32_t when, int note) {
    ScrollToX(TickToMouseX(when, Ppt()));
    QScrollBar* v = pPianoRoll->verticalScrollBar();
    // Higher notes lie further up, and half the view's height is taken off to centre the row. With
    // keys 10 high, a row difference of 60 and a view of 400, this gives 600 - 200 = 400.
    const int position =
        look_.KeyHeight * (kRollRows - note) - pPianoRoll->viewport()->height() / 2;
    v->setValue(std::clamp(position, 0, v->maximum()));
    RepaintAll();
}

// Works on the track and event passed in, not on the selected note, and puts no question of its
// own as DeleteNote does. Display and change notice follow only after a successful deletion.
void TPianoRollForm::EraseNote(int track, int evNr) {
    if (!model_ || !model_->ValidTrack(track) || TrackOf(track).Data.empty()) return;
    if (!DeleteEvent(*model_, model_->Ref(track, evNr))) return;
    RepaintAll();
    hooks.RepaintLane();
    model_->MidiChanged(true);
    hooks.ShowEventList(track);
}

void TPianoRollForm::btnSelAllClick() {
    const int t = look_.EditTrack;
    if (!model_ || !model_->MayEdit() || !model_->ValidTrack(t)) return;
    TrackInfoRec& ti = TrackOf(t);
    ToggleSelectAll(ti.Data);
    // With all or none selected there is no single note for the editor to show.
    ti.SelNote.EventNr = -1;
    GetNumSelNotes(false);
    EditNote->ShowSelectedNote(t);
    pPianoRoll->viewport()->update();
    hooks.RepaintLane();
}

void TPianoRollForm::btnUndoClick() {
    const int t = look_.EditTrack;
    if (!model_ || !model_->ValidTrack(t) || TrackOf(t).UndoData.empty()) return;
    if (!UndoTrack(*model_, t)) return;
    // The depth is read again here because the undo has changed the stack. Notes, selection and
    // song length may all differ now, hence the full refresh below.
    ShowUndoDepth(t, int(TrackOf(t).UndoData.size()));
    EditNote->ShowSelectedNote(t);
    GetNumSelNotes(false);
    SetHorzScrollRange();
    RepaintAll();
    hooks.RepaintLane();
    hooks.ShowEventList(t);
}

void TPianoRollForm::ShowUndoDepth(int track, int depth) {
    // The track list is redrawn for any track, but the count and the button belong to the edited
    // one.
    cbEditTrack->update();
    if (track != look_.EditTrack) return;
    laUndoCount->setText(QString::number(depth));
    btnUndo->setEnabled(model_ && depth > 0);
}

bool TPianoRollForm::InsertingNotes() const {
    // mouse_ stays null until the first model arrives, so it is tested first.
    return mouse_ && mouse_->Down() &&
           (Tool() == RollTool::NewNote || Tool() == RollTool::MoveNote);
}

void TPianoRollForm::ShowEditNotePage() {
    // Comes back only from a later tab; the page before the note editor is left open.
    if (PRPageControl->currentIndex() > kEditNotePage)
        PRPageControl->setCurrentIndex(kEditNotePage);
}

void TPianoRollForm::ShowSelectedNote() {
    EditNote->ShowSelectedNote(look_.EditTrack);
}

void TPianoRollForm::ShowNoteLength(int32_t length) {
    EditNote->ShowLength(length);
}

} // namespace tv
