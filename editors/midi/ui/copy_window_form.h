// TAllCopyPasteForm, "Copy / Move events in multiple tracks": every track as one row of a
// compact overview under a bar ruler. The user draws a rubber band over adjacent tracks, drags
// the selection frame to another time and/or other tracks and copies, moves, inserts,
// replaces or deletes the events, with an undo of these actions. It lives docked in the main
// window's "Copy/Paste/Move" tab or floats as a window of its own.
#pragma once
#include "editors/midi/copy_bar_ruler.h"
#include "editors/midi/copy_event_kinds.h"
#include "editors/midi/copy_operations.h"
#include "editors/midi/copy_paste_target.h"
#include "editors/midi/copy_selection.h"
#include "editors/midi/ui/copy_window_paint.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace tv {

class MidiEditModel;
class CopyPaintBox;
class CopyRubberBand;
class CopyFrame;

// What the window needs of the main window; each rests until the program binds it.
struct CopyWindowHooks {
    // The main window's MIDI-changed flag.
    std::function<bool()> MidiChanged = [] { return false; };
    // Marks the MIDI data changed (TMainForm.MidiHasChanged with true).
    std::function<void()> MarkMidiChanged = [] {};
    // Tracks an operation saved: their track buttons and mixer strips again, the grid repainted.
    std::function<void(const std::vector<int>&)> TracksSaved = [](const std::vector<int>&) {};
    // The main window's "Show note range only".
    std::function<bool()> NoteRangeOnly = [] { return false; };
    // The other views after the user left the tab (all-notes view, event list, piano roll).
    std::function<void()> LeftTab = [] {};
    // Takes the form out of its tab as a window / puts it back into its tab.
    std::function<void()> Undock = [] {};
    std::function<void()> Dock = [] {};
};

class TAllCopyPasteForm : public QWidget {
    Q_OBJECT
public:
    explicit TAllCopyPasteForm(MidiEditModel& model, QWidget* parent = nullptr);
    ~TAllCopyPasteForm() override;

    CopyWindowHooks hooks;

    // Rebuilds everything for the current song (after an open and when shown).
    void NewMidiFile();
    // The user leaves the tab: the change flag goes to the main window, the selection and
    // the action history end.
    void SaveAll();
    // Floats as a sizeable window (its tab hidden); FormClose docks it back.
    void ShowAsWindow();
    void FormClose();
    // The piano roll's "Copy / Move / Paste multiple tracks using drag/drop": closed first when
    // visible, then floating and modal until closed.
    void ShowFloatingModal();

    // Commands.
    void btnCopyPasteClick();
    void btnDeleteClick();
    void btnCancelClick();
    void btnUndoClick();
    void btnApplyClick();

    // State the tests and the program read.
    int RowHeight = 32;
    int QuarterWidth = 16;
    double TickWidth = 0;
    int CurrentTrack = 1;
    bool WindowChanged = false;
    BarDaraArr Bars;
    const CopySelection& Selection() const { return sel_; }
    const PasteTarget& Target() const { return target_; }
    const CopyActionHistory& History() const { return history_; }
    int HorizontalRange() const { return range_; }
    int Rows() const;

    // Controls.
    CopyPaintBox* PaintBox1;
    QScrollArea* sbOverview;
    CopyPaintBox* pbBars;
    QScrollArea* sbRuler;
    CopyRubberBand* shSelectNotes;
    CopyFrame* imSelection;
    QWidget* pnlTrackColumn;
    QScrollArea* sbTrackColumn;
    QListWidget* clbTracks1; // the tracks and their play switches
    QWidget* btnGrInstruments;
    QListWidget* clbTracks; // "From tracks:"
    QListWidget* clbShowEvents;
    QPushButton* btnCopyPaste;
    QPushButton* btnDelete;
    QPushButton* btnCancel;
    QPushButton* btnUndo;
    QGroupBox* gbAction;
    QRadioButton* rbCopyEvents;
    QRadioButton* rbMoveEvents;
    QLabel* laOldEvents;
    QRadioButton* rbMergeOld;
    QRadioButton* rbReplaceOld;
    QLabel* laLaterEvents;
    QCheckBox* cbInsert;
    QCheckBox* cbAllTracks;
    QGroupBox* gbAmount;
    QSpinBox* seBars;
    QSpinBox* seBeats;
    QSpinBox* seTicks;
    QGroupBox* gbShift;
    QSpinBox* seSemitones;
    QToolButton* btnOctave;
    QCheckBox* cbAllSelTracks;
    QPushButton* btnApply;
    QCheckBox* cbSnap;
    QCheckBox* cbAllShownEvents;
    QComboBox* cbZoom;
    QListWidget* lbMarkers;
    QCheckBox* cbShowLyrics;
    QPushButton* btnClose;

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildSettings();
    QWidget* BuildTransport();
    QWidget* BuildMarkers();
    QWidget* BuildViews();
    void Connect();
    CopyViewLook Look() const;
    void RefillTrackColumn();
    void RefreshEventKinds();
    void SetRange();

    // Mouse on the overview and the frame.
    void OverviewPressed(QPoint pos, Qt::MouseButton button);
    void OverviewMoved(QPoint pos);
    void OverviewReleased(QPoint pos);
    void FrameGrabbed(QPoint globalPos);
    void FrameDragged(QPoint globalPos);
    void FrameDropped();
    int Snapped(int x) const;
    void GrowSongByOneBar();

    // Selection and frame.
    void SelectEventsInFrame();
    void FillFromTracks();
    void EnableForSelection();
    void DrawFrame();
    bool FrameMoved() const;
    void AnalysePasteTarget();
    void InsertToggled(bool on);
    void FromTrackTicked(QListWidgetItem* item);
    void EventKindTicked(QListWidgetItem* item);
    void AfterOperation(const CopyOutcome& outcome);
    PasteOptions CurrentPasteOptions() const;
    void PasteOrDelete(bool remove);

    MidiEditModel& model_;
    CopySelection sel_;
    EventKindShow show_;
    EventKindCounts counts_;
    bool kindsBuilt_ = false;
    CopyActionHistory history_;
    PasteTarget target_;
    int range_ = 0;
    int layoutTracks_ = -1;
    // The rubber band while dragging (content pixels) and the frame's drag.
    bool banding_ = false;
    RubberBand band_;
    bool frameDragging_ = false;
    QPoint grab_;
    QPoint frameStart_;  // the frame's content position when grabbed
    QPoint frameOrigin_; // where the frame was made
    bool modal_ = false;
};

} // namespace tv
