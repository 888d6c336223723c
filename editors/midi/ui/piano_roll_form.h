// TPianoRollForm, the piano roll: the song's notes on 120 key rows against time, the edited
// track's choice, the grid resolution and the view options, the bar and marker ruler, the
// overview of the whole song and the editing pages. Created at start-up, docked in the main
// window's "&2 Pianoroll" page, floating on request.
#pragma once
#include "editors/midi/piano_roll_settings.h"
#include "editors/midi/roll_copy.h"
#include "editors/midi/roll_edit_rules.h"
#include "editors/midi/ui/piano_roll_look.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace tv {

class BatchEditPage;
class DrawNoteLengths;
class TEditTrackPage;
class TKeyScalePanel;
class EditTrackCombo;
class MemIniFile;
class MidiEditModel;
class RollMouse;
class TEditNoteFrame;
class TimeTransformPanel;
class TPastePosForm;
class PianoRollOverview;
class PianoRollRuler;
class PianoRollView;
class PianoKeyStrip;
class RollChords;
class RollMarkers;
class TrackColors;

// What the roll asks of the program; each rests until the program binds it.
struct PianoRollHooks {
    // The user chose a track: the main window's grid selects it.
    std::function<void(int track)> SelectGridTrack = [](int) {};
    // The edited track changed (the controller lane and the event list follow).
    std::function<void(int track)> EditTrackChanged = [](int) {};
    // "Play track solo": the play request to the speakers (it solos the edited track).
    std::function<void()> PlaySolo;
    // The Synth Rack's position cursor goes to the tick.
    std::function<void(int32_t tick)> MoveRackCursor = [](int32_t) {};
    // The open arrangement file, empty when the song has none.
    std::function<std::string()> ArrFileName = [] { return std::string(); };
    // Closing the floating window docks it back into its page.
    std::function<void()> DockBack = [] {};
    // The overview released at a fraction of its width: a rendering song jumps there.
    std::function<void(float fraction)> SeekOverview = [](float) {};
    // The popup's "Delete selected"; the item stays disabled while unbound.
    std::function<void()> DeleteSelectedNotes;
    // The user chose the play-following modes: the program's options take them.
    std::function<void(int scrollTo, int smoothMode)> ScrollModesChosen = [](int, int) {};
    // "Show floating key info" was switched: the key hint goes.
    std::function<void()> HideKeyHint = [] {};
    // The event list shows the track.
    std::function<void(int track)> ShowEventList = [](int) {};
    // The controller lane repaints.
    std::function<void()> RepaintLane = [] {};
    // The marker list's splitter moved: the controller lane lines up with the roll, whose left
    // edge lies rollLeft pixels from the window's.
    std::function<void(int rollLeft)> AlignLane = [](int) {};
};

class TPianoRollForm : public QWidget {
    Q_OBJECT
public:
    // Creation: reads the roll's settings and the track colours from settings.
    TPianoRollForm(const MemIniFile& settings, TrackColors& colors, QWidget* parent = nullptr);
    ~TPianoRollForm() override;

    // First-time set-up when the main window first shows: the follow modes of the options.
    void Init(int scrollTo, int scrollSmoothMode);
    // The show handler: zoom and grid again, the marker list takes the focus.
    void FormShow();

    // Makes track (1-based) the edited track unless it already is.
    void SelectTrack(int track);
    // Refills the track combo; the up-down's maximum follows.
    void UpdateEditTrackMenu();
    // The edited track's handler; user tells whether the user chose it.
    void cbEditTrackChange(bool user);
    int EditTrack() const { return look_.EditTrack; }

    // The horizontal range from the zoom and the song's end; nothing without a resolution.
    void SetHorzScrollRange();
    // The edit cursor at tick when, and the Synth Rack's position cursor with it.
    void SetCursorPos(int32_t when);
    int CursorTick() const { return look_.CursorPos; }
    // "Copy / Move / Paste multiple tracks using drag/drop" shows the multi-track copy window;
    // the button stays disabled until the window exists.
    void SetMultiTrackCopy(std::function<void()> show);
    // "Add track" runs the main window's new MIDI track; disabled while there is none.
    void SetAddTrack(std::function<void()> add);
    // A new song: ranges, track menu, edited track, saved scroll positions (-1 none saved).
    void SongOpened(int selectTrack, int horzPosition, int vertPosition);
    // Roll, overview and ruler drawn anew (track colours, mute states).
    void RepaintAll();

    // The roll follows the play position: it scrolls as the follow modes say and the play line
    // moves to the tick.
    void FollowPlayPosition(int32_t followTick);
    // The play line at view x; hidden for x < 0.
    void ShowPlayLine(int x);
    // The roll's scrolling, for play following.
    void ScrollToX(int x);
    int ClientWidth() const;
    int HorzPosition() const;
    int VertPosition() const;
    int NextWholeBarX() const;
    int LastWholeBarX() const;

    // The overview's visible-region rectangle.
    void MoveAllNotesRegion(int newLeft, int newWidth);
    void DrawNoteBorder(int track, int evNr, QColor color);

    // Zoom and scrolling: the zoom buttons, the tick centred in the view, the key height
    // applied, one wheel step (false at the top or bottom, when nothing moved).
    void btnZoomInClick();
    void btnZoomOutClick();
    void GoToEventPos(int32_t when);
    void ApplyKeyHeight();
    bool WheelStep(bool down);
    // The follow modes as the options hold them: the combos follow, nothing is written.
    void SetScrollModes(int scrollTo, int smoothMode);

    // Grid track bar position 1..8.
    void SetGridPosition(int position);
    bool ShowDarkKeys() const { return look_.ShowDarkKeys; }
    void SetShowDarkKeys(bool dark);
    const PianoRollLook& Look() const { return look_; }
    bool SoloDown() const;
    // The upper panel's height (written at close as "Height").
    int UpperHeight() const;

    // Mouse editing and the note commands (piano_roll_selection.cpp): the edit model every
    // change goes through; without one the tool buttons stay disabled.
    void SetEditModel(MidiEditModel* model);
    MidiEditModel* EditModel() const { return model_; }
    RollTool Tool() const;
    // The tool button shows pressed (without its click's effects).
    void SetTool(RollTool tool);
    bool SnapOn() const;
    float Ppt() const;
    int32_t GridTicks() const;
    bool InsertWhenMove() const;
    bool SnapEndToGrid() const;
    void SetStatus(int panel, const std::string& text);
    // The edit cursor to roll x, with the status text of its bar, beat and tick.
    void Set_CursorPos(int x);
    void ClearSelNotes();
    // The selection summary; the number of selected notes.
    int GetNumSelNotes(bool gotoCopyTab);
    // The summary of counts the caller already knows (none after clearing the selection).
    void ShowSelectionCounts(const SelectionCounts& c, bool gotoCopyTab);
    // The Delete key: the current note, after the question unless "Yes to all" was answered.
    void DeleteNote();
    // The note editor's values into the current note: one undo step when anything differs.
    void EditNoteApply(int note, int vel, int32_t length, int32_t when);
    void EraseNote(int track, int evNr);
    void btnSelAllClick();
    void btnUndoClick();
    // The edited track's undo depth changed (caption, "Undo" button, track combo).
    void ShowUndoDepth(int track, int depth);
    // A note is being drawn or moved (the play key waits).
    bool InsertingNotes() const;
    void ShowEditNotePage();
    void ShowSelectedNote();
    void ShowNoteLength(int32_t length);
    RollMouse* Mouse() const { return mouse_; }

    // The "Copy / Paste" page and the paste commands (piano_roll_copy_page.cpp).
    void btnCopyNowClick();
    // The controller lane's "Copy": the copy target from the buffer buttons (the clipboard
    // when none is checked), copy and delete enabled.
    void PrepareCopyFromLane();
    // The lane's current controller: caption, code (100 + n for a controller) and whether
    // "Current Controller only:" applies to it.
    void ShowCurrentController(const QString& caption, int code, bool enabled);
    void btnPasteNowClick();
    void Paste1Click();
    void rbClipboardClick();
    // The clipboard's text and its version (0 foreign, 1, 2); the count its header announces.
    int NotesInClipboard(std::string& text, int& version);
    // The paste dialog; both paste commands stay disabled until it exists.
    void SetPasteForm(TPastePosForm* form);
    TPastePosForm* PasteForm() const { return pasteForm_; }
    // A click in the roll while the paste dialog shows: the dialog takes the cursor.
    void TakePastePosition();
    RollCopyBuffers Copies;

    PianoRollHooks hooks;
    PianoRollViewHooks viewHooks;

    QPushButton* btnTools[5] = {}; // in RollTool order
    QPushButton* btnSelAll = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* stStatus[2] = {};
    QLabel* stSelection = nullptr;
    // "Notes", "Program changes", "Pitch wheel", "Aftertouch", "Channel Pressure",
    // "All Controllers", "Current Controller only:".
    QCheckBox* cbCopyKinds[7] = {};
    TEditNoteFrame* EditNote = nullptr;
    bool DeleteYestoAll = false;
    int NoteInfoTrack = 0;
    int OtherLength = 100;                  // percent, "Other note length..."
    DrawNoteLengths* DrawLengths = nullptr; // the "Draw note" page's length of a new note
    int CurrentCtrlCode = 0;                // the controller lane's current controller

    EditTrackCombo* cbEditTrack = nullptr;
    QSpinBox* udEditTrack = nullptr;
    QLabel *laTrackSize = nullptr, *laTrackName = nullptr, *laUndoCount = nullptr;
    QPushButton *btnUndo = nullptr, *btnPlaySolo = nullptr, *btnGridSnap = nullptr;
    QPushButton* btnCopyPasteMulti = nullptr;
    QRadioButton* rbCopyTargets[4] = {}; // "# 1", "# 2", "# 3", "Windows clipboard"
    QLabel* stBuf[3] = {};
    QLabel* stClipboard = nullptr;
    QPushButton *btnCopyNow = nullptr, *btnPasteNow = nullptr, *btnDelSelected = nullptr;
    QLabel* laCurrentCtrl = nullptr; // the controller lane's current controller; tag its code
    QAction* miPaste = nullptr;
    QWidget* stPlayPos = nullptr;
    QSlider *tbGrid = nullptr, *tbZoom = nullptr;
    QLabel* laGrid = nullptr;
    QSpinBox* edVertZoom = nullptr;
    QPushButton *btnZoomIn = nullptr, *btnZoomOut = nullptr, *btnFit = nullptr;
    QPushButton *btnVertZoomIn = nullptr, *btnVertZoomOut = nullptr, *btnAddTrack = nullptr;
    QComboBox *cbZoom = nullptr, *cbScrollTo = nullptr, *cbScrollMode = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *miDeleteSelected = nullptr, *miPopupDarkKeys = nullptr;
    QAction* miTools[5] = {}; // the popup's tool items, in RollTool order
    QAction *miPopupSnap = nullptr, *miPopupSelAll = nullptr;
    QToolButton* btnView = nullptr;
    QAction *miDarkKeys = nullptr, *miAllBorders = nullptr, *miNoteEnds = nullptr,
            *miKeyInfo = nullptr, *miSnapToGrid = nullptr;
    QCheckBox *cbShowOnlySelected = nullptr, *cbShowMuted = nullptr, *cbNoteEnds = nullptr;
    BatchEditPage* BatchPage = nullptr;            // the "Batch edit" page
    TimeTransformPanel* paTimeTransform = nullptr; // PPQN and stretch on "Miscellaneous"
    QWidget* paKeyScale = nullptr;
    TKeyScalePanel* KeyScale = nullptr;      // its content
    TEditTrackPage* EditTrackPage = nullptr; // the "Edit track" page
    QPushButton* btnKeyScale = nullptr;
    QTabWidget* PRPageControl = nullptr;
    QSplitter* splitter = nullptr;
    QSplitter* splMarkers = nullptr; // marker list | roll
    QWidget* paMarkers = nullptr;
    QWidget* paUpper = nullptr;
    QListWidget* lbMarkers = nullptr;
    PianoRollRuler* pbMarkers = nullptr;
    PianoRollView* pPianoRoll = nullptr;
    PianoRollOverview* pbAllNotes = nullptr;
    PianoKeyStrip* imKeyboard = nullptr; // the keyboard strip left of the roll
    RollChords* Chords = nullptr;        // chord drawing on the "Draw note" page
    RollMarkers* Markers = nullptr;      // the marker list, its dialogs and the ruler's presses

    int ScrollTo = 0, ScrollSmoothMode = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildOptions();
    QWidget* BuildUpper(int markerWidth);
    QWidget* BuildPages();
    void ApplySettings(const PianoRollSettings& s);
    void ApplyZoom();
    // Zoom, scrolling, overview navigation and the small commands (own files).
    void ConnectNavigation();
    QWidget* BuildZoomControls(QWidget* parent);
    QWidget* BuildScrollModes(QWidget* parent);
    void BuildPopup();
    void tbZoomChange();
    void KeyHeightStep(bool up);
    void edVertZoomChange(bool user);
    void OverviewScroll(int position);
    void OverviewZoom(int quartWidth);
    void PopupMenu1Popup();
    void pPianoRollDblClick(QPoint at);
    void ScrollModeClicked();
    void tbGridChange();
    void HorizontalScroll(int position);
    void ShowOptionChanged();
    void btnKeyScaleClick();
    void WriteSetting(const char* key, bool value) const;
    void WriteSetting(const char* key, int value) const;
    // The marker list's width written as "Marker width" (design pixels), the lane aligned.
    void MarkerSplitterMoved();
    void FormDestroy();
    void BuildEditing(const PianoRollSettings& s); // piano_roll_selection.cpp
    // The "Edit track" page and the key and scale panel (piano_roll_shift_scale.cpp).
    void BuildShiftAndScale(const MemIniFile& settings);
    void BuildKeyboardStrip(); // piano_roll_keyboard.cpp
    void BuildCopyPage();      // piano_roll_copy_page.cpp
    void EnablePasteNow();
    // A tool button's click: pages and selection follow.
    void ToolClick(RollTool tool);
    // The note editor's "Duplicate" and "Locate".
    int DuplicateNote(int note, int vel, int32_t length, int32_t when);
    void LocateNote(int32_t when, int note);

    PianoRollLook look_;
    MidiEditModel* model_ = nullptr;
    RollMouse* mouse_ = nullptr;
    TPastePosForm* pasteForm_ = nullptr;
    bool gridLoading_ = false;
    bool zoomLoading_ = true; // the settings' zoom is taken without keeping a position
    int savedHeight_ = -1;
};

} // namespace tv
