/*
 * Turns the mouse events of the roll's viewport into edits of the edited track's notes. A press
 * finds the note under the mouse and picks it, erases it or begins a new one; moves with the
 * button down write tick, key or length straight into the track's events; the release brings the
 * events back into a valid state and reports the change. The three steps share the track's
 * SelNote, the corner and offset fields x0_ to y1_ and the undo flag, so a release only acts after
 * a press that set down_. Points are in roll coordinates, while the bars are placed in viewport
 * coordinates.
 */
#include "editors/midi/ui/piano_roll_mouse.h"

#include "core/names.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/track_undo.h"
#include "editors/midi/ui/draw_note_lengths.h"
#include "editors/midi/ui/piano_roll_chords.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/format.h"
#include "player/track_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr const char* kNewNoteHint =
    "Click somewhere to insert a new note.\r\nThen drag to adjust length.";
constexpr const char* kInfoHint =
    "Move over any note for information.\r\nOnly notes in the active track can be selected for "
    "editing.\r\nDOUBLE click on a note to make it's track active.";

// The index is not checked here; Press, Move and Release test the edited track with ValidTrack
// before they use it.
TrackInfoRec& TrackOf(int track) {
    return Song().TrackInfo[size_t(track)];
}

// A flat coloured bar over the roll: the drag panel and the frame's edges.
class Bar : public QWidget {
public:
    Bar(QWidget* parent, const QColor& color) : QWidget(parent), color_(color) {
        // The bars lie under the mouse during a drag. Being transparent to it, they leave the
        // events to the viewport, where RollMouse's filter sits.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void SetColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
    QColor color_;
};

} // namespace

RollMouse::RollMouse(TPianoRollForm& form) : QObject(&form), form_(form) {
    QWidget* viewport = form.pPianoRoll->viewport();
    // Without tracking Qt sends moves only while a button is down, and NoteInformation needs them
    // without one.
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
    // The viewport is the parent of the bars, so Qt deletes them with it and clips them to it.
    paDrawNote_ = new Bar(viewport, Qt::blue);
    paDrawNote_->setObjectName("paDrawNote");
    for (QWidget*& edge : frame_)
        edge = new Bar(viewport, Qt::black);
    frame_[0]->setObjectName("shTop");
    scrollTimer_ = new QTimer(this);
    // 50 ms gives at most 20 scroll steps a second while the mouse rests at an edge.
    scrollTimer_->setInterval(50);
    connect(scrollTimer_, &QTimer::timeout, this, [this] { AutoScrollStep(); });
}

// The three handled types are consumed, so the viewport's own handlers do not see them. A double
// click has its own event type and passes through; the release that follows it finds down_ false
// and does nothing.
bool RollMouse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Press(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        Move(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        Release(static_cast<QMouseEvent*>(event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

// Adds the scroll offsets: with the view scrolled 300 to the right, viewport x 40 becomes roll x
// 340. Points kept this way stay on the same notes when the view scrolls.
QPoint RollMouse::RollPoint(const QPoint& p) const {
    return p + QPoint(form_.HorzPosition(), form_.VertPosition());
}

void RollMouse::Press(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::MiddleButton) return;
    MidiEditModel* model = form_.EditModel();
    const TMidiIO* io = Song().MidiIO.get();
    if (!model || !model->MayEdit() || Song().NumMidiTracks == 0 || !io || io->PPQN <= 0 ||
        io->BarSize == 0)
        return;
    form_.SetStatus(0, "");
    const QPoint p = RollPoint(e->position().toPoint());
    // A press below the last row is dropped before down_ is set, so its moves and its release edit
    // nothing.
    if (!model->ValidTrack(form_.EditTrack()) || p.y() > form_.Look().KeyHeight * kRollRows) return;
    down_ = true;
    x0_ = x1_ = pressX_ = p.x();
    y0_ = y1_ = p.y();
    cursor_ = last_ = p; // a move back to where the last drag ended still counts
    undoPushed_ = erased_ = noHit_ = false;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // A pass asks for another one only after a hit in NewNote has switched the tool to MoveNote.
    // In MoveNote every path returns false, so two passes are the most.
    while (PressPass(p.x(), p.y(), ctrl)) {
    }
    if (!down_) return;
    // The tool is read again because a miss in MoveNote may just have switched it to NewNote; the
    // same press then draws the note.
    if (noHit_ && form_.Tool() == RollTool::NewNote) StartNewNote(p.x(), p.y(), shift);
    // Taken after the passes, so a press in NewNote that hit a note counts as MoveNote when Finish
    // decides about the selection.
    pressTool_ = form_.Tool();
}

// Drops the previous pick, then looks for a note at the point and acts by tool. It leaves its
// result in SelNote, noHit_, erased_ and undoPushed_ for Press, Move and Release.
bool RollMouse::PressPass(int x, int y, bool ctrl) {
    const int t = form_.EditTrack();
    TrackInfoRec& ti = TrackOf(t);
    SelNoterec& sel = ti.SelNote;
    const RollTool tool = form_.Tool();
    // The old index may be out of date after an edit, hence the range check. With Ctrl the note
    // picked before joins the multiple selection, since SelNote holds just one event.
    if (sel.EventNr >= 0 && size_t(sel.EventNr) < ti.Data.size()) {
        if (!ctrl)
            form_.DrawNoteBorder(t, sel.EventNr, QColor());
        else if (tool != RollTool::MoveNote && ti.Data[size_t(sel.EventNr)].Ctrl == kNoteOn)
            ti.Data[size_t(sel.EventNr)].Selected = true;
    }
    sel.EventNr = -1;
    sel.MoveNote = false;
    if (!ti.Play || !ti.Active) {
        down_ = false; // a muted or inactive track is not edited
        return false;
    }
    if (tool == RollTool::SelectNotes) {
        // Both corners are still the press point here, so the frame starts at its smallest and
        // grows in Move.
        PlaceFrame();
        ShowFrame(true);
        return false;
    }
    const float ppt = form_.Ppt();
    NoteSpot spot;
    const int hit = FirstNoteAtPoint(ti.Data, x, y, ppt, form_.Look().KeyHeight, &spot);
    if (hit < 0) {
        // Not an error: Press turns this flag into a new note if the tool is NewNote by then.
        noHit_ = true;
        if (tool == RollTool::MoveNote) {
            if (form_.InsertWhenMove()) form_.SetTool(RollTool::NewNote);
        } else {
            form_.Set_CursorPos(x);
        }
        // A drag that starts on empty space can still erase notes on its way, so the step is taken
        // now. Release removes it again if nothing was erased.
        if (tool == RollTool::Erase) undoPushed_ = CreateUndoData(*form_.EditModel(), t);
        return false;
    }
    if (tool != RollTool::MoveNote) form_.DrawNoteBorder(t, hit, Qt::white);
    if (tool == RollTool::Erase) {
        form_.EraseNote(t, hit);
        erased_ = true;
        return false;
    }
    TrackDataRec& ev = ti.Data[size_t(hit)];
    // Ctrl only toggles the note and leaves SelNote.EventNr at -1, so a following drag has no note
    // to change.
    if (ctrl && tool != RollTool::MoveNote) {
        ev.Selected = !ev.Selected;
    } else {
        form_.ClearSelNotes();
        sel.NewNote = false;
        sel.EventNr = hit;
        sel.Length0 = ev.NLength;
        // The left half of a note moves it, the right half resizes it. For a note from 100 to 140
        // the middle is 120: a press at 110 moves and stores the offset 100 - 110 = -10, so at
        // mouse x 130 the left side is at 120. A press at 130 resizes and stores 130 itself as the
        // origin.
        sel.MoveNote = x < (spot.Left + spot.Right) / 2;
        x0_ = sel.MoveNote ? spot.Left - x : x;
        y0_ = spot.Top - y;
        ev.Selected = true;
        form_.pPianoRoll->viewport()->update();
    }
    if (tool != RollTool::MoveNote) {
        if (tool == RollTool::Select) form_.ShowEditNotePage();
        form_.GetNumSelNotes(ctrl);
        form_.ShowSelectedNote();
        if (tool != RollTool::NewNote || ctrl) return false;
        // The note was hit while drawing, so the same press is run again as a grab of that note.
        form_.SetTool(RollTool::MoveNote);
        return true;
    }
    form_.ShowSelectedNote();
    // MoveResize compares the new left side with x1_. Starting from the note's own left side, a
    // purely vertical drag leaves the tick alone and does not snap it.
    x1_ = spot.Left;
    PlacePanel(spot.Left, spot.Top, spot.Right - spot.Left);
    // The step has to be taken before the first move, because MoveResize changes the event in
    // place.
    undoPushed_ = CreateUndoData(*form_.EditModel(), t);
    return false;
}

// Prepares the note in newNote_ and shows it as the panel; the track's data stays untouched until
// Release inserts it. Shift suspends the snapping to the grid.
void RollMouse::StartNewNote(int x, int y, bool shift) {
    const int t = form_.EditTrack();
    TrackInfoRec& ti = TrackOf(t);
    const TMidiIO& io = *Song().MidiIO;
    const float ppt = form_.Ppt();
    const int32_t length = form_.DrawLengths->NoteLength(io.PPQN, form_.OtherLength);
    newNote_ = TrackDataRec{};
    newNote_.When = NewNoteTick(x, ppt, form_.GridTicks(), form_.SnapOn() && !shift);
    newNote_.Note = uint8_t(DragKey(y, form_.Look().KeyHeight));
    newNote_.Ctrl = kNoteOn;
    // A track without a channel gets a free one when the note goes in.
    newNote_.Chnl = ti.MidiChnl < 0 ? int8_t(-1) : ti.DefMidiChnl;
    newNote_.Vel = 100;
    newNote_.NLength = length;
    newNote_.Trck = uint16_t(t);
    newNote_.Selected = true;
    // An empty track's step too: undo takes the new note away again.
    undoPushed_ = ti.Data.empty() ? PushUndoStep(*form_.EditModel(), t)
                                  : CreateUndoData(*form_.EditModel(), t);
    // The other notes are deselected before SelNote is set up. NewNote with EventNr at -1 marks a
    // note that is not in the data yet.
    form_.ClearSelNotes();
    ti.SelNote.Length0 = length;
    ti.SelNote.MoveNote = false;
    ti.SelNote.NewNote = true;
    ti.SelNote.EventNr = -1;
    // With a chord chosen the press shows the chord holder, which the press's step belongs to.
    if (form_.Chords->ShowChord(newNote_, x, y, shift)) return void(down_ = false);
    // The panel's width carries the length in pixels: 96 ticks at 0.25 pixels per tick make 24.
    // Release turns the width back into ticks.
    PlacePanel(TickToMouseX(newNote_.When, ppt), RowCentre(newNote_.Note, form_.Look().KeyHeight),
               int(std::nearbyint(double(length) * ppt)));
}

void RollMouse::Move(QMouseEvent* e) {
    MidiEditModel* model = form_.EditModel();
    const int t = form_.EditTrack();
    const TMidiIO* io = Song().MidiIO.get();
    const QPoint p = RollPoint(e->position().toPoint());
    // A repeated event at the same roll point is ignored, so the work below runs only when the
    // mouse has really moved over the roll.
    if (!model || !model->ValidTrack(t) || p == last_ || !model->MayEdit() || !io || io->PPQN <= 0)
        return;
    last_ = p;
    const int key = KeyAtY(p.y(), form_.Look().KeyHeight);
    form_.SetStatus(0, key >= 0 ? Format("Key %d = %s", key, NoteName(key).c_str()) : "");
    if (!down_) {
        NoteInformation(p.x(), p.y());
        return;
    }
    cursor_ = p;
    const RollTool tool = form_.Tool();
    // Runs before the frame is updated: it may stop the timer when the mouse turns back, and the
    // frame then follows this very move.
    if (tool == RollTool::SelectNotes || tool == RollTool::MoveNote) CheckAutoScroll(p.x(), p.y());
    TrackInfoRec& ti = TrackOf(t);
    if (tool == RollTool::MoveNote || tool == RollTool::NewNote) {
        if (ti.SelNote.EventNr != -1) MoveResize(p.x(), p.y(), e->modifiers() & Qt::ShiftModifier);
    } else if (tool == RollTool::SelectNotes) {
        // While the timer runs, AutoScrollStep sets the moving corner, so this move must not set
        // it as well.
        if (!scrollTimer_->isActive()) {
            x1_ = p.x();
            y1_ = p.y();
            PlaceFrame();
        }
    } else if (tool == RollTool::Erase && ti.Data.size() > 1) {
        const int hit =
            FirstNoteAtPoint(ti.Data, p.x(), p.y(), form_.Ppt(), form_.Look().KeyHeight, nullptr);
        if (hit >= 0) {
            form_.EraseNote(t, hit);
            erased_ = true;
        }
    }
}

// Applies the drag to the picked event itself, so the roll shows it at once. A changed tick can
// leave the events out of order until Release repositions the note.
void RollMouse::MoveResize(int x, int y, bool shift) {
    TrackInfoRec& ti = TrackOf(form_.EditTrack());
    SelNoterec& sel = ti.SelNote;
    if (sel.EventNr < 0 || size_t(sel.EventNr) >= ti.Data.size()) return;
    TrackDataRec& ev = ti.Data[size_t(sel.EventNr)];
    const float ppt = form_.Ppt();
    const int h = form_.Look().KeyHeight;
    const bool snap = form_.SnapOn() && !shift;
    if (sel.MoveNote) {
        int left = x0_ + x;
        if (left != x1_) {
            // left goes in by address because MovedNoteTick may adjust it; x1_ and the panel then
            // use the adjusted position.
            ev.When = MovedNoteTick(left, ppt, form_.GridTicks(), snap, &left);
            x1_ = left;
        }
        ev.Note = uint8_t(DragKey(y, h));
        y1_ = RowCentre(ev.Note, h);
        PlacePanel(x1_, y1_, paDrawNote_->width());
    } else {
        // Worked out from the length at the press and the whole distance since then, not from the
        // last move, so rounding does not add up over a long drag.
        const int32_t length = ResizedLength(sel.Length0, x - x0_, ppt, ev.When, form_.GridTicks(),
                                             snap, form_.SnapEndToGrid());
        form_.SetStatus(0, Format("%d", length));
        ev.NLength = length;
        // At least one pixel wide, so the panel stays visible even at length 0.
        paDrawNote_->resize(std::max(int(std::nearbyint(double(length) * ppt)), 1),
                            paDrawNote_->height());
        form_.ShowNoteLength(length);
    }
    form_.pPianoRoll->viewport()->update();
}

void RollMouse::Release(QMouseEvent* e) {
    if (e->button() == Qt::RightButton || !down_) return;
    // Cleared before StopAutoScroll, which would otherwise show the selection frame again.
    down_ = false;
    StopAutoScroll();
    MidiEditModel* model = form_.EditModel();
    const int t = form_.EditTrack();
    if (!model || !model->ValidTrack(t)) return;
    TrackInfoRec& ti = TrackOf(t);
    SelNoterec& sel = ti.SelNote;
    const RollTool tool = form_.Tool();
    const float ppt = form_.Ppt();
    if (tool == RollTool::SelectNotes) {
        ShowFrame(false);
        // The first corner is the press point, the second the last point of the drag or of the
        // scrolling. This branch returns without Finish, which could clear the selection just
        // made.
        sel.EventNr = SelectInRect(ti.Data, x0_, y0_, x1_, y1_, ppt, form_.Look().KeyHeight);
        form_.GetNumSelNotes(true);
        form_.pPianoRoll->viewport()->update();
        form_.SetTool(RollTool::Select);
        form_.ShowSelectedNote();
        return;
    }
    bool changed = false;
    form_.TakePastePosition();
    if (tool == RollTool::Erase) {
        if (erased_) {
            form_.DeleteYestoAll = true;
            // Erasing shifts the indexes of later events, so the old pick no longer names a note.
            sel.EventNr = -1;
            changed = true;
        } else if (undoPushed_) {
            RemoveUndoData(*model, t);
        }
    } else if (tool == RollTool::MoveNote || tool == RollTool::NewNote) {
        // Reads the length back in whole pixels: at 0.25 pixels per tick a width of 24 gives 96
        // ticks and 25 gives 100. At 4 pixels per tick a width of 1 gives 0.25, which rounds to 0
        // and leads to the removal below.
        const int32_t length = int32_t(std::nearbyint(double(paDrawNote_->width()) / ppt));
        bool moved = false;
        if (sel.NewNote && paDrawNote_->isVisible()) {
            newNote_.NLength = length;
            newNote_.When = std::max(newNote_.When, 0);
            // A negative index means the note was not inserted; changed then stays false and the
            // undo step is removed below.
            sel.EventNr = model->InsertEvent(t, newNote_, true);
            sel.NewNote = false;
            changed = sel.EventNr >= 0;
        } else if (sel.EventNr >= 0 && size_t(sel.EventNr) < ti.Data.size()) {
            ti.Data[size_t(sel.EventNr)].NLength = length;
            // Only a move changes the tick, so a resized note keeps its place in the event order.
            moved = sel.MoveNote;
            changed = true;
        }
        if (changed && sel.EventNr >= 0) {
            if (ti.Data[size_t(sel.EventNr)].NLength != 0) {
                // The event may land at another index, so SelNote has to take the returned one
                // before Refresh uses it.
                if (moved) sel.EventNr = model->RepositionEvent(t, sel.EventNr, true);
            } else if (MidiEditModel::TrackEdit edit(*model, t); edit) {
                // A note of length 0 is removed instead of kept, and only if the TrackEdit tests
                // true. The edit object lives to the end of this branch, so it covers the erase.
                ti.Data.erase(ti.Data.begin() + sel.EventNr);
                sel.EventNr = -1;
            }
            model->Refresh(t, sel.EventNr);
        }
        // A note that could not go in (no free channel) leaves no step behind.
        if (!changed && undoPushed_) RemoveUndoData(*model, t);
    }
    Finish(changed);
}

// Ends an erase, move, resize or draw: hides the panel and updates the selection display in any
// case, but recalculates the scroll range and reports the change only if the data changed.
void RollMouse::Finish(bool changed) {
    const int t = form_.EditTrack();
    TrackInfoRec& ti = TrackOf(t);
    // A click with "Select" keeps what it selected; an edit leaves no selection behind.
    const bool clear = pressTool_ != RollTool::Select;
    if (clear) ClearSelection(ti.Data);
    paDrawNote_->hide();
    form_.pPianoRoll->viewport()->update();
    if (clear)
        form_.ShowSelectionCounts({}, false);
    else
        form_.GetNumSelNotes(false);
    form_.ShowSelectedNote();
    if (!changed) return;
    form_.SetHorzScrollRange();
    // The overviews are drawn when the events of the release are done, once however many
    // edits came in between.
    if (!repaintQueued_) {
        repaintQueued_ = true;
        // With this object as the context, Qt drops the pending call if RollMouse is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            repaintQueued_ = false;
            form_.RepaintAll();
        });
    }
    form_.EditModel()->MidiChanged(true);
    form_.hooks.ShowEventList(t);
}

void RollMouse::PlacePanel(int left, int centre, int width) {
    const int h = form_.Look().KeyHeight, s1 = Scaled(1);
    const QColor color = form_.Look().Colors
                             ? FromBgr(form_.Look().Colors->Color(form_.EditTrack()))
                             : QColor(Qt::blue);
    static_cast<Bar*>(paDrawNote_)->SetColor(color);
    // Takes roll coordinates and subtracts the scroll offsets. With a key height of 12 and s1 = 1
    // the bar starts 5 above centre and is 11 high, which leaves a pixel free between rows.
    paDrawNote_->setGeometry(left - form_.HorzPosition(),
                             centre - (h / 2 - s1) - form_.VertPosition(), std::max(width, 1),
                             std::max(h - s1, 1));
    paDrawNote_->show();
    paDrawNote_->raise();
}

void RollMouse::ShowFrame(bool on) {
    for (QWidget* edge : frame_) {
        edge->setVisible(on);
        if (on) edge->raise();
    }
}

void RollMouse::PlaceFrame() {
    const int s1 = Scaled(1);
    const QPoint o(form_.HorzPosition(), form_.VertPosition());
    // Normalized, so the drag may run in any direction from the press point; the edges are then
    // laid along the ordered rectangle.
    const QRect r = QRect(QPoint(x0_, y0_), QPoint(x1_, y1_)).normalized().translated(-o);
    frame_[0]->setGeometry(r.left(), r.top(), r.width(), s1);
    frame_[1]->setGeometry(r.left(), r.bottom(), r.width(), s1);
    frame_[2]->setGeometry(r.left(), r.top(), s1, r.height());
    frame_[3]->setGeometry(r.right(), r.top(), s1, r.height());
}

// Starts the scrolling when a drag comes near an edge of the view, and ends it when the mouse
// turns back against the direction of the scroll.
void RollMouse::CheckAutoScroll(int x, int y) {
    if (scrollTimer_->isActive()) {
        if ((scrollDx_ > 0 && x < x1_) || (scrollDx_ < 0 && x > x1_) ||
            (scrollDy_ > 0 && y < y1_) || (scrollDy_ < 0 && y > y1_))
            StopAutoScroll();
        return;
    }
    const PianoRollLook& look = form_.Look();
    // This serves both as the width of the edge zone and as the horizontal step. A QuartWidth of
    // 96 with a division of 2 gives 96 / 2 / 4 = 12 pixels; the lower limit of 1 keeps the step
    // from becoming zero.
    const int l = std::max(
        int(std::nearbyint(double(look.QuartWidth) / std::max(look.PPQNDivision, 1) / 4)), 1);
    const int h = look.KeyHeight;
    const int hpos = form_.HorzPosition(), vpos = form_.VertPosition();
    const int cw = form_.ClientWidth(), ch = form_.pPianoRoll->viewport()->height();
    const int hrange = form_.pPianoRoll->HorzRange(), vrange = form_.pPianoRoll->VertRange();
    // One direction at a time, with horizontal tested first, so in a corner the view scrolls
    // sideways while it can. Each test also asks for more than one step of room left.
    scrollDx_ = scrollDy_ = 0;
    if (x > cw + hpos - l && hpos < hrange - cw - l)
        scrollDx_ = l;
    else if (x < hpos + l && hpos > l)
        scrollDx_ = -l;
    else if (y > ch + vpos - h && vpos < vrange - ch - h)
        scrollDy_ = h;
    else if (y < vpos + h && vpos > h)
        scrollDy_ = -h;
    if (scrollDx_ || scrollDy_) {
        x1_ = x; // the frame reaches the mouse while the view scrolls on
        y1_ = y;
        // The right edge is hidden for a horizontal scroll, the bottom edge for a vertical one.
        // StopAutoScroll shows all four again.
        frame_[scrollDx_ ? 3 : 1]->hide();
        scrollTimer_->start();
    }
}

void RollMouse::AutoScrollStep() {
    QScrollBar* bar =
        scrollDx_ ? form_.pPianoRoll->horizontalScrollBar() : form_.pPianoRoll->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + (scrollDx_ ? scrollDx_ : scrollDy_));
    // The scroll bar limits its value, so the real step may be smaller: from 95 with a maximum of
    // 100, a step of 12 moves only 5. The mouse rests in the viewport while the roll slides under
    // it, so its roll position advances by exactly that amount.
    const int step = bar->value() - before;
    if (scrollDx_)
        cursor_.rx() += step;
    else
        cursor_.ry() += step;
    x1_ = cursor_.x();
    y1_ = cursor_.y();
    if (form_.Tool() == RollTool::SelectNotes) PlaceFrame();
    if (form_.Tool() == RollTool::MoveNote) {
        TrackInfoRec& ti = TrackOf(form_.EditTrack());
        if (ti.SelNote.EventNr >= 0) MoveResize(cursor_.x(), cursor_.y(), false);
    }
    form_.RepaintAll();
    if (step == 0) StopAutoScroll(); // the view reached its end
}

// Besides stopping the timer it restores the frame with its hidden edge, but only while the button
// is still down in SelectNotes.
void RollMouse::StopAutoScroll() {
    scrollTimer_->stop();
    scrollDx_ = scrollDy_ = 0;
    if (form_.Tool() == RollTool::SelectNotes && down_) {
        PlaceFrame();
        ShowFrame(true);
    }
}

void RollMouse::NoteInformation(int x, int y) {
    const SongGlobals& song = Song();
    const float ppt = form_.Ppt();
    const int h = form_.Look().KeyHeight, edit = form_.EditTrack();
    const RollTool tool = form_.Tool();
    int count = 0;
    std::string text;
    bool editHit = false;
    NoteSpot editSpot;
    const int key = KeyAtY(y, h);
    // Tracks count from 1. Muted and inactive tracks are skipped, as are all but the edited one
    // when OnlySelected is set.
    for (int t = 1; t <= std::min(song.NumMidiTracks, 255); ++t) {
        const TrackInfoRec& ti = TrackOf(t);
        if (!ti.Active || !ti.Play || (form_.Look().OnlySelected && t != edit)) continue;
        for (size_t i = 0; i < ti.Data.size(); ++i) {
            if (ti.Data[i].Note != key) continue; // the cheap test before the coordinates
            const std::optional<NoteSpot> spot = NoteAtPoint(ti.Data[i], x, y, ppt, h);
            if (!spot) continue;
            ++count;
            form_.NoteInfoTrack = t;
            // Later hits are still counted but no longer replace the text. If tracks 1, 2 and 3
            // have a note here and 2 is edited, the status shows "[3 notes] - " and the text of
            // track 2. Without a hit in the edited track the last note found supplies it.
            if (editHit) continue; // the edited track's text wins
            const TrackDataRec& e = ti.Data[i];
            text = Format("Track = %d, Chnl = %d, Note = %d(%s), Vel = %d, When = %d, Length = "
                          "%d, Event Nr=%d",
                          t, e.Chnl, e.Note, NoteName(e.Note).c_str(), e.Vel, e.When, e.NLength,
                          int(i) + 1);
            if (t == edit) editHit = true, editSpot = *spot;
        }
    }
    QWidget* viewport = form_.pPianoRoll->viewport();
    const Qt::CursorShape modeCursor = tool == RollTool::Erase         ? Qt::ForbiddenCursor
                                       : tool == RollTool::SelectNotes ? Qt::CrossCursor
                                                                       : Qt::ArrowCursor;
    if (count == 0) {
        if (tool == RollTool::NewNote) {
            viewport->setToolTip(kNewNoteHint);
            viewport->setCursor(Qt::DragCopyCursor);
        } else {
            viewport->setToolTip(tool == RollTool::SelectNotes ? "Click and drag to define region"
                                                               : kInfoHint);
            viewport->setCursor(modeCursor);
        }
        return;
    }
    if (count > 1) text = Format("[%d notes] - ", count) + text;
    // Replaces the key name that Move has just put into the same status field.
    form_.SetStatus(0, text);
    // The same middle test as in PressPass, so the cursor tells beforehand whether a press will
    // move or resize the note.
    if (tool == RollTool::MoveNote && editHit)
        viewport->setCursor(x < (editSpot.Left + editSpot.Right) / 2 ? Qt::SizeAllCursor
                                                                     : Qt::SizeHorCursor);
    else
        viewport->setCursor(modeCursor);
    if (tool == RollTool::Erase) viewport->setToolTip("Click on note to select it");
    if (tool == RollTool::SelectNotes) viewport->setToolTip("Click and drag to define region");
}

} // namespace tv
