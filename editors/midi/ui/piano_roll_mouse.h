// The roll's mouse editing: press, drag and release in the tool modes select, erase, draw, move
// and resize the edited track's notes and select events by a rectangle; the drag panel, the
// selection frame and the automatic scrolling of a drag. Watches the roll's viewport.
#pragma once
#include "editors/midi/roll_edit_rules.h"

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QTimer;
class QWidget;

namespace tv {

class TPianoRollForm;

class RollMouse : public QObject {
    Q_OBJECT
public:
    explicit RollMouse(TPianoRollForm& form);
    bool Down() const { return down_; }
    // The drag panel, for the window's tests and screenshots.
    QWidget* DrawPanel() const { return paDrawNote_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Press(QMouseEvent* e);
    void Move(QMouseEvent* e);
    void Release(QMouseEvent* e);
    // One pass of the press; true when it must run again (a hit in "New note").
    bool PressPass(int x, int y, bool ctrl);
    void StartNewNote(int x, int y, bool shift);
    void MoveResize(int x, int y, bool shift);
    void NoteInformation(int x, int y);
    void PlacePanel(int left, int centre, int width);
    void ShowFrame(bool on);
    void PlaceFrame();
    void CheckAutoScroll(int x, int y);
    void AutoScrollStep();
    void StopAutoScroll();
    void Finish(bool changed);
    QPoint RollPoint(const QPoint& viewportPoint) const;

    TPianoRollForm& form_;
    bool down_ = false;
    RollTool pressTool_ = RollTool::Select;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0; // the press's offsets and the current point
    int pressX_ = 0;
    bool undoPushed_ = false;
    bool erased_ = false;
    bool noHit_ = false; // the press found no note
    bool repaintQueued_ = false;
    TrackDataRec newNote_;
    QPoint last_{-1, -1};
    QPoint cursor_; // the mouse in roll coordinates during a drag
    int scrollDx_ = 0, scrollDy_ = 0;
    QWidget* paDrawNote_ = nullptr;
    QWidget* frame_[4] = {}; // top, bottom, left, right
    QTimer* scrollTimer_ = nullptr;
};

} // namespace tv
