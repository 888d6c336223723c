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
#include "editors/midi/copy_play_mark.h"
#include "editors/midi/copy_selection.h"
#include "editors/midi/lyric_labels.h"
#include "editors/midi/ui/copy_window_paint.h"
#include "player/ui/transport_images.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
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
class CopyLyricLabel;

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

    // The Synth Rack's transport handlers; a button whose handler is missing stays disabled.
    std::function<void()> Backward, Play, Pause, Forward;
    std::function<void(bool tenBars)> BackwardBars, ForwardBars;
    // The play tick while a song plays; none when nothing plays.
    std::function<std::optional<int32_t>()> PlayTick = [] { return std::nullopt; };
    // The player is paused.
    std::function<bool()> Paused = [] { return false; };
    // How the piano roll follows the play position; none when it does not.
    std::function<std::optional<RollFollowing>()> RollFollow = [] { return std::nullopt; };
    // The floating position text over the ruler at a screen point, width pixels wide.
    std::function<void(const QString& text, QPoint at, int width)> KeyHint = [](const QString&,
                                                                                QPoint, int) {};
    // "Play from Marker": the play range from the marker (index -1: from the song start), the
    // rack's marker choice and the roll's play-from-marker flag, then play to the speakers.
    std::function<void(int marker, int32_t tick)> PlayFromMarker;
    // The piano roll's colour of a track.
    std::function<QColor(int track)> TrackColor = [](int track) {
        return QColor::fromHsv((track * 47) % 360, 160, 230);
    };
    // The program pickers on a program; none on Cancel.
    std::function<std::optional<int>(int program)> ChooseGmProgram, ChooseDrumKit;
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

    // Transport, zoom and the play mark.
    void SetBtnImages(const TransportImageList& images);
    void ZoomChanged();
    // The play mark (and, with the roll following, the view) at play tick when.
    void ScrollToEventPos(int32_t when, bool showPlayPos);
    // Play ended or the song has no length: the play mark at the song start.
    void PlayMarkToStart();
    void PlayEnded();
    void btnPauseClick();

    // Markers lane.
    void FillMarkers();
    void MarkerClicked(int row);
    void btnAddMarkerClick();
    void btnPlayFromMarkerClick();

    // Lyrics lane.
    void BuildLyricLabels();
    void PlaceLyricLabels();
    void cbShowLyricsClick();
    void btnAddLyricsClick();
    std::vector<CopyLyricLabel*> LyricLabels() const { return lyricLabels_; }

    // Track list and instruments.
    void TrackItemClicked(int row);
    void TrackItemTicked(QListWidgetItem* item);
    void btnSoloClick();
    void btnPlayAllClick();
    void InstrumentClicked(int track);

    // State the tests and the program read.
    int RowHeight = 32;
    int QuarterWidth = 16;
    double TickWidth = 0;
    int CurrentTrack = 1;
    int32_t PlayPosX = 0;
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
    std::vector<QToolButton*>
        transportButtons; // "Back to start" .. "Create marker at song position"
    QPushButton* btnAddMarker;
    QPushButton* btnPlayFromMarker;
    QPushButton* btnPause;
    QPushButton* btnAddLyrics;
    QPushButton* btnSolo;
    QPushButton* btnPlayAll;
    QWidget* stPlayPos; // the play-position mark over the rows
    QWidget* imStartAt; // the start mark on the ruler
    std::vector<QPushButton*> instrumentButtons;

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
    void ConnectLanes();
    void ConnectTransport();
    void EnableTransport();
    void ApplyRangeSize();
    // The play mark and the start mark at content x; shows the play mark.
    void ShowMarksAt(int32_t x);
    void ShowPosition(int32_t x, QPoint globalAt);
    void RulerPressed(QPoint pos);
    void RulerMoved(QPoint pos);
    void RulerReleased();
    void LyricDropped(CopyLyricLabel* label, int movedPx);
    void LyricDoubleClicked(CopyLyricLabel* label);
    void ClearLyricLabels();
    void SetSolo(int track);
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
    const TransportImageList* btnImages_ = &TransportImages(false);
    std::vector<CopyLyricLabel*> lyricLabels_;
    int startGrab_ = -1;  // the start mark's grab offset while dragged
    int markerWatch_ = 0; // the subscription to the song's marker list
};

} // namespace tv
