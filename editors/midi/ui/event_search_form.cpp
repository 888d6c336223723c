// TEventsForm's "Search and Replace" panel and "Add marker at event": the kind chosen sets the
// search edits, "Find" lists the matching events, and the replace dialog works on them.
#include "core/layer_tracks.h"
#include "core/names.h"
#include "core/song.h"
#include "editors/midi/event_commands.h"
#include "editors/midi/event_marker.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/event_list_table.h"
#include "editors/midi/ui/new_event_dialog.h"
#include "editors/midi/ui/replace_event_dialog.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

namespace tv {

// Needs the controls of BuildSearchGroup. A radio button's place among its siblings, which is the
// order of creation, becomes its SearchKind.
void TEventsForm::ConnectSearchPanel() {
    const QList<QRadioButton*> kinds =
        findChild<QGroupBox*>("rgEventsFilter")->findChildren<QRadioButton*>("rbSearchKind");
    for (int i = 0; i < kinds.size(); ++i)
        connect(kinds[i], &QRadioButton::clicked, this,
                [this, i] { SearchKindChosen(SearchKind(i)); });
    connect(btnFindEvents, &QPushButton::clicked, this, [this] { FindClick(); });
    // A track below 1 means the selector's own, so this ends a find by listing that track again.
    connect(btnShowAll, &QPushButton::clicked, this, [this] { ShowList(-1); });
    connect(btnDeleteAll, &QPushButton::clicked, this, [this] {
        const int track = rows_.Track();
        // Stale rows hold indices that may now belong to other events, so nothing is deleted then.
        if (track < 1 || !rows_.Current(model_)) return;
        std::vector<int> listed;
        // The indices are collected before anything is deleted, since deleting changes the track
        // under the rows. Note-off rows are left out: event 4, a note-off and event 7 give {4, 7}.
        for (int r = 0; r < rows_.Count(); ++r)
            if (rows_.Row(r).Kind == RowKind::Event) listed.push_back(rows_.Row(r).Index);
        DeleteListedEvents(model_, track, model_.Generation(track), listed);
        AfterCommand(track, -1);
    });
    connect(btnPresetSR, &QPushButton::clicked, this, [this] {
        // The program is stored in the note edit, although that is hidden, because FindClick reads
        // it from there. Closing the picker without a choice keeps the old value.
        if (const auto program = ChoosePreset(btnPresetSR)) spedNoteSR->setValue(*program);
    });
    connect(btnReplace, &QPushButton::clicked, this, [this] {
        if (TfReplaceEvent* dialog = ReplaceDialog()) dialog->Open();
    });
    connect(btnAddMarker, &QPushButton::clicked, this, [this] { AddMarkerClick(); });
}

// First undoes what the previous kind hid, disabled or renamed, then applies the limits of the new
// one. A case therefore states only its differences, and kinds without a case keep the plain note,
// velocity and length edits.
void TEventsForm::SearchKindChosen(SearchKind kind) {
    searchKind_ = kind;
    btnFindEvents->setEnabled(true);
    btnControllersSR->hide();
    btnPresetSR->hide();
    spedNoteSR->show();
    for (QWidget* w : std::initializer_list<QWidget*>{spedLenSR, spedNoteSR, spedVelSR, cbAnyNote})
        w->setEnabled(true);
    // Narrowing the range also clamps the value: after a pitch wheel search, 3000 becomes 127 and
    // -500 becomes 0.
    spedNoteSR->setRange(0, 127);
    laNoteSR->setText("Note");
    laVelSR->setText("Vel");
    switch (kind) {
    case SearchKind::Meta:
        spedLenSR->setEnabled(false);
        spedVelSR->setEnabled(false);
        laNoteSR->setText("Type");
        break;
    case SearchKind::Controllers:
        spedNoteSR->hide();
        btnControllersSR->show();
        laNoteSR->setText("Type");
        laVelSR->setText("Value");
        spedLenSR->setEnabled(false);
        // With no controller checked in the menu there is nothing to compare with, so any
        // controller matches.
        cbAnyNote->setChecked(pmControllers->Checked() < 0);
        break;
    case SearchKind::Program: {
        spedNoteSR->hide();
        btnPresetSR->show();
        laNoteSR->setText("Preset");
        spedVelSR->setEnabled(false);
        spedLenSR->setEnabled(false);
        const int track = SelectorTrack();
        // Tracks count from 1. With none in the selector, the caption and the value stay as they
        // were.
        if (track >= 1 && track <= Song().NumMidiTracks) {
            const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
            btnPresetSR->setText(QString::fromStdString(
                IsDrumChannel(ti.MidiChnl) ? DrumPatch(ti.DefPreset)
                                           : GMProgramNames()[size_t(ti.DefPreset & 127)]));
            spedNoteSR->setValue(ti.DefPreset);
        }
        break;
    }
    case SearchKind::ChannelPress:
        spedVelSR->setEnabled(false);
        break;
    case SearchKind::PitchWheel:
        laNoteSR->setText("Value");
        // Pitch wheel values are signed around a centre of 0, so the edit needs more than the 0 to
        // 127 set above.
        spedNoteSR->setRange(-8191, 8191);
        spedVelSR->setEnabled(false);
        spedLenSR->setEnabled(false);
        break;
    default:
        break;
    }
    // The listed rows came from an earlier search; "Replace..." waits for a find with the new
    // kind.
    btnReplace->setEnabled(false);
}

// Replaces the listed rows with the matches in the selector's track. The old rows are cleared
// first, and the table is reloaded before a row is selected, so that the view already knows the
// new count.
void TEventsForm::FindClick() {
    const int track = SelectorTrack();
    if (track < 1) return;
    const FindCriteria criteria = MakeFindCriteria(
        searchKind_, spedNoteSR->value(), cbAnyNote->isChecked(), spedVelSR->value(),
        cbAnyVel->isChecked(), spedLenSR->value(), cbAnyLength->isChecked());
    btnRemoveSurplus->setEnabled(false);
    Clear_ix2ev();
    const int count = rows_.BuildFound(model_, track, criteria);
    table_->Reload();
    StatusText(Format("Found %d events", count), 0);
    btnDeleteAll->setEnabled(count > 0);
    btnReplace->setEnabled(count > 0);
    if (count > 0) SelectRow(0, true);
    lvTrackEvents->viewport()->update();
}

void TEventsForm::AddMarkerClick() {
    const auto ref = EditedRef();
    // Besides an edited event, a marker needs a file with a bar size and a resolution other than
    // zero, and a current row in the table.
    if (!ref || !Song().MidiIO || Song().MidiIO->BarSize == 0 || Song().MidiIO->PPQN == 0 ||
        !lvTrackEvents->currentIndex().isValid())
        return;
    const int answer = MessageDlg("Add marker as Midi data [Yes] or as Arrangement data [No]?",
                                  DlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (answer != mrYes && answer != mrNo) return;
    // The time is copied before the marker is added, because adding it may change the track's
    // event array.
    const int32_t when = Song().TrackInfo[size_t(ref->Track)].Data[size_t(ref->Index)].When;
    // Kept because BuildList may change currItem_.
    const int row = currItem_;
    // Only a marker written as MIDI data requires the rows to be rebuilt; after "No" or a failure
    // the list stays as it is.
    if (!AddMarkerAtEvent(model_, ref->Track, when, answer == mrYes) || answer != mrYes) return;
    BuildList(ref->Track);
    // The row is selected again by its number, provided the new list is long enough.
    if (row < rows_.Count()) SelectRow(row, true);
}

// Enabling takes effect only if the items are enabled and the commands available, so a dialog that
// closes during playback does not switch the group on.
void TEventsForm::SetSearchEnabled(bool enabled) {
    gbSearch->setEnabled(enabled && itemsEnabled_ && editCommands_);
}

// Created on first use and kept, so later calls return the same dialog.
TNewEventFrm* TEventsForm::NewEventDialog() {
    if (!newEvent_) newEvent_ = new TNewEventFrm(*this);
    return newEvent_;
}

TfReplaceEvent* TEventsForm::ReplaceDialog() {
    if (!replace_) replace_ = new TfReplaceEvent(*this);
    return replace_;
}

} // namespace tv
