// TEventsForm's "Edit event" panel: a selected row loads the event into the edits, the
// buttons run the edit model's commands and the list follows what they changed.
#include "core/layer_tracks.h"
#include "core/names.h"
#include "core/song.h"
#include "editors/midi/event_commands.h"
#include "editors/midi/event_edit_panel.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/event_list_table.h"
#include "editors/midi/ui/midi_program_pickers.h"
#include "editors/midi/ui/new_event_dialog.h"
#include "editors/midi/ui/position_trio.h"
#include "platform/format.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

namespace tv {
namespace {

// Takes the track number as the index without a range check, so callers make sure it is a valid
// track first.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

// Enter in an edit runs the panel's "Apply".
class EnterApplies : public QObject {
public:
    EnterApplies(QObject* parent, std::function<void()> apply)
        : QObject(parent), apply_(std::move(apply)) {}
    // Swallows Return and the keypad's Enter by returning true, so the spin box under the filter
    // never sees them; other events go on to QObject's filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                apply_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> apply_;
};

} // namespace

// Wires the panel's buttons to the edit model's commands. The handlers that change events start
// from EditedRef or the selector's track and return when there is none; those that alter the list
// end in AfterCommand, which rebuilds it.
void TEventsForm::ConnectEditPanel() {
    auto* enter = new EnterApplies(this, [this] {
        // The key arrives at the spin box and not at the button, so the enabled states that would
        // stop a click have to be tested by hand.
        if (btnApply->isEnabled() && gbEditEvent->isEnabled()) ApplyClick();
    });
    for (QSpinBox* spin : {spedNote, spedLength, spedVel})
        spin->installEventFilter(enter);
    connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(btnDeleteEvent, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(btnDuplicateEvent, &QPushButton::clicked, this, [this] {
        const auto ref = EditedRef();
        // A note-off row carries the index of an event too, so the row's kind is tested: only a
        // row of kind Event may be duplicated.
        if (!ref || rows_.Row(currItem_).Kind != RowKind::Event) return;
        const int index = DuplicateEvent(model_, *ref);
        if (index >= 0) AfterCommand(ref->Track, index);
    });
    // Listens to clicked and not toggled: ShowPanelState sets this box whenever a row is loaded,
    // and that must not run the command.
    connect(cbSurplus, &QCheckBox::clicked, this, [this](bool checked) {
        const auto ref = EditedRef();
        if (!ref) return;
        SetSurplus(model_, *ref, checked);
        AfterCommand(ref->Track, ref->Index);
    });
    connect(btnRemoveSurplus, &QPushButton::clicked, this, [this] { RemoveSurplusClick(); });
    connect(btnMidiChan, &QPushButton::clicked, this, [this] {
        const int track = SelectorTrack();
        if (track < 1) return;
        // Subtracting the minimum gives a channel counted from 0 in both numberings: with a range
        // of 1 to 16 a shown 10 becomes 9, with 0 to 15 a shown 9 stays 9.
        if (ChangeMidiChannel(model_, track, spedMidiChannel->value() - spedMidiChannel->minimum()))
            AfterCommand(track, currItem_ >= 0 ? rows_.Row(currItem_).Index : -1);
    });
    connect(btnEditText, &QPushButton::clicked, this, [this] {
        if (const auto ref = EditedRef(); ref && EditMetaText(model_, *ref))
            lvTrackEvents->viewport()->update();
    });
    connect(btnPreset, &QPushButton::clicked, this, [this] {
        // Only the panel changes here. The number waits in spedNote, which is hidden while the
        // preset button shows, until ApplyClick reads it.
        if (const auto program = ChoosePreset(btnPreset)) spedNote->setValue(*program);
    });
    connect(btnNewEvent, &QPushButton::clicked, this, [this] {
        if (TNewEventFrm* dialog = NewEventDialog()) dialog->Open();
    });
    // Live labels: the note or controller name, and the pan of controller 10.
    connect(spedNote, &QSpinBox::valueChanged, this, [this](int value) {
        // Without the focus the value was set by code, which looks after the label itself. The
        // label's tag tells what the number means: 1 a note, 3 a controller.
        if (loadingPanel_ || !spedNote->hasFocus()) return;
        const int tag = laNoteValue->property("tag").toInt();
        if (tag == 1) laNoteValue->setText(QString::fromStdString(NoteName(value)));
        // The mask keeps the index within 0 to 127, whatever the spin box's range allows; 128
        // would read entry 0.
        if (tag == 3) laNoteValue->setText(ControllerNames[size_t(value & 127)]);
    });
    connect(spedVel, &QSpinBox::valueChanged, this, [this](int value) {
        // The second edit has a pan reading only for controllers, so the handler does nothing
        // unless the value label's tag is 3.
        if (loadingPanel_ || laNoteValue->property("tag").toInt() != 3) return;
        laPan->setText(QString::fromStdString(PanLabelOf(laPan->property("tag").toInt(), value)));
    });
    // The bar length is asked for at each use, so it follows the song that is open then; with no
    // MIDI data loaded a bar counts 4 beats.
    position_ = new PositionTrio(
        spedBar, spedBeat, spedTicks,
        [](int32_t bar) { return Song().MidiIO ? Song().MidiIO->GetBeatsPerBar(bar) : 4; }, this);
}

// The one way from the selected row to an event. It gives nothing when no row is selected or when
// the rows are out of date, because their indexes could then point at other events. The track
// comes from the rows and not from the selector, as the indexes belong to that track.
std::optional<EventRef> TEventsForm::EditedRef() const {
    const int track = rows_.Track();
    if (currItem_ < 0 || currItem_ >= rows_.Count() || !rows_.Current(model_)) return std::nullopt;
    return model_.Ref(track, rows_.Row(currItem_).Index);
}

// Loads the event behind a row into the panel. With updateInput false just a note's name is
// refreshed, while the fields and the selection marks stay as they are.
void TEventsForm::LoadEditPanel(int row, bool updateInput) {
    const int track = rows_.Track();
    if (!rows_.Current(model_) || !model_.ValidTrack(track)) return;
    const EventRow r = rows_.Row(row);
    TrackInfoRec& ti = Track(track);
    if (r.Index < 0 || size_t(r.Index) >= ti.Data.size()) return;
    const TrackDataRec& ev = ti.Data[size_t(r.Index)];
    if (!updateInput) {
        if (ev.Ctrl == kNoteOn) SyncNoteEditor(track, r.Index, false);
        return;
    }
    // After this exactly one event of the track is marked. ApplyClick depends on that: it finds
    // the edited event again by its mark once the edit may have moved it.
    for (TrackDataRec& e : ti.Data)
        e.Selected = false;
    ti.Data[size_t(r.Index)].Selected = true;
    const EditPanelState s =
        EditPanelFor(*Song().MidiIO, ti, r.Index, r.Kind == RowKind::NoteOff, rows_.Count() > 0,
                     !ti.UndoData.empty(), IsDrumChannel(ti.MidiChnl));
    ShowPanelState(s);
    if (s.CurrentProgramAt && hooks.EventsPageActive())
        MakeProgramCurrent(track, *s.CurrentProgramAt);
    if (s.NoteOn) SyncNoteEditor(track, r.Index, true);
    if (ev.Ctrl == kController) pmControllers->Check(ev.Note);
}

// Copies a computed state into the controls. loadingPanel_ is set throughout, so the valueChanged
// handlers don't overwrite the labels written here.
void TEventsForm::ShowPanelState(const EditPanelState& s) {
    loadingPanel_ = true;
    // Three conditions must agree: the event's own state, no playback holding the items, and the
    // edit commands being available.
    gbEditEvent->setEnabled(s.GroupEnabled && itemsEnabled_ && editCommands_);
    spedNote->setVisible(s.ValueEdit == PanelValueEdit::Note);
    edTempo->setVisible(s.ValueEdit == PanelValueEdit::Tempo);
    btnPreset->setVisible(s.ValueEdit == PanelValueEdit::Preset);
    btnControllers->setVisible(s.ValueEdit == PanelValueEdit::Controller);
    edTempo->setText(QString::fromStdString(s.ValueText));
    if (s.ValueEdit == PanelValueEdit::Preset) {
        btnPreset->setText(QString::fromStdString(s.ButtonText));
        // The search panel's button repeats the caption, so a search can start from the selected
        // event; the search fields further down follow for the same reason.
        btnPresetSR->setText(btnPreset->text());
    }
    if (s.ValueEdit == PanelValueEdit::Controller) {
        btnControllers->setText(QString::fromStdString(s.ButtonText));
        btnControllersSR->setText(btnControllers->text());
    }
    spedNote->setEnabled(s.NoteEnabled);
    spedNote->setValue(s.Note);
    spedVel->setVisible(s.VelVisible);
    spedVel->setEnabled(s.VelEnabled);
    // The minimum must come before the value, since a spin box clamps: with the minimum still 0, a
    // value of -5 would end up as 0.
    spedVel->setMinimum(s.VelMin);
    spedVel->setValue(s.Vel);
    spedLength->setEnabled(s.LengthEnabled);
    spedLength->setValue(s.Length);
    for (QSpinBox* spin : {spedBar, spedBeat, spedTicks})
        spin->setEnabled(s.PositionEnabled);
    position_->SetRanges(Song().MidiIO->PPQN, Song().MidiIO->PPQN);
    position_->Set({s.Bar, s.Beat, s.Tick});
    laNote->setText(QString::fromStdString(s.NoteLabel));
    laVel->setText(QString::fromStdString(s.VelLabel));
    laNoteValue->setText(QString::fromStdString(s.ValueLabel));
    laNoteValue->setProperty("tag", s.ValueTag);
    laPan->setText(QString::fromStdString(s.PanLabel));
    laPan->setProperty("tag", s.PanTag);
    btnApply->setEnabled(s.Apply && applyAllowed_);
    btnUndo->setEnabled(s.Undo && bool(hooks.Undo));
    btnDuplicateEvent->setEnabled(s.Duplicate && applyAllowed_);
    btnDeleteEvent->setEnabled(s.Delete);
    cbSurplus->setEnabled(s.SurplusEnabled);
    cbSurplus->setChecked(s.Surplus);
    btnEditText->setEnabled(s.EditText);
    if (s.SearchNote && searchKind_ != SearchKind::PitchWheel) spedNoteSR->setValue(*s.SearchNote);
    if (s.SearchVel) spedVelSR->setValue(*s.SearchVel);
    if (s.SearchLength) spedLenSR->setValue(*s.SearchLength);
    loadingPanel_ = false;
}

// Shows the note's name and, for a choice by the user while the events page is active, makes it
// the track's selected note.
void TEventsForm::SyncNoteEditor(int track, int index, bool byUser) {
    TrackInfoRec& ti = Track(track);
    laNoteValue->setText(QString::fromStdString(LongNoteName(ti.Data[size_t(index)].Note)));
    laNoteValue->setProperty("tag", 1);
    if (!byUser || !hooks.EventsPageActive()) return;
    const int previous = ti.SelNote.EventNr;
    // The old selected note loses its mark only if it is another event, otherwise the mark just
    // set by LoadEditPanel would be lost. The bounds test skips a number that no longer fits the
    // data.
    if (previous >= 0 && size_t(previous) < ti.Data.size() && previous != index)
        ti.Data[size_t(previous)].Selected = false;
    ti.SelNote.EventNr = index;
    ti.SelNote.Length0 = ti.Data[size_t(index)].NLength;
    // During playback the note editor's view is left alone.
    if (!Playing() && hooks.ShowNoteInEditor) hooks.ShowNoteInEditor(track, index);
}

// Makes the first program entry at this time the track's current one and takes over its preset. If
// no entry matches, the current program stays.
void TEventsForm::MakeProgramCurrent(int track, int32_t when) {
    TrackInfoRec& ti = Track(track);
    ti.numProgs = uint32_t(ti.Progs.size());
    for (size_t p = 0; p < ti.Progs.size(); ++p)
        if (ti.Progs[p].When == when) {
            ti.currProg = uint32_t(p);
            ti.DefPreset = ti.Progs[p].DefPreset;
            return;
        }
}

// The list after a command: rebuilt (keeping a find's kind of rows) with the event selected.
void TEventsForm::AfterCommand(int track, int selectIndex) {
    // The list shows another track by now, so there is nothing to rebuild.
    if (track != SelectorTrack()) return;
    BuildList(track);
    // An event hidden by the filter has no row; the row that BuildList picked then stays selected.
    const int row = selectIndex >= 0 ? rows_.RowOf({selectIndex, RowKind::Event}) : -1;
    if (row >= 0) SelectRow(row, true);
}

void TEventsForm::ApplyClick() {
    const auto ref = EditedRef();
    if (!ref || !gbEditEvent->isEnabled()) return;
    EventEditValues v;
    v.Note = spedNote->value();
    v.Vel = spedVel->value();
    v.Length = spedLength->value();
    v.Bar = spedBar->value();
    v.Beat = spedBeat->value();
    v.Tick = spedTicks->value();
    v.Value = edTempo->text().toStdString();
    // Read before the edit, because afterwards the same index may belong to another event.
    const bool wasNote = Track(ref->Track).Data[size_t(ref->Index)].Ctrl == kNoteOn;
    // A refused value keeps its undo step: the rows follow either way. The edited event
    // carries the selection wherever it moved.
    const bool applied = ApplyEventEdit(model_, *ref, v);
    const TrackEvents& data = Track(ref->Track).Data;
    const auto selected =
        std::find_if(data.begin(), data.end(), [](const TrackDataRec& e) { return e.Selected; });
    int index = selected != data.end() ? int(selected - data.begin()) : ref->Index;
    // For an applied note the track's selected note decides, not the mark.
    if (applied && wasNote) index = Track(ref->Track).SelNote.EventNr;
    AfterCommand(ref->Track, index);
    // AfterCommand has reloaded the panel with the event's old value, so the refused text is put
    // back for the user to correct.
    if (!applied) edTempo->setText(QString::fromStdString(v.Value));
}

void TEventsForm::DeleteClick() {
    const auto ref = EditedRef();
    if (!ref || rows_.Row(currItem_).Kind != RowKind::Event) return;
    btnDeleteEvent->setEnabled(false);
    const int row = currItem_;
    const bool deleted = DeleteEvent(model_, *ref);
    AfterCommand(ref->Track, -1);
    // Keeps the place in the list: the next event moves up into the deleted row. Deleting row 9 of
    // 0 to 9 leaves 9 rows, and min(9, 8) selects the new last row, where BuildList alone would
    // jump to row 0.
    if (deleted && rows_.Count() > 0) SelectRow(std::min(row, rows_.Count() - 1), true);
    btnDeleteEvent->setEnabled(rows_.Count() > 0);
}

void TEventsForm::RemoveSurplusClick() {
    const int track = SelectorTrack();
    if (track < 1) return;
    const int removed = RemoveSurplus(model_, track);
    // After a removal BuildList sets the button from the new surplus count; with nothing removed
    // no rebuild happens, so it is disabled here.
    if (removed > 0)
        AfterCommand(track, -1);
    else
        btnRemoveSurplus->setEnabled(false);
}

// Asks for a drum patch or a melodic program, depending on the track's channel, and puts its name
// on the given button. Cancelling returns nothing and leaves the caption alone. No event is
// changed; the caller decides what to do with the number.
std::optional<int> TEventsForm::ChoosePreset(QPushButton* button) {
    const int track = SelectorTrack();
    if (track < 1 || track > Song().NumMidiTracks) return std::nullopt;
    const TrackInfoRec& ti = Track(track);
    const bool percussion = IsDrumChannel(ti.MidiChnl);
    const std::optional<int> program =
        percussion ? ChooseMidiPercussion(this, ti.DefPreset, hooks.ChannelNumbers())
                   : ChooseMidiProgram(this, ti.DefPreset, hooks.ChannelNumbers());
    if (!program) return std::nullopt;
    button->setText(QString::fromStdString(percussion ? DrumPatch(*program)
                                                      : GMProgramNames()[size_t(*program & 127)]));
    return program;
}

} // namespace tv
