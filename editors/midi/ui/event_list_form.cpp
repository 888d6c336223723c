/*
 * Shows the MIDI events of one track as a filtered table and keeps the track selector, the filter
 * boxes and the edit panel in step with it. A change of filter, and by default a change of track,
 * goes through ShowList, which settles on a MIDI track, sets the selector and calls BuildList.
 * That refills rows_, resets the panel and selects a row; the selection signal then reaches
 * RowSelected, which loads the panel. Rows refer to events by index, so they may be used only
 * while rows_.Current(model_) holds. Tracks count from 1 but selector entries from 0. During
 * playback selections load nothing, and ShowPlayedEvent moves the current row instead.
 */
#include "editors/midi/ui/event_list_form.h"

#include "core/common.h"
#include "core/song.h"
#include "editors/midi/event_list_export.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_table.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr const char* kSection = "Events list";
// Both widths are in unscaled units; the screen scale is applied when a width is used.
constexpr int kDesignedListWidth = 760;
constexpr int kFloatingMaxWidth = 1100;

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

// The MIDI track a layer or audio track belongs to: the one whose original number is the
// layer's parent, else the parent's number itself.
int ParentOf(int track) {
    // The search through OrigTrack matters when tracks have been renumbered: with parent 3 and
    // track 5 having OrigTrack 3, the result is 5. The fallback number is unchecked, so ShowList
    // tests the range again.
    const int parent = Track(track).ParentTrack;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (Track(t).OrigTrack == parent) return t;
    return parent;
}

} // namespace

// The order counts: the table model is made first, BuildControls creates the widgets, and only
// then can the signals be connected and the panel reset.
TEventsForm::TEventsForm(MidiEditModel& model, std::string iniFileName, QWidget* parent)
    : QWidget(parent), model_(model), iniFileName_(std::move(iniFileName)) {
    table_ = new EventTableModel(model_, rows_, this);
    // The hook is looked up at each call, so the owner may replace it after construction.
    table_->ChannelNumbers = [this] { return hooks.ChannelNumbers(); };
    hooks.SelectGridRow = [this](int track) { ShowList(track); };
    const DirectIniFile ini(iniFileName_);
    const int width = ini.ReadInteger(kSection, "List width", kDesignedListWidth);
    // A stored width outside 500 to 800 is dropped and not clamped: 900 gives 760, not 800.
    listWidth_ = width >= 500 && width <= 800 ? width : kDesignedListWidth;
    BuildControls();
    // The main window may be narrower than the list's controls: the page is cut, never the
    // window held wide.
    setMinimumSize(100, 100);
    cbScrollToEvent->setChecked(ini.ReadBool(kSection, "Scroll to event", true));
    ConnectControls();
    ConnectEditPanel();
    ConnectSearchPanel();
    ResetEditPanel();
    ApplyCommandStates();
}

TEventsForm::~TEventsForm() = default;

void TEventsForm::ConnectControls() {
    // toggled also fires when code sets a box, which is why SetAllFilters has to silence
    // FilterChanged with settingFilters_.
    for (QCheckBox* box : {cbMetaEvents, cbOnlyTempo, cbControllers, cbNoteOn, cbNoteOff,
                           cbMidiProgram, cbAllOthers})
        connect(box, &QCheckBox::toggled, this, [this, box] { FilterChanged(box == cbNoteOn); });
    // clicked comes from the user alone and after toggled, so FilterChanged has already run when
    // the key is asked for.
    connect(cbNoteOn, &QCheckBox::clicked, this, [this](bool checked) { NoteOnClicked(checked); });
    connect(btnAllEvents, &QPushButton::clicked, this, [this] { SetAllFilters(true); });
    connect(btnNoEvents, &QPushButton::clicked, this, [this] { SetAllFilters(false); });
    // Saved only on a user's click; the temporary unchecking by HoldScrollBox never reaches the
    // settings file.
    connect(cbScrollToEvent, &QCheckBox::clicked, this, [this](bool checked) {
        DirectIniFile(iniFileName_).WriteBool(kSection, "Scroll to event", checked);
    });
    // activated is not sent for an index set by code, so ShowList can move the selector without
    // starting another track change.
    connect(cbSelectTrack, &QComboBox::activated, this,
            [this](int index) { SelectTrackChange(index); });
    connect(udSelectTrackPrev, &QToolButton::clicked, this, [this] { StepTrack(-1); });
    connect(udSelectTrackNext, &QToolButton::clicked, this, [this] { StepTrack(1); });
    // The selection model belongs to the view's present model. Giving the view another model would
    // replace it and lose this connection.
    connect(lvTrackEvents->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowSelected(current.row()); });
    connect(table_, &EventTableModel::rowsStale, this, [this] {
        const int track = SelectorTrack();
        if (rows_.Count() > 0 && !rows_.Current(model_)) {
            // Outdated rows are rebuilt at once; if that yields no rows, the list is emptied so
            // that no old index stays in use.
            if (track >= 1 && BuildList(track) > 0) return;
            Clear_ix2ev();
        }
    });
    connect(btnSaveAsText, &QPushButton::clicked, this, [this] { SaveAsTextClick(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] {
        if (hooks.Undo && SelectorTrack() >= 1) hooks.Undo(SelectorTrack());
    });
    connect(btnControllers, &QPushButton::clicked, this, [this] {
        // The tag must be set before the menu opens, as it comes back with the choice and tells
        // ControllerChosen which field to fill.
        pmControllers->Tag = 1;
        pmControllers->popup(btnControllers->mapToGlobal(btnControllers->rect().bottomLeft()));
    });
    connect(btnControllersSR, &QPushButton::clicked, this, [this] {
        pmControllers->Tag = 0;
        pmControllers->popup(btnControllersSR->mapToGlobal(btnControllersSR->rect().bottomLeft()));
    });
    connect(pmControllers, &ControllerMenu::chosen, this,
            [this](int tag, int controller, const QString& caption) {
                ControllerChosen(tag, controller, caption);
            });
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // Stored without the screen scale: 1140 pixels at a scale of 1.5 are kept as 760.
        listWidth_ = int(std::nearbyint(lvTrackEvents->width() / Common().ScreenScale));
    });
}

// The menu fills the field of whoever opened it: the search panel (0) or the edit panel (1);
// the replace dialog (2) takes the choice itself.
void TEventsForm::ControllerChosen(int tag, int controller, const QString& caption) {
    if (tag == 0) {
        btnControllersSR->setText(caption);
        spedNoteSR->setValue(controller);
        // Picking a certain controller ends the search for any value.
        cbAnyNote->setChecked(false);
    } else if (tag == 1) {
        btnControllers->setText(caption);
        btnControllers->setProperty("tag", controller);
        // The number is kept in the note field, which ApplyClick reads; the event itself is not
        // changed yet.
        spedNote->setValue(controller);
    }
}

bool TEventsForm::Playing() const {
    return model_.Host().State->RenderExists();
}

// Gives 0 when nothing is selected, since the combo box then reports -1; callers therefore test
// for less than 1.
int TEventsForm::SelectorTrack() const {
    return cbSelectTrack->currentIndex() + 1;
}

void TEventsForm::UpdateSelectTrackList() {
    const int selected = cbSelectTrack->currentIndex();
    // Clearing and refilling would otherwise send index changes for entries that are only passing
    // through.
    const QSignalBlocker block(cbSelectTrack);
    cbSelectTrack->clear();
    for (int t = 1; t <= std::min(Song().NumMidiTracks, 255); ++t)
        cbSelectTrack->addItem(QString::asprintf("%d: ", t) +
                               QString::fromStdString(Track(t).TrName));
    // Keeps the old choice where it still exists: index 9 with 4 tracks left becomes 3, and an
    // empty list gives -1.
    cbSelectTrack->setCurrentIndex(std::min(selected, cbSelectTrack->count() - 1));
}

// Shows a track's events. A number below 1 means the track already in the selector or, failing
// that, the one selected in the grid; a layer or audio track is replaced by its MIDI parent.
void TEventsForm::ShowList(int track) {
    if (!model_.Host().Flags->HasMidiFile() || !Song().MidiIO) return;
    if (track < 1) {
        track = SelectorTrack();
        if (track < 1) track = hooks.SelectedTrack();
    }
    if (track < 1 || track > Song().NumTracks) return;
    if (track > Song().NumMidiTracks) track = ParentOf(track);
    if (track < 1 || track > Song().NumMidiTracks) return;
    if (cbSelectTrack->count() < Song().NumMidiTracks) UpdateSelectTrackList();
    spedTicks->setMaximum(Song().MidiIO->PPQN);
    {
        const QSignalBlocker block(cbSelectTrack);
        // Must come before BuildList, which refuses a track that is not the selector's.
        cbSelectTrack->setCurrentIndex(track - 1);
    }
    BuildList(track);
    LoadChannelEditor(track);
}

void TEventsForm::LoadChannelEditor(int track) {
    const TrackInfoRec& ti = Track(track);
    // A track without a single channel of its own gets the fixed value -1 and no editing.
    if (ti.MidiChnl < 0) {
        spedMidiChannel->setRange(-1, -1);
        spedMidiChannel->setValue(-1);
        spedMidiChannel->setEnabled(false);
        btnMidiChan->setEnabled(false);
        return;
    }
    const int base = hooks.ChannelNumbers() ? 1 : 0;
    // The range's minimum doubles as the numbering base, which the channel button subtracts again.
    // With numbering from 1, a stored channel 9 shows as 10 in a range of 1 to 16.
    spedMidiChannel->setRange(base, 15 + base);
    spedMidiChannel->setValue(ti.DefMidiChnl + base);
    spedMidiChannel->setEnabled(true);
    btnMidiChan->setEnabled(applyAllowed_);
}

// Drops the rows together with both notes of the edited row, so that no row number outlives the
// list it belonged to.
void TEventsForm::Clear_ix2ev() {
    currItem_ = -1;
    table_->EditedRow = -1;
    rows_.Clear();
    table_->Reload();
}

// Puts the panel into its neutral state for a note, which is what shows when the list has no row
// to load.
void TEventsForm::ResetEditPanel() {
    edTempo->hide();
    edTempo->clear();
    spedVel->show();
    spedVel->setEnabled(true);
    spedLength->show();
    spedLength->setEnabled(true);
    spedVel->setMinimum(0);
    laNote->setText("Note");
    laVel->setText("Vel");
    laPan->clear();
    laNoteValue->clear();
    // The tag has to change before the velocity is set below: with the tag still 3, the velocity's
    // handler would write a pan text into the label just cleared.
    laNoteValue->setProperty("tag", 1);
    spedNote->setValue(0);
    spedLength->setValue(0);
    spedVel->setValue(0);
    spedTicks->setValue(0);
    spedBar->setValue(1);
    spedBeat->setValue(1);
}

// Rebuilds the rows of the selector's track and returns their number. It returns 0 without
// touching the list when the track is not the one selected.
int TEventsForm::BuildList(int track) {
    if (track < 1 || track != SelectorTrack()) return 0;
    btnRemoveSurplus->setEnabled(false);
    // Read before the rows are cleared, because reloading the table loses the current index.
    const int previous = lvTrackEvents->currentIndex().row();
    Clear_ix2ev();
    const int count = rows_.Build(model_, track, filter_);
    ResetEditPanel();
    const bool playing = Playing();
    // Editing needs events and no running playback. ApplyCommandStates uses this flag as well, so
    // it has to be set before that call.
    applyAllowed_ = !Track(track).Data.empty() && !playing;
    btnApply->setEnabled(applyAllowed_);
    btnDuplicateEvent->setEnabled(applyAllowed_);
    btnMidiChan->setEnabled(applyAllowed_ && Track(track).MidiChnl >= 0);
    gbShowEvents->setEnabled(applyAllowed_);
    StatusText(Format("Found %d events", count), 0);
    btnRemoveSurplus->setEnabled(rows_.SurplusCount() > 0 && !playing);
    table_->Reload();
    btnDeleteEvent->setProperty("tag", count);
    btnDeleteEvent->setEnabled(count > 0);
    btnUndo->setEnabled(hooks.Undo && !Track(track).UndoData.empty());
    ApplyCommandStates();
    // Stays on the same row number if it still exists: previous row 12 in a list of 8 falls back
    // to row 0. The selection loads the panel, so it must follow ResetEditPanel, which would wipe
    // the fields.
    if (count > 0) SelectRow(previous >= 0 && previous < count ? previous : 0, false);
    lvTrackEvents->viewport()->update();
    return count;
}

// Playback and the availability of the edit commands are separate switches. Both must be on, so
// ending playback cannot enable panels that the other switch holds disabled.
void TEventsForm::ApplyCommandStates() {
    const bool on = itemsEnabled_ && editCommands_;
    gbEditEvent->setEnabled(on);
    gbSearch->setEnabled(on);
    gbMidiChannel->setEnabled(on);
    btnSaveAsText->setEnabled(applyAllowed_ && bool(hooks.SaveFileName));
}

void TEventsForm::SetEditCommandsAvailable(bool available) {
    editCommands_ = available;
    ApplyCommandStates();
}

void TEventsForm::EnableItems(bool enabled) {
    itemsEnabled_ = enabled;
    ApplyCommandStates();
}

EventKindFilter TEventsForm::FilterOfBoxes() const {
    EventKindFilter f;
    f.Meta = cbMetaEvents->isChecked();
    f.OnlyTempo = cbOnlyTempo->isChecked();
    f.Controllers = cbControllers->isChecked();
    f.NoteOn = cbNoteOn->isChecked();
    f.NoteOff = cbNoteOff->isChecked();
    f.Program = cbMidiProgram->isChecked();
    f.Others = cbAllOthers->isChecked();
    // The key filter has no box and is carried over from the present filter; whoever wants it gone
    // must clear it in filter_ before calling this.
    f.NoteKeyFilter = filter_.NoteKeyFilter;
    return f;
}

void TEventsForm::FilterChanged(bool noteOn) {
    if (settingFilters_) return;
    // These two boxes only refine another one, so they are disabled while that one is off.
    cbOnlyTempo->setEnabled(cbMetaEvents->isChecked());
    cbNoteOff->setEnabled(cbNoteOn->isChecked());
    // A change of "Note on" clears the key filter; the user's check asks for a new one.
    if (noteOn) filter_.NoteKeyFilter = -1;
    filter_ = FilterOfBoxes();
    ShowList(-1);
}

void TEventsForm::NoteOnClicked(bool checked) {
    // Unchecking needs no question, as the toggled handler has already rebuilt the list.
    if (!checked) return;
    std::string answer = filter_.NoteKeyFilter >= 0 ? std::to_string(filter_.NoteKeyFilter) : "";
    // On cancel the list made by FilterChanged stays, with the notes of all keys.
    if (!Ui().InputQuery("Filter", "Show only events for key (empty to show all)", answer)) return;
    filter_.NoteKeyFilter = KeyFilterOf(answer);
    ShowList(-1);
}

void TEventsForm::SetAllFilters(bool on) {
    // Without the flag each box that changes would rebuild the list; this way it is built once, at
    // the end.
    settingFilters_ = true;
    for (QCheckBox* box : {cbMetaEvents, cbControllers, cbNoteOn, cbNoteOff, cbMidiProgram,
                           cbAllOthers, cbOnlyTempo})
        box->setChecked(on && box != cbOnlyTempo);
    settingFilters_ = false;
    // FilterChanged was silenced, so the dependent boxes are enabled or disabled here.
    cbOnlyTempo->setEnabled(on);
    cbNoteOff->setEnabled(on);
    filter_.NoteKeyFilter = -1;
    filter_ = FilterOfBoxes();
    ShowList(-1);
}

void TEventsForm::SelectTrackChange(int index) {
    if (index < 0) return;
    const int track = index + 1;
    if (hooks.SelectGridRow) hooks.SelectGridRow(track);
    // The hook may be the owner's and need not rebuild this list, so the undo button is set for
    // the new track here too.
    btnUndo->setEnabled(hooks.Undo && track <= Song().NumMidiTracks &&
                        !Track(track).UndoData.empty());
}

void TEventsForm::StepTrack(int step) {
    const int count = cbSelectTrack->count();
    if (count == 0) return;
    // Wraps around at both ends. The remainder of a negative number is negative in C++, hence the
    // added count: from index 0 of 5, a step of -1 gives (-1 + 5) % 5 = 4.
    const int index = ((cbSelectTrack->currentIndex() + step) % count + count) % count;
    cbSelectTrack->setCurrentIndex(index);
    // Setting the index by code does not send activated, so the change is reported by hand.
    SelectTrackChange(index);
}

// Makes a row current, which leads to RowSelected through the selection model's signal. The signal
// comes only if the current row really changes. Numbers outside the list, such as -1 for an event
// without a row, are ignored.
void TEventsForm::SelectRow(int row, bool scroll) {
    if (row < 0 || row >= rows_.Count()) return;
    const QModelIndex index = table_->index(row, 0);
    lvTrackEvents->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    if (scroll) lvTrackEvents->scrollTo(index);
}

void TEventsForm::RowSelected(int row) {
    // The edit panel's loading belongs to its commands; while a song plays a selection edits
    // nothing.
    if (Playing() || row < 0 || row >= rows_.Count()) return;
    // The form and the table each keep the edited row; they have to be set together.
    currItem_ = row;
    table_->EditedRow = row;
    if (editCommands_) LoadEditPanel(row, updateInput_);
    lvTrackEvents->viewport()->update();
}

void TEventsForm::SelectCurrProgEvent() {
    const int track = SelectorTrack();
    if (track < 1 || track > Song().NumMidiTracks) return;
    const TrackInfoRec& ti = Track(track);
    if (ti.currProg >= ti.Progs.size() || !rows_.Current(model_)) return;
    // Programs and events are linked by their time, so the first program change at this time is
    // taken.
    const int32_t when = ti.Progs[ti.currProg].When;
    for (size_t i = 0; i < ti.Data.size(); ++i)
        if (ti.Data[i].Ctrl == kProgramChange && ti.Data[i].When == when) {
            SelectRow(rows_.RowOf({int32_t(i), RowKind::Event}), true);
            return;
        }
}

void TEventsForm::ShowSelNote() {
    const int track = SelectorTrack();
    if (track < 1 || track > Song().NumMidiTracks || !rows_.Current(model_)) return;
    const int row = rows_.RowOf({Track(track).SelNote.EventNr, RowKind::Event});
    if (row < 0) return;
    SelectRow(row, false);
    // A row near the end is shown with the last page full.
    lvTrackEvents->scrollTo(table_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// Follows playback in the list, provided the scroll box is checked and the rows are the current
// ones of the played track. An event without a row is passed over.
void TEventsForm::ShowPlayedEvent(int track, int index) {
    if (!model_.Host().Flags->HasMidiFile() || !Playing() || !cbScrollToEvent->isChecked() ||
        track != rows_.Track() || !rows_.Current(model_))
        return;
    const int row = rows_.RowOf({index, RowKind::Event});
    if (row < 0) return;
    updateInput_ = false;
    SelectRow(row, false);
    // At least 1, as the height is a divisor below.
    const int rowHeight = std::max(1, lvTrackEvents->verticalHeader()->defaultSectionSize());
    // Scrolls to a row half a page further on, so the coming events are in view: row 40 with a
    // view of 600 pixels and rows of 20 gives 40 + 600 / 20 / 2 = 55.
    const int ahead = row + lvTrackEvents->viewport()->height() / rowHeight / 2;
    if (ahead < rows_.Count()) lvTrackEvents->scrollTo(table_->index(ahead, 0));
    updateInput_ = true;
    // RowSelected returns early during playback, so the edited row is recorded here.
    currItem_ = row;
    table_->EditedRow = row;
    lvTrackEvents->viewport()->update();
}

void TEventsForm::PlayStarted() {
    // Playback moves currItem_ along, so the user's row is kept for PlayEnded.
    savecurrItem_ = currItem_;
    EnableItems(false);
}

void TEventsForm::PlayEnded() {
    EnableItems(true);
    if (savecurrItem_ >= 0 && savecurrItem_ < rows_.Count()) {
        SelectRow(savecurrItem_, true);
        // Called directly because SelectRow sends no signal if playback stopped on this very row.
        // It loads the panel only once Playing() is false, and after EnableItems, whose flag
        // decides whether the panel is enabled.
        RowSelected(savecurrItem_);
    }
    if (isVisible()) lvTrackEvents->viewport()->update();
}

void TEventsForm::SaveAsTextClick() {
    if (!model_.Host().Flags->HasMidiFile() || !hooks.SaveFileName) return;
    const int track = SelectorTrack();
    if (track < 1) return;
    // The export works from the rows, so a missing or outdated list is built first.
    if (rows_.Count() == 0 || !rows_.Current(model_)) ShowList(track);
    const std::optional<std::string> chosen = hooks.SaveFileName(
        "Save events", "Text files|*.txt", ProposedEventListFile(hooks.MidiFileName(), track));
    if (!chosen) return;
    std::string path = *chosen;
    // Only the file name is searched for a dot, not its folders: "events" becomes "events.txt",
    // while "events.log" stays.
    if (ExtractFileName(path).find('.') == std::string::npos) path += ".txt";
    SaveEventListText(path, EventListText(model_, rows_, hooks.ChannelNumbers()));
}

// Stops ShowPlayedEvent from scrolling while the form changes its parent. Each call needs its
// RestoreScrollBox; a second one before that would save the unchecked state.
void TEventsForm::HoldScrollBox() {
    scrollBoxTag_ = cbScrollToEvent->isChecked();
    cbScrollToEvent->setChecked(false);
}

void TEventsForm::RestoreScrollBox() {
    cbScrollToEvent->setChecked(scrollBoxTag_);
}

void TEventsForm::ShowAsWindow() {
    if (isWindow() || !parentWidget()) return;
    HoldScrollBox();
    hide();
    // Remembered before setParent changes the parent, since closeEvent needs the page to dock into
    // again.
    dockPage_ = parentWidget();
    setParent(dockPage_->window(), Qt::Window);
    setMaximumWidth(int(std::nearbyint(kFloatingMaxWidth * Common().ScreenScale)));
    hooks.SetTabVisible(false);
    // setParent leaves a widget hidden, so it has to be shown again.
    show();
    RestoreScrollBox();
}

void TEventsForm::DockInto(QWidget* page) {
    dockPage_ = page;
    hide();
    setParent(page, Qt::Widget);
    if (page->layout()) page->layout()->addWidget(this);
    // Lifts the limit set for the floating window, which would otherwise keep the docked form from
    // filling a wide page.
    setMaximumWidth(QWIDGETSIZE_MAX);
    hooks.SetTabVisible(true);
    show();
}

void TEventsForm::closeEvent(QCloseEvent* event) {
    if (!isWindow() || !dockPage_) {
        QWidget::closeEvent(event);
        return;
    }
    // Closing the floating window only returns the form to its page; the close itself is refused.
    // A docked form, or one with no known page, takes the normal path.
    event->ignore();
    HoldScrollBox();
    DockInto(dockPage_);
    RestoreScrollBox();
}

void TEventsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        lvTrackEvents->setFocus();
    } else if (Song().NumTracks > 0) {
        UpdateSelectTrackList();
        ShowList(-1);
    }
}

} // namespace tv
