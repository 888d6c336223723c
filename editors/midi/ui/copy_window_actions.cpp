// The multi-track copy window's selection, frame image, paste-target analysis and the
// commands that paste, delete, shift, cancel and undo.
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_views.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

namespace tv {

// The selection is renewed first, since both the track list and the button states are read from
// sel_.
void TAllCopyPasteForm::SelectEventsInFrame() {
    tv::SelectEventsInFrame(sel_, show_, cbAllShownEvents->isChecked());
    FillFromTracks();
    EnableForSelection();
}

void TAllCopyPasteForm::FillFromTracks() {
    // Setting a check state would otherwise fire itemChanged and run FromTrackTicked for rows that
    // are still being filled in.
    const QSignalBlocker quiet(clbTracks);
    clbTracks->clear();
    for (size_t k = 0; k < sel_.Tracks.size(); ++k) {
        const FrameTrack& track = sel_.Tracks[k];
        auto* item = new QListWidgetItem(QString::fromStdString(sel_.TrackText(k)), clbTracks);
        // A track without events in the frame still gets a row, greyed out. Row numbers therefore
        // equal indexes into sel_.Tracks, which FromTrackTicked relies on.
        item->setFlags(track.Events > 0 ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                                        : Qt::NoItemFlags);
        item->setCheckState(track.Ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Pasting needs a selection and a visible frame that has been moved, whereas deleting and
// cancelling need only the selection. The semitone controls ask for notes, because a selection of
// other events has nothing to shift.
void TAllCopyPasteForm::EnableForSelection() {
    const bool any = sel_.SelectedCount() > 0;
    const bool paste = any && imSelection->isVisible() && FrameMoved();
    btnCopyPaste->setEnabled(paste);
    gbAction->setEnabled(paste);
    btnDelete->setEnabled(any);
    btnCancel->setEnabled(any);
    const bool notes = sel_.SelectedNotes() > 0;
    gbShift->setEnabled(notes);
    btnApply->setEnabled(notes);
}

void TAllCopyPasteForm::DrawFrame() {
    if (!imSelection->isVisible() || sel_.Tracks.empty()) return;
    QPixmap image(imSelection->size());
    QPainter p(&image);
    DrawFrameImage(p, Look(), sel_, imSelection->size(), seSemitones->value(),
                   cbAllSelTracks->isChecked());
    // Painting ends before the pixmap is handed over, as a pixmap should not be copied while a
    // painter is active on it.
    p.end();
    imSelection->Image = image;
    imSelection->update();
}

void TAllCopyPasteForm::AnalysePasteTarget() {
    // Rows count from 0 and tracks from 1: with rows 32 pixels high, a frame at y = 96 gives 96 /
    // 32 + 1 = track 4. The frame's x divided by the pixels per tick gives the target time.
    const int dest = (imSelection->y()) / RowHeight + 1;
    const int32_t timeTo = RoundEven(imSelection->x() / TickWidth);
    // Computed whole first: the controls never show half an analysis.
    target_ = tv::AnalysePasteTarget(*Song().MidiIO, sel_, dest, timeTo);
    // The maximum goes in before the value, because a spin box clamps what it is given to its
    // current range.
    seBeats->setMaximum(target_.BeatsMax);
    seBars->setValue(target_.AmountBars);
    seBeats->setValue(target_.AmountBeats);
    seTicks->setValue(target_.AmountTicks);
    laOldEvents->setText(QString::asprintf("Old events in the target area: %d", target_.OldEvents));
    const bool old = target_.OldEvents > 0;
    laOldEvents->setEnabled(old);
    rbMergeOld->setEnabled(old);
    rbReplaceOld->setEnabled(old);
    {
        // Unchecking must not run InsertToggled here; the controls it would touch are set directly
        // by this method.
        const QSignalBlocker quiet(cbInsert);
        cbInsert->setChecked(false);
    }
    cbAllTracks->setChecked(false);
    laLaterEvents->setEnabled(target_.LaterEvents);
    cbInsert->setEnabled(target_.LaterEvents);
    cbAllTracks->setEnabled(false);
    gbAmount->setEnabled(false);
}

// With insert on, the choice between merging and replacing is switched off, and
// CurrentPasteOptions passes that on as OldChoiceEnabled. Turning insert off brings the choice
// back only if the last analysis found old events in the target area.
void TAllCopyPasteForm::InsertToggled(bool on) {
    const bool old = !on && target_.OldEvents > 0;
    rbMergeOld->setEnabled(old);
    rbReplaceOld->setEnabled(old);
    cbAllTracks->setEnabled(on);
    gbAmount->setEnabled(on);
}

void TAllCopyPasteForm::FromTrackTicked(QListWidgetItem* item) {
    const int k = clbTracks->row(item);
    if (k < 0 || size_t(k) >= sel_.Tracks.size()) return;
    sel_.Tracks[size_t(k)].Ticked = item->checkState() == Qt::Checked;
    const bool any = sel_.SelectedCount() > 0;
    btnCopyPaste->setEnabled(any);
    btnDelete->setEnabled(any);
    gbAction->setEnabled(any);
    DrawFrame();
}

void TAllCopyPasteForm::EventKindTicked(QListWidgetItem* item) {
    const int kind = item->data(Qt::UserRole).toInt();
    // Items with a negative kind are headings and stand for no event kind.
    if (kind < 0) return;
    show_.Set(kind, item->checkState() == Qt::Checked);
    if (imSelection->isVisible()) {
        SelectEventsInFrame();
        DrawFrame();
    }
    PaintBox1->update();
}

PasteOptions TAllCopyPasteForm::CurrentPasteOptions() const {
    PasteOptions o;
    o.Dest = target_.Dest;
    o.TimeTo = target_.TimeTo;
    o.Shift = seSemitones->value();
    o.Action = rbMoveEvents->isChecked() ? CopyAction::Move : CopyAction::Copy;
    o.OldChoiceEnabled = rbMergeOld->isEnabled();
    o.ReplaceOld = rbReplaceOld->isChecked();
    // The box counts only while it is enabled, that is, when the analysis found later events to
    // move. MoveAmount is worked out for this case alone and otherwise keeps its default.
    o.Insert = cbInsert->isEnabled() && cbInsert->isChecked();
    o.AllTracks = cbAllTracks->isChecked();
    o.ShiftAllTracks = cbAllSelTracks->isChecked();
    o.NothingLater = target_.NothingLater;
    if (o.Insert)
        o.MoveAmount = GetMoveAmount(*Song().MidiIO, o.TimeTo, seBars->value(), seBeats->value(),
                                     seTicks->value(), seBeats->maximum());
    return o;
}

void TAllCopyPasteForm::PasteOrDelete(bool remove) {
    // The render reads the tracks' arrays: nothing changes while a song renders.
    if (sel_.Tracks.empty() || !model_.MayEdit()) return;
    const PasteOptions options = CurrentPasteOptions();
    btnCopyPaste->setEnabled(false);
    btnDelete->setEnabled(false);
    btnCancel->setEnabled(false);
    gbAction->setEnabled(false);
    imSelection->hide();
    const CopyOutcome outcome = remove ? DeleteSelection(model_, sel_, history_)
                                       : PasteSelection(model_, sel_, options, history_);
    if (!outcome.Done) return;
    AfterOperation(outcome);
    laOldEvents->setEnabled(false);
}

// Common ending of paste and delete. The range is rebuilt only if the song's end moved, then
// btnCancelClick drops the selection, whose events may have been moved or removed. The event kinds
// come last, as their counts can have changed.
void TAllCopyPasteForm::AfterOperation(const CopyOutcome& outcome) {
    btnUndo->setEnabled(!history_.Empty());
    if (!outcome.SavedTracks.empty()) hooks.TracksSaved(outcome.SavedTracks);
    if (outcome.FullStopChanged) SetRange();
    RefillTrackColumn();
    btnCancelClick();
    WindowChanged = true;
    RefreshEventKinds();
}

void TAllCopyPasteForm::btnCopyPasteClick() {
    // A double click on the frame arrives here too, so the button's state decides for both ways
    // in.
    if (!btnCopyPaste->isEnabled()) return;
    PasteOrDelete(false);
}

void TAllCopyPasteForm::btnDeleteClick() {
    PasteOrDelete(true);
}

void TAllCopyPasteForm::btnApplyClick() {
    if (sel_.Tracks.empty() || !model_.MayEdit()) return;
    const CopyOutcome outcome = ApplySemitoneShift(model_, sel_, seSemitones->value(),
                                                   cbAllSelTracks->isChecked(), history_);
    if (!outcome.Done) return;
    // A shift that saved no track has changed nothing to undo, so the undo button and
    // WindowChanged keep their state.
    if (!outcome.SavedTracks.empty()) {
        btnUndo->setEnabled(true);
        WindowChanged = true;
    }
    btnCancelClick();
}

// Puts the window into its idle state: no frame, no rubber band, no selection. The constructor,
// song loading, undo and finished operations all use it, so it must work at any time. btnUndo is
// left out on purpose, since the history outlives a selection.
void TAllCopyPasteForm::btnCancelClick() {
    banding_ = frameDragging_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnCopyPaste, btnDelete, btnCancel, gbAction, laOldEvents, rbMergeOld, rbReplaceOld,
             laLaterEvents, cbInsert, cbAllTracks, gbAmount, gbShift, btnApply})
        w->setEnabled(false);
    imSelection->hide();
    shSelectNotes->hide();
    sel_.Tracks.clear();
    ClearSelectedFlags();
    clbTracks->clear();
    // This can fire valueChanged and so DrawFrame, which returns at once because the frame is
    // already hidden and the tracks are cleared.
    seSemitones->setValue(0);
    PaintBox1->update();
}

void TAllCopyPasteForm::btnUndoClick() {
    if (history_.Empty()) return;
    // The selection goes before the tracks change back, as it describes the events in their
    // present state.
    btnCancelClick();
    if (!UndoLastCopyAction(model_, history_)) return;
    btnUndo->setEnabled(!history_.Empty());
    // The bar ruler is recomputed as well, because an undone action may have altered the song
    // beyond the notes.
    RecomputeBarPositions(Bars, TickWidth);
    RefillTrackColumn();
    PaintBox1->update();
    pbBars->update();
}

} // namespace tv
