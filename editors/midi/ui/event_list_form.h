// The event list (TEventsForm, "3 Midi events"): every event of one MIDI track as a table, with
// the track selector, the "Show these events" filters, following the play position and "Save as
// text". It lives docked in the main window's events page and can float as a window. The edit
// panel, the search panel and their commands sit beside the table, disabled until their
// commands are made available.
#pragma once
#include "core/core_options.h"
#include "editors/midi/event_find.h"
#include "editors/midi/event_rows.h"
#include "editors/midi/midi_edit_model.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolButton;

namespace tv {

class ControllerMenu;
class EventTableModel;
class PositionTrio;
class TNewEventFrm;
class TfReplaceEvent;
struct EditPanelState;

// What the list needs of the main window; each has a plain default until the program binds it.
struct EventsFormHooks {
    // The main window's selected track (used when the selector has none).
    std::function<int()> SelectedTrack = [] { return 0; };
    // The user chose a track in the selector: the main window selects its grid row, which shows
    // the track here (unbound: the list shows it itself).
    std::function<void(int track)> SelectGridRow;
    // Channels and programs count from 1.
    std::function<bool()> ChannelNumbers = [] { return Options().MidiChannelBase > 0; };
    // The open MIDI file.
    std::function<std::string()> MidiFileName = [] { return std::string(); };
    // The save dialog ("*.x|*.x" filter): the chosen file, nothing on Cancel. Unbound, "Save as
    // text" stays disabled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter,
                                             const std::string& start)>
        SaveFileName;
    // The piano roll's undo of the track. Unbound, "Undo" stays disabled.
    std::function<void(int track)> Undo;
    // The main window's events tab is shown or hidden while the list floats.
    std::function<void(bool visible)> SetTabVisible = [](bool) {};
    // The main window's events page is the active one.
    std::function<bool()> EventsPageActive = [] { return true; };
    // The note editor shows the track's selected note and locates it (unbound: nothing).
    std::function<void(int track, int index)> ShowNoteInEditor;
};

class TEventsForm : public QWidget {
    Q_OBJECT
public:
    // Reads its settings ([Events list]) from the settings file.
    TEventsForm(MidiEditModel& model, std::string iniFileName, QWidget* parent = nullptr);
    ~TEventsForm() override;

    // Shows a track (< 1: the selector's, else the main window's selected track); a layer
    // track shows its parent.
    void ShowList(int track);
    // Rebuilds the rows of the track in the selector; the row count (0 for another track).
    int BuildList(int track);
    // Forgets every row: called before a track's event array is replaced or freed.
    void Clear_ix2ev();
    // Refills the selector after tracks were added, deleted or renamed.
    void UpdateSelectTrackList();
    // Enables or disables every editing, search and channel control at once.
    void EnableItems(bool enabled);
    // Floats as a sizeable window; closing it docks it back into the page it came from.
    void ShowAsWindow();
    // Puts the list into a page (its layout) and shows it there.
    void DockInto(QWidget* page);
    // Selects the track's current program change.
    void SelectCurrProgEvent();
    // Selects the row of the track's selected note.
    void ShowSelNote();
    // Play start: the edited row is remembered and the items disabled; play end: enabled again
    // and the row selected and shown.
    void PlayStarted();
    void PlayEnded();
    // The list's width at 96 dots per inch, written at the program's close.
    int ListWidth() const { return listWidth_; }
    // The edit panel's commands exist: its controls follow their rules instead of staying
    // disabled.
    void SetEditCommandsAvailable(bool available);
    // The track in the selector (0 for none).
    int SelectorTrack() const;

    const EventRows& Rows() const { return rows_; }
    EventTableModel& Table() { return *table_; }
    int currItem() const { return currItem_; }
    int NoteKeyFilter() const { return filter_.NoteKeyFilter; }

    EventsFormHooks hooks;

    QTableView* lvTrackEvents = nullptr;
    QComboBox* cbSelectTrack = nullptr;
    QToolButton *udSelectTrackPrev = nullptr, *udSelectTrackNext = nullptr;
    QGroupBox* gbShowEvents = nullptr;
    QCheckBox *cbMetaEvents = nullptr, *cbOnlyTempo = nullptr, *cbControllers = nullptr,
              *cbNoteOn = nullptr, *cbNoteOff = nullptr, *cbMidiProgram = nullptr,
              *cbAllOthers = nullptr, *cbScrollToEvent = nullptr;
    QPushButton *btnAllEvents = nullptr, *btnNoEvents = nullptr, *btnSaveAsText = nullptr;
    // "Edit event" and its commands.
    QGroupBox* gbEditEvent = nullptr;
    QSpinBox *spedBar = nullptr, *spedBeat = nullptr, *spedTicks = nullptr, *spedNote = nullptr,
             *spedVel = nullptr, *spedLength = nullptr;
    QLineEdit* edTempo = nullptr;
    QLabel *laNote = nullptr, *laVel = nullptr, *laNoteValue = nullptr, *laPan = nullptr;
    QPushButton *btnPreset = nullptr, *btnControllers = nullptr, *btnEditText = nullptr,
                *btnApply = nullptr, *btnDuplicateEvent = nullptr, *btnDeleteEvent = nullptr,
                *btnNewEvent = nullptr, *btnUndo = nullptr, *btnRemoveSurplus = nullptr;
    QCheckBox* cbSurplus = nullptr;
    // "Change midi channel".
    QGroupBox* gbMidiChannel = nullptr;
    QSpinBox* spedMidiChannel = nullptr;
    QPushButton* btnMidiChan = nullptr;
    // "Search and Replace" and the marker command.
    QGroupBox* gbSearch = nullptr;
    QPushButton *btnControllersSR = nullptr, *btnPresetSR = nullptr, *btnFindEvents = nullptr,
                *btnReplace = nullptr, *btnDeleteAll = nullptr, *btnShowAll = nullptr,
                *btnAddMarker = nullptr;
    ControllerMenu* pmControllers = nullptr;
    QSpinBox *spedNoteSR = nullptr, *spedVelSR = nullptr, *spedLenSR = nullptr;
    QCheckBox *cbAnyNote = nullptr, *cbAnyVel = nullptr, *cbAnyLength = nullptr;
    QLabel *laNoteSR = nullptr, *laVelSR = nullptr;

    // The chosen "Event type".
    SearchKind ChosenSearchKind() const { return searchKind_; }
    // The rows the list shows (a find's, for the replace dialog).
    EventRows& MutableRows() { return rows_; }
    MidiEditModel& Model() { return model_; }
    // Selects and shows a row.
    void SelectAndShowRow(int row) { SelectRow(row, true); }
    // The track's program by name: the percussion or GM picker on the track's DefPreset; the
    // program chosen (the caption follows), nothing when closed unchanged.
    std::optional<int> ChoosePreset(QPushButton* button);
    // The edited row's event (a note-off row's note-on); nothing without one.
    std::optional<EventRef> EditedRef() const;
    // The search group rests while the replace dialog is open.
    void SetSearchEnabled(bool enabled);
    TNewEventFrm* NewEventDialog();
    TfReplaceEvent* ReplaceDialog();

public slots:
    // The follow thread's played event: with "Scroll to event while playing" its row is
    // selected and the row half a page on is shown; an event not listed changes nothing.
    void ShowPlayedEvent(int track, int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls (event_list_layout.cpp).
    void BuildControls();
    QWidget* BuildToolPanel();
    QGroupBox* BuildFilterGroup();
    QGroupBox* BuildEditGroup();
    QGroupBox* BuildChannelGroup();
    QGroupBox* BuildSearchGroup();
    void ConnectControls();

    EventKindFilter FilterOfBoxes() const;
    void FilterChanged(bool noteOn);
    void NoteOnClicked(bool checked);
    void SetAllFilters(bool on);
    void SelectTrackChange(int index);
    void StepTrack(int step);
    void RowSelected(int row);
    void SelectRow(int row, bool scroll);
    void LoadChannelEditor(int track);
    void ResetEditPanel();
    void ApplyCommandStates();
    void SaveAsTextClick();
    void ControllerChosen(int tag, int controller, const QString& caption);
    // The box is cleared while the list changes its parent, and restored after.
    void HoldScrollBox();
    void RestoreScrollBox();
    bool Playing() const;
    // The edit and search panels (event_edit_panel_form.cpp, event_search_form.cpp).
    void ConnectEditPanel();
    void ConnectSearchPanel();
    void LoadEditPanel(int row, bool byUser);
    void ShowPanelState(const EditPanelState& s);
    void SyncNoteEditor(int track, int index, bool byUser);
    void MakeProgramCurrent(int track, int32_t when);
    void AfterCommand(int track, int selectIndex);
    void ApplyClick();
    void DeleteClick();
    void RemoveSurplusClick();
    void SearchKindChosen(SearchKind kind);
    void FindClick();
    void AddMarkerClick();

    MidiEditModel& model_;
    std::string iniFileName_;
    EventRows rows_;
    EventTableModel* table_ = nullptr;
    EventKindFilter filter_;
    QSplitter* splitter_ = nullptr;
    QWidget* dockPage_ = nullptr;
    int currItem_ = -1;
    int savecurrItem_ = -1;
    bool updateInput_ = true;
    bool itemsEnabled_ = true;
    bool editCommands_ = false;
    bool applyAllowed_ = false;
    bool shownOnce_ = false;
    bool settingFilters_ = false;
    bool scrollBoxTag_ = false;
    int listWidth_ = 0;
    SearchKind searchKind_ = SearchKind::Any;
    bool loadingPanel_ = false;
    PositionTrio* position_ = nullptr;
    TNewEventFrm* newEvent_ = nullptr;
    TfReplaceEvent* replace_ = nullptr;
};

} // namespace tv
