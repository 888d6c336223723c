// TDrawCCFrame, the controller lane under the piano roll (its "Controllers" page): one kind of
// the edited track's non-note data on the roll's time axis, drawn as lines or curves, erased
// or selected by span, located event by event; program changes and bank selects are placed
// through the program popup and the number dialog.
#pragma once
#include "editors/midi/controller_lane_edit.h"
#include "editors/midi/program_popup_texts.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QSpinBox;

namespace tv {

class GridPopupMenu;
class TPianoRollForm;

// What the lane asks of the program; each rests until the program binds it.
struct DrawCCHooks {
    // The program popup at the global point: the chosen program, none when closed.
    std::function<std::optional<int>(QPoint at, const std::vector<ProgramPopupItem>& items)>
        ChooseProgram;
    // The number dialog at the global point: the value, none on Cancel.
    std::function<std::optional<int>(QPoint at, const QString& caption)> AskBankValue;
    // The preset names of the track's bank (its current program's, else the default bank).
    std::function<PresetNameOf(int track)> PresetNames = [](int) { return PresetNameOf(); };
    // The options' channel-number box (programs counted from 1).
    std::function<bool()> ChannelNumbers = [] { return false; };
    // "Copy": the copy page's buffer choice and its copy and delete buttons get ready.
    std::function<void()> PrepareCopyBuffers = [] {};
    // The copy page's current-controller label: caption and tag (100 + n), enabled or not.
    std::function<void(const QString& caption, int tag, bool enabled)> CurrentControllerShown =
        [](const QString&, int, bool) {};
    // "Selection": the main window shows the event list scrolled to the event.
    std::function<void(int track, int index)> ShowEventListAt = [](int, int) {};
    // A gesture starts: the event list's row index is dropped.
    std::function<void()> DropEventIndex = [] {};
    // The tempo lane was chosen: the track grid's first row refreshes.
    std::function<void()> RefreshTempoRow = [] {};
};

class TDrawCCFrame : public QWidget {
    Q_OBJECT
public:
    TDrawCCFrame(TPianoRollForm& roll, QWidget* parent);

    // Shows the track; the note combo is rebuilt keeping the chosen note where it can.
    void ChooseTrack(int track);
    // A controller-menu item: the kind's tag (0..5, 100 + n).
    void ChooseController(int tag);
    // The chosen note of velocity and aftertouch lanes, -1 for "All" or other lanes.
    int GetChosenNote() const;
    void SelectNote(int note);
    // The lane, its labels and its event count anew.
    void Repaint();
    // The lane starts at rollLeft pixels from the roll window's left edge.
    void Align(int rollLeft);
    // "Set window height:": the page gets height pixels.
    void SetWindowHeight(int height);
    // Locates event k of the lane (the up-down's position).
    void udEventNrClick();
    LaneAxis Axis() const;

    DrawCCHooks hooks;

    int SelectedCC = kLaneController + 7;
    int TrackNr = 0;
    uint8_t NewProgNum = 255; // 255: none chosen yet

    QPushButton* btnControllers;
    QLabel* stCurrCC;
    QComboBox* cbDrawtype;
    QLabel* laNotes;
    QComboBox* cbNotes;
    QSpinBox* udEventNr;
    QPushButton* btnSetHeight;
    QWidget* pbYLabels;
    QWidget* pbController;
    GridPopupMenu* pmControllers;
    GridPopupMenu* pmMidiProgs;
    QMenu* pmHeight;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The lane lines up with the roll once laid out.
    void showEvent(QShowEvent* event) override;

private:
    void BuildControllerMenu();
    void FillDrawTypes();
    void FillNotes();
    LaneDraw Draw() const;
    int Track() const;
    // Gestures (draw_cc_mouse.cpp).
    void pbControllerMouseDown(QPoint p);
    void pbControllerMouseMove(QPoint p);
    void pbControllerMouseUp(QPoint p);
    void SpanReleased();
    std::optional<int> ChooseValue(QPoint click);
    // Painting (draw_cc_paint.cpp).
    void pbControllerPaint();
    void PaintEvents(QPainter& p, int track);
    void pbYLabelsPaint();

    TPianoRollForm& roll_;
    bool CCMouseIsDown = false;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::vector<LanePoint> CC;
    bool marker_ = false; // the program lane's click line
};

} // namespace tv

namespace tv {

// Puts the lane on the roll's "Controllers" page and joins it to the roll: the roll's lane
// hooks, its edited track and its horizontal scrolling.
TDrawCCFrame* AddControllerLane(TPianoRollForm& roll);

} // namespace tv
