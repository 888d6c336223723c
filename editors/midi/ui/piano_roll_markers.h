// The roll's markers: the owner-drawn marker list with its buttons ("Delete mark", "Play from
// mark", "Start [B:B:T]", "Stop [B:B:T]"), the marker dialogs, the presses on the marker ruler
// (play range and new markers) and the ruler's draggable play-range marks.
#pragma once
#include <QObject>

#include <cstdint>

class QLabel;
class QListWidget;
class QMouseEvent;
class QPushButton;

namespace tv {

class PlayRange;
class TMarkerForm;
class TPianoRollForm;
class TfMarkersHelp;
struct RangeEdges;

// The Synth Rack's play range as the roll's ruler and marker buttons use it.
class PianoRollRangeHost {
public:
    virtual ~PianoRollRangeHost() = default;
    virtual PlayRange& Range() = 0;
    // A range set by markers switches to bar/beat.
    virtual void SwitchToBarBeat() = 0;
    // The rack's range handler, after the roll set its edits.
    virtual void EditsChanged() = 0;
    // The rack's side of a mark drag; false when the song cannot be dragged over.
    virtual bool DragStart() = 0;
    virtual void DragEnd(bool start) = 0;
    // Plays to the speakers from tick; marker >= 0 becomes the rack's start marker.
    virtual void PlayFrom(int marker, int32_t tick) = 0;
};

class RollMarkers : public QObject {
    Q_OBJECT
public:
    explicit RollMarkers(TPianoRollForm& roll);
    ~RollMarkers() override;

    // The rack's range; without one the range presses, marks and play do nothing.
    void SetRangeHost(PianoRollRangeHost* host);
    // "Edit Marker" and the help; without them double clicks and the help button do nothing.
    void SetMarkerForm(TMarkerForm* form);
    void SetHelp(TfMarkersHelp* help);

    // A new song: its markers listed, the range marks placed.
    void SongOpened();
    // One list item per song marker; the selection stays where it still exists. added: the
    // index of the one marker added, else -1.
    void Refill(int select, int added = -1);
    // Both range marks placed from the rack's edits.
    void SetStartStopImages();

    void lbMarkersClick(int row);
    void lbMarkersDblClick(int row);
    // A drop of the dragged marker on row: accepted only with sorting off on user markers 1..n-1.
    bool DropAllowed(int row) const;
    void DropOn(int row);
    void btnDeleteMarkClick();
    void btnPlayFromMarkClick();
    void btnHelpClick();
    // "Start [B:B:T]" (start) and "Stop [B:B:T]".
    void GoToRangeEnd(bool start);
    void RulerPress(QMouseEvent* event);

    QListWidget* lbMarkers = nullptr;
    QPushButton *btnDeleteMark = nullptr, *btnPlayFromMark = nullptr, *btnHelp = nullptr;
    QPushButton *btnStartAt = nullptr, *btnStopAt = nullptr;
    QLabel *imStartAt_pr = nullptr, *imStopAt_pr = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildButtons();
    void Observe();
    void MarkerDialogClosed(int result);
    void DialogMoved(int32_t tick, bool centre);
    void ApplyEdges(const RangeEdges& edges, bool otherHandler);
    void MarkDown(QLabel* mark, QMouseEvent* event);
    void MarkMove(QLabel* mark, QMouseEvent* event);
    void MarkUp(QLabel* mark);
    void PlaceMark(QLabel* mark, int32_t tick);
    void ArrChanged();

    TPianoRollForm& roll_;
    PianoRollRangeHost* host_ = nullptr;
    TMarkerForm* form_ = nullptr;
    TfMarkersHelp* help_ = nullptr;
    int watch_ = 0;
    bool markDown_ = false, dragBusy_ = false;
    int grab_ = 0;   // press x within the dragged mark
    int widest_ = 0; // the widest item text + s20
};

} // namespace tv
