// The Synth Rack's play-range panel: start and stop by bar, beat and ticks or by two markers,
// the range bar with its draggable start and stop marks, the range times and the loop
// settings. Its rules are the workspace's PlayRange; the main window's mini view drags the
// same range through DragStart/DragMove/DragEnd.
#pragma once
#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace tv {

class PlayRange;
class TMainForm;
class Workspace;

class TPlayRangePanel : public QWidget {
    Q_OBJECT
public:
    TPlayRangePanel(Workspace& ws, TMainForm& main, QWidget* parent);

    // A song was opened: the default range, then the arrangement's range and loop settings.
    void SongOpened();
    void SetDefaultBarBeatRanges();
    // The edits changed (by the user or another editor): the range and the marks follow.
    void edBarRangeChange();
    void ShowRangeTimes();
    void rbMarkersClick(bool byUser);
    // Fills both marker lists from the song's markers.
    void FillMarkerLists();
    void cbLoopChange(bool byUser);
    // A loop menu item's tag (0..12), or none (-1): the count display and hints follow.
    void NumLoopsClick(int tag);
    void udNumLoopsClick(bool up);
    // The "Loop count" box's count.
    void SetLoopCount(uint16_t count);
    void ShowNumLoops(int count, bool asZero);
    void Continueafterloop1Click(bool byUser);
    void cbStartLoopFromClick(bool byUser);
    // What a render reads at its start.
    void TakePlayRange();
    void PlayRangeStopCleared();

    // Dragging a start (start = true) or stop mark of any view. Down: false when the song
    // cannot be dragged over. Move: the snapped tick (none when ignored). End: the range is
    // fixed; a start mark jumps a speaker render there.
    bool DragStart();
    bool DragMoveToTime(bool start, float seconds);
    bool DragMoveToTick(bool start, int32_t tick);
    void DragEnd(bool start);
    bool Dragging() const { return dragging_; }

    // The marks of the range (ticks of the edits, or of the song's range), for the views.
    int32_t MarkStart() const { return markStart_; }
    int32_t MarkStop() const { return markStop_; }

    // The other parts of the program: the main window's mini view marks and menu items,
    // the fade-out position.
    struct Hooks {
        std::function<void()> MarksMoved = [] {};
        std::function<void(bool afterEnabled, bool beforeEnabled, bool countEnabled)>
            LoopMenuEnabled = [](bool, bool, bool) {};
        std::function<void(bool checked)> AfterLoopChecked = [](bool) {};
        std::function<void(bool checked)> BeforeLoopChecked = [](bool) {};
        std::function<void(bool solid)> RangeOutlines = [](bool) {};
        std::function<void()> FadeOutSec2BBT = [] {};
    } hooks;

    QRadioButton* rbBarBeat = nullptr;
    QRadioButton* rbMarkers = nullptr;
    QSpinBox* spedBarStart = nullptr;
    QSpinBox* spedBeatStart = nullptr;
    QSpinBox* spedTicksStart = nullptr;
    QSpinBox* spedBarStop = nullptr;
    QSpinBox* spedBeatStop = nullptr;
    QSpinBox* spedTicksStop = nullptr;
    QComboBox* cbStartFromMarker = nullptr;
    QComboBox* cbStopAtMarker = nullptr;
    QWidget* caBarsBeats = nullptr;
    QWidget* caMarkers = nullptr;
    QWidget* pbPlayRange = nullptr; // the range bar
    QWidget* imStartAt = nullptr;
    QWidget* imStopAt = nullptr;
    QLabel* laSongLength = nullptr;
    QLabel* laRangeLength = nullptr;
    QCheckBox* cbLoop = nullptr;
    QSpinBox* udNumLoops = nullptr;
    QLabel* laNumLoops = nullptr;
    QCheckBox* cbContAfterLoop = nullptr;
    QCheckBox* cbStartLoopFrom = nullptr;

    PlayRange& Range() const { return range_; }
    // Ruler geometry: x of the range start and its width.
    int StartX0() const { return 5; }
    int ProgressWidth() const;
    int LoopCount() const { return loopCount_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Connect();
    void ToEdits();   // the model's values into the spin edits, without change handlers
    void FromEdits(); // the spin edits' values into the model
    void EditChanged(const std::function<void(int)>& carry, int value);
    void PlaceRulerMarks();
    void PaintRangeBar(QWidget* bar);
    void MarkChanged();
    void UpdateLoopEnabling();
    bool RenderPlaysToSpeakers() const;

    Workspace& ws_;
    TMainForm& main_;
    PlayRange& range_;
    uint16_t loopCount_ = 0;
    bool dragging_ = false;
    int grab_ = 1000; // grab offset of a ruler mark; 1000 = no drag
    int32_t markStart_ = 0, markStop_ = 0;
    bool changing_ = false; // the code sets controls: their handlers stay quiet
    friend class RangeBar;
};

} // namespace tv
