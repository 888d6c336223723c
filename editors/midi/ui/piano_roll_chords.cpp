/*
 * Shows a chosen chord as a movable overlay on the roll and turns it into notes when applied. The
 * geometry of shChordHolder, in viewport pixels, is the master state: together with the scroll
 * position it gives start, length and root key, and PlaceChordShapes derives the note bars, the
 * handle and the panel from it. ShowChord opens the overlay, mouse and keys change it through
 * MoveChordHolder and HandleMove, and ApplyChord or HideChordItems ends it. The event filter sees
 * input before the roll does and claims it while the overlay is in use. Code that changes the
 * geometry must call PlaceChordShapes afterwards.
 */
#include "editors/midi/ui/piano_roll_chords.h"

#include "core/names.h"
#include "core/song.h"
#include "editors/midi/chord_holder_rules.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/chord_extra_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/ui_host.h"
#include "player/track_colors.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// Index of the tab in PRPageControl whose opening loads the chord library; it has to follow the
// order of the tabs.
constexpr int kDrawNotePage = 2;

// One of the holder's pieces: a filled rectangle with an optional border.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, QColor fill, QColor border)
        : QWidget(parent), fill_(fill), border_(border) {
        // Hidden explicitly, so that showing the roll does not bring the piece up with it.
        hide();
    }
    void SetFill(QColor fill) {
        fill_ = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), fill_);
        if (border_.isValid()) {
            p.setPen(border_);
            // An outline covers one pixel more than its rectangle in both directions, so it is
            // shrunk to keep the right and bottom edges visible.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor fill_, border_;
};

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) {
    return int(std::nearbyint(v));
}

// Shifts the system pointer itself. A drag that scrolls the roll uses it to keep the pointer on
// the piece it holds.
void MovePointer(int dx, int dy) {
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
}

} // namespace

RollChords::RollChords(TPianoRollForm& form, QBoxLayout* drawPage) : QObject(&form), form_(form) {
    QWidget* page = drawPage->parentWidget();
    auto* row = new QHBoxLayout;
    cbSingleNote = new QCheckBox("Single note", page);
    cbSingleNote->setObjectName("cbSingleNote");
    cbSingleNote->setChecked(true);
    row->addWidget(cbSingleNote, 0, Qt::AlignTop);
    row->addWidget(new QLabel("... or choose a chord: group and modality", page), 0, Qt::AlignTop);
    lbChordGroups = new QListWidget(page);
    lbChordGroups->setObjectName("lbChordGroups");
    lbChords = new QListWidget(page);
    lbChords->setObjectName("lbChords");
    lbChords->setEnabled(false);
    for (QListWidget* list : {lbChordGroups, lbChords}) {
        list->setMinimumHeight(Scaled(60));
        list->setFixedWidth(Scaled(160));
        row->addWidget(list);
    }
    row->addStretch(1);
    drawPage->addLayout(row, 1);

    QWidget* viewport = form.pPianoRoll->viewport();
    shChordHolder = new Shape(viewport, QColor(255, 255, 224), Qt::darkGray);
    shChordHolder->setObjectName("shChordHolder");
    for (int i = 0; i < 6; ++i) {
        shChords[i] = new Shape(viewport, Qt::blue, Qt::black);
        shChords[i]->setObjectName(QString("shChord%1").arg(i + 1));
    }
    shChordHolderHandle = new Shape(viewport, Qt::black, QColor());
    shChordHolderHandle->setObjectName("shChordHolderHandle");
    shChordHolderHandle->setToolTip("Change length");
    shChordHolderHandle->setCursor(Qt::SizeHorCursor);
    // The pieces cover the roll, so the mouse events on them arrive here and not at the viewport.
    // The filter tells them apart by the watched object.
    for (QWidget* w : {shChordHolder, shChordHolderHandle})
        w->installEventFilter(this);
    for (QWidget* w : shChords)
        w->installEventFilter(this);
    // The roll's pieces go before this object when the window is destroyed.
    connect(shChordHolder, &QObject::destroyed, this, [this] { gone_ = true; });
    // Installed after the roll's mouse editing, so the holder's drag is seen first.
    viewport->installEventFilter(this);
    // Keys are caught at both the roll and the window, so they work whichever of the two receives
    // them.
    form.pPianoRoll->installEventFilter(this);
    form.installEventFilter(this);

    connect(lbChordGroups, &QListWidget::itemClicked, this, [this] { GroupClick(); });
    connect(cbSingleNote, &QCheckBox::clicked, this, [this](bool on) { SingleNoteClick(on); });
    connect(form.PRPageControl, &QTabWidget::currentChanged, this, [this](int page) {
        HideChordItems();
        if (page == kDrawNotePage) LoadChords();
    });
    for (QPushButton* tool : form.btnTools)
        connect(tool, &QPushButton::clicked, this, [this] { HideChordItems(); });
    connect(form.btnUndo, &QPushButton::clicked, this, [this] { HideChordItems(); });
    connect(form.btnSelAll, &QPushButton::clicked, this, [this] { HideChordItems(); });
    for (QScrollBar* bar :
         {form.pPianoRoll->horizontalScrollBar(), form.pPianoRoll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
}

// Wires the panel's buttons and keys to this object. A null panel is allowed, and the code that
// uses panel_ checks for it.
void RollChords::SetPanel(TfChordExtra* panel) {
    panel_ = panel;
    if (!panel) return;
    panel->Apply = [this] { ApplyChord(); };
    panel->Cancel = [this] { HideChordItems(); };
    panel->KeyDown = [this](int key, Qt::KeyboardModifiers m) { ChordKey(key, m); };
}

void RollChords::LoadChords() {
    const std::string fileName = ChordFileName();
    // When there is no file name or Load returns false, the lists keep their present contents.
    if (fileName.empty() || !library_.Load(fileName)) return;
    const ChordFileRead& read = library_.Chords();
    // Not every group need be listed, so listed_ maps a list row to its group. With listed_ = {0,
    // 2}, row 1 means Groups[2].
    listed_ = ListedChordGroups(read.Groups);
    lbChordGroups->clear();
    lbChords->clear();
    for (int g : listed_)
        lbChordGroups->addItem(QString::fromStdString(read.Groups[size_t(g)].Name));
    // The remembered row belonged to the old list and would point at another group now.
    rememberedGroup_ = -1;
    if (!read.Error.empty()) MessageDlg(read.Error, DlgType::Error, mbOK);
}

// A row can be current without being selected, so both are checked. The result points into
// library_ and must not be kept across LoadChords.
const ChordGroup* RollChords::SelectedGroup() const {
    const int row = lbChordGroups->currentRow();
    if (row < 0 || size_t(row) >= listed_.size() || !lbChordGroups->currentItem() ||
        !lbChordGroups->currentItem()->isSelected())
        return nullptr;
    return &library_.Chords().Groups[size_t(listed_[size_t(row)])];
}

void RollChords::GroupClick() {
    const ChordGroup* group = SelectedGroup();
    if (!group) return;
    lbChords->setEnabled(true);
    lbChords->clear();
    for (const ChordDef& chord : group->Chords)
        lbChords->addItem(QString::fromStdString(chord.Name));
    // Preselecting the first chord makes the choice complete with a single click on the group.
    lbChords->setCurrentRow(0);
    // setChecked emits no clicked signal, so this does not run SingleNoteClick.
    cbSingleNote->setChecked(false);
}

void RollChords::SingleNoteClick(bool checked) {
    if (checked) {
        lbChords->setEnabled(false);
        // Read before the row is cleared, so that unchecking the box later can bring the group
        // back.
        rememberedGroup_ = lbChordGroups->currentRow();
        lbChordGroups->clearSelection();
        lbChordGroups->setCurrentRow(-1);
    } else if (rememberedGroup_ >= 0 && rememberedGroup_ < lbChordGroups->count()) {
        lbChordGroups->setCurrentRow(rememberedGroup_);
        GroupClick();
    }
}

bool RollChords::ChordChosen() const {
    const ChordGroup* group = SelectedGroup();
    const int chord = lbChords->currentRow();
    return !cbSingleNote->isChecked() && group && chord >= 0 &&
           size_t(chord) < group->Chords.size();
}

bool RollChords::Shown() const {
    // gone_ is tested first because shChordHolder no longer points at a living widget once it is
    // set.
    return !gone_ && shChordHolder->isVisible();
}

// Returns false and changes nothing when no chord is chosen. x and y are positions in the scrolled
// content; the scroll offset is taken off before the holder is placed.
bool RollChords::ShowChord(const TrackDataRec& newNote, int x, int y, bool shift) {
    if (!ChordChosen()) return false;
    // Copied because ApplyChord needs the intervals later, whatever the lists hold by then.
    intervals_ = SelectedGroup()->Chords[size_t(lbChords->currentRow())].Intervals;
    noteLength_ = newNote.NLength;
    // The lists stay locked while the overlay is open; HideChordItems unlocks them.
    lbChordGroups->setEnabled(false);
    lbChords->setEnabled(false);
    shChords[0]->show();
    for (int i = 1; i < 6; ++i)
        shChords[i]->hide();
    const std::vector<int> bars = ChordBarIntervals(intervals_);
    for (size_t i = 0; i < bars.size(); ++i) {
        shChords[i + 1]->show();
        // A tag is the bar's row counted from the bottom, with the root as row 1. Intervals 4 and
        // 7 give tags 5 and 8 and a holder of 8 rows. The last interval must be the largest, and
        // five is the most that fit beside the root.
        barTags_[i + 1] = bars[i] + 1;
    }
    const int rows = bars.empty() ? 1 : bars.back() + 1;
    SetChordHolder(rows, x - form_.HorzPosition(), y - form_.VertPosition(), shift);
    return true;
}

void RollChords::SetChordHolder(int rows, int x, int y, bool shift) {
    const int kh = form_.Look().KeyHeight;
    // The overlay opens in the middle of a mouse press on the roll, so moves there drag the holder
    // until the release.
    dragFromRoll_ = true;
    y = SnapChordY(y, form_.VertPosition(), kh);
    if (form_.SnapOn() && !shift)
        x = SnapChordX(x, form_.HorzPosition(), form_.Ppt(), form_.GridTicks());
    // Length in ticks times pixels per tick, at least one pixel. The extra width is room beside
    // the bars for the handle and must be taken off again wherever a length is read back.
    const int w = std::max(Round(noteLength_ * double(form_.Ppt())), 1);
    // y is the bottom edge at this point: with 8 rows of 10 pixels and y = 300 the holder starts
    // at 220.
    shChordHolder->setGeometry(x, y - rows * kh, w + Scaled(kChordHolderExtra), rows * kh);
    const QColor color = form_.Look().Colors
                             ? FromBgr(form_.Look().Colors->Color(form_.EditTrack()))
                             : QColor(Qt::blue);
    for (QWidget* bar : shChords)
        static_cast<Shape*>(bar)->SetFill(color);
    shChordHolder->show();
    shChordHolderHandle->show();
    if (panel_) panel_->show();
    PlaceChordShapes();
}

void RollChords::PlaceChordShapes() {
    const int kh = form_.Look().KeyHeight, s1 = Scaled(1), s4 = Scaled(4);
    const QRect h = shChordHolder->geometry();
    // Remembers the scroll position this geometry belongs to; Scrolled measures its shift from it.
    scroll_ = {form_.HorzPosition(), form_.VertPosition()};
    // Clamped to the roll's keys, since the holder can be dragged past the top or bottom row.
    root_ = std::clamp(ChordRootKey(h.top(), h.height(), scroll_.y(), kh), 0, 119);
    // QRect::bottom() would be one less than the true lower edge: a top of 220 and a height of 80
    // give 300 here, not 299.
    const int bottom = h.top() + h.height();
    const int w = std::max(h.width() - Scaled(kChordHolderExtra), 1);
    shChordHolderHandle->setGeometry(h.left() + h.width() - 8, h.top() + h.height() / 2 - s4, 8,
                                     2 * s4);
    shChords[0]->setGeometry(h.left(), bottom - kh, w, std::max(kh - s1, 1));
    QString names = QString::fromStdString(NoteName(root_));
    for (int i = 1; i < 6; ++i) {
        if (!shChords[i]->isVisible()) continue;
        // With the bottom at 300, rows of 10 and tag 5, the bar lies at 250, four rows above the
        // root's bar at 290. Its name is that of root_ + 4.
        shChords[i]->setGeometry(h.left(), bottom - kh * barTags_[i], w, std::max(kh - s1, 1));
        names += ", " + QString::fromStdString(NoteName(root_ + barTags_[i] - 1));
    }
    // The bars go above the holder and the handle above them, or they would be covered and get no
    // mouse events.
    for (QWidget* bar : shChords)
        if (bar->isVisible()) bar->raise();
    shChordHolderHandle->raise();
    if (panel_) {
        panel_->SetNotes(names);
        const QPoint corner = form_.pPianoRoll->viewport()->mapToGlobal(h.topLeft());
        panel_->move(corner - QPoint(0, panel_->height()));
        panel_->raise();
    }
    // Showing or raising the panel may take the focus, and the arrow keys are meant for the roll.
    form_.pPianoRoll->setFocus();
}

void RollChords::HideChordItems() {
    // The pieces may already be destroyed when the window closes, so nothing is touched then.
    if (gone_) return;
    dragFromRoll_ = holderDrag_ = handleDrag_ = false;
    shChordHolder->hide();
    shChordHolderHandle->hide();
    for (QWidget* bar : shChords)
        bar->hide();
    if (panel_) panel_->hide();
    lbChordGroups->setEnabled(true);
    lbChords->setEnabled(!cbSingleNote->isChecked());
}

int RollChords::GridPixels() const {
    const PianoRollLook& look = form_.Look();
    // A quarter of 48 pixels with a division of 4 gives 12. The max keeps a zero division from
    // dividing by zero.
    return Round(double(look.QuartWidth) / std::max(look.PPQNDivision, 1));
}

// Moves the holder's top left corner to a viewport position and scrolls the roll when it would
// leave the view. kKeep leaves an axis alone. Snapping happens only when both axes are given, so
// moves by key are taken as they are.
void RollChords::MoveChordHolder(int x, int y, bool shift) {
    PianoRollView& view = *form_.pPianoRoll;
    QScrollBar* horz = view.horizontalScrollBar();
    QScrollBar* vert = view.verticalScrollBar();
    const int kh = form_.Look().KeyHeight;
    if (x != kKeep && y != kKeep) {
        if (form_.SnapOn() && !shift)
            x = SnapChordX(x, form_.HorzPosition(), form_.Ppt(), form_.GridTicks());
        y = SnapChordY(y, form_.VertPosition(), kh);
    }
    // Worked on as a copy because setting a scroll bar below runs Scrolled, which moves the holder
    // itself. The setGeometry at the end overrides that with the intended place.
    QRect h = shChordHolder->geometry();
    if (x != kKeep) {
        const int hp = form_.HorzPosition();
        if (x < 0 && hp > 0) {
            horz->setValue(std::max(hp + x, 0));
            // The pointer follows by the distance really scrolled: from 100 with x = -30 the roll
            // goes to 70 and the pointer moves 30 to the right.
            MovePointer(hp - form_.HorzPosition(), 0);
            x = 0;
        }
        const int cw = view.viewport()->width();
        int e = x + h.width() - cw;
        if (e > 0) {
            x = cw - h.width();
            const int pos = form_.HorzPosition();
            // The content is too short, so it grows by the overhang plus one grid step. View 800,
            // position 0, overhang 20, step 12: the range becomes 832, the roll scrolls to 32 and
            // the holder stops 12 short of the edge, still at the same place in the song.
            if (view.HorzRange() < cw + pos + e) {
                const int r = GridPixels();
                view.SetRanges(cw + pos + e + r, view.VertRange());
                x -= r;
                MovePointer(-r, 0);
                e += r;
            }
            horz->setValue(pos + e);
        }
        h.moveLeft(x);
    }
    if (y != kKeep) {
        const int vp = form_.VertPosition();
        if (y < 0 && vp > 0) {
            if (vp + y < 0) MovePointer(0, vp);
            vert->setValue(std::max(vp + y, 0));
            y = 0;
        }
        // Past the lower edge the roll scrolls down by the overhang and the holder rests on the
        // edge.
        const int e = y + h.height() - view.viewport()->height();
        if (e > 0) {
            vert->setValue(form_.VertPosition() + e);
            y = view.viewport()->height() - h.height();
        }
        h.moveTop(y);
    }
    shChordHolder->setGeometry(h);
    PlaceChordShapes();
}

void RollChords::Scrolled() {
    if (!Shown()) return;
    const QPoint now(form_.HorzPosition(), form_.VertPosition());
    // Moves against the scroll so the holder stays over the same notes: going from 100 to 130
    // shifts it 30 pixels left.
    shChordHolder->move(shChordHolder->pos() - (now - scroll_));
    PlaceChordShapes();
}

void RollChords::HandleMove(int x, bool shift) {
    PianoRollView& view = *form_.pPianoRoll;
    const float ppt = form_.Ppt();
    const int extra = Scaled(kChordHolderExtra);
    QRect h = shChordHolder->geometry();
    const int32_t start = Round((h.left() + form_.HorzPosition()) / double(ppt));
    // x is relative to the handle, which travels with the right edge. The difference from the
    // press point is therefore just the growth since the last move, not since the start of the
    // drag.
    int d = h.width() + (x - chordPos_.x());
    d = ChordHandleWidth(d, ppt, start, form_.GridTicks(), form_.SnapOn() && !shift,
                         form_.SnapEndToGrid(), extra);
    h.setWidth(d);
    const int cw = view.viewport()->width();
    int o = h.left() + h.width() - cw;
    if (o > 0) {
        const int pos = form_.HorzPosition();
        int r = 0;
        if (view.HorzRange() < cw + pos + o) {
            r = GridPixels();
            view.SetRanges(cw + pos + o + r, view.VertRange());
            MovePointer(-r, 0);
            o += r;
        }
        view.horizontalScrollBar()->setValue(pos + o);
        form_.RepaintAll();
        // After scrolling, the holder's left edge moves so that the right edge meets the view's
        // edge, less the grid step added when the range grew.
        h.moveLeft(cw - h.width() - r);
    }
    shChordHolder->setGeometry(h);
    PlaceChordShapes();
}

void RollChords::ApplyChord() {
    MidiEditModel* model = form_.EditModel();
    const int t = form_.EditTrack();
    const float ppt = form_.Ppt();
    const QRect h = shChordHolder->geometry();
    const int root = root_;
    // Hidden before the checks, so the overlay goes away even when nothing can be inserted.
    // Geometry and root are read above it.
    HideChordItems();
    if (!model || !model->MayEdit() || !model->ValidTrack(t) || ppt <= 0) return;
    // Takes off the handle's room and converts back to ticks: 48 pixels at 0.5 pixels per tick are
    // 96 ticks. ppt was checked above, so there is no division by zero.
    const int32_t n = Round((h.width() - Scaled(kChordHolderExtra)) / double(ppt));
    if (n < 1) return;
    TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
    TrackDataRec ev;
    // A holder dragged left of the song's start is applied at tick 0.
    ev.When = std::max(Round((h.left() + form_.HorzPosition()) / double(ppt)), 0);
    ev.Ctrl = kNoteOn;
    ev.Vel = 100;
    ev.NLength = n;
    ev.Trck = uint16_t(t);
    int rootIndex = -1;
    for (int key : ChordKeys(root, intervals_)) {
        // A track without a channel gets a free one with its first note.
        ev.Chnl = ti.MidiChnl < 0 ? int8_t(-1) : ti.DefMidiChnl;
        ev.Note = uint8_t(key);
        // The first note inserted is the one selected; the others stay unselected.
        ev.Selected = rootIndex < 0;
        const int index = model->InsertEvent(t, ev, true);
        // A failed insert ends the loop, but notes already inserted stay and are still shown and
        // reported below.
        if (index < 0) break;
        if (rootIndex < 0) rootIndex = index;
    }
    if (rootIndex < 0) return;
    ti.SelNote.EventNr = -1;
    model->Refresh(t, rootIndex);
    form_.SetHorzScrollRange();
    form_.RepaintAll();
    form_.GetNumSelNotes(false);
    model->MidiChanged(true);
    form_.hooks.ShowEventList(t);
}

// Returns true when the key was used. Both the event filter and the panel's KeyDown come here, so
// the check for a visible overlay is repeated.
bool RollChords::ChordKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!Shown()) return false;
    const QRect h = shChordHolder->geometry();
    const bool fine = !form_.SnapOn() || (modifiers & Qt::ShiftModifier);
    // Shift, or snapping turned off, gives fine steps of 5 pixels in place of a grid step.
    const int step = fine ? 5 : GridPixels();
    const int kh = form_.Look().KeyHeight;
    switch (key) {
    case Qt::Key_Insert:
        ApplyChord();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        HideChordItems();
        return true;
    case Qt::Key_Left:
        MoveChordHolder(h.left() - step, kKeep, true);
        return true;
    case Qt::Key_Right:
        MoveChordHolder(h.left() + step, kKeep, true);
        return true;
    case Qt::Key_Up:
        MoveChordHolder(kKeep, h.top() - kh, true);
        return true;
    case Qt::Key_Down:
        MoveChordHolder(kKeep, h.top() + kh, true);
        return true;
    default:
        return false;
    }
}

// Shared press, move and release handling for the holder and the handle; the caller supplies the
// flag and what a move does. Moves are swallowed even without a drag, so the roll beneath never
// reacts to them.
bool RollChords::DragMouse(QEvent* event, bool& dragging,
                           const std::function<void(const QMouseEvent&)>& moved) {
    auto* e = dynamic_cast<QMouseEvent*>(event);
    if (!e) {
        // Entering a piece gives the roll the focus, so the keys work without a click.
        if (event->type() == QEvent::Enter) form_.pPianoRoll->setFocus();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Kept in the piece's own coordinates; the move handlers measure against it.
        chordPos_ = e->position().toPoint();
        dragging = true;
        return true;
    case QEvent::MouseMove:
        if (dragging) moved(*e);
        return true;
    case QEvent::MouseButtonRelease:
        dragging = dragFromRoll_ = false;
        return true;
    default:
        return false;
    }
}

bool RollChords::HolderMouse(QEvent* event) {
    return DragMouse(event, holderDrag_, [this](const QMouseEvent& e) {
        const QPoint p = e.position().toPoint();
        const QRect h = shChordHolder->geometry();
        // A press at x = 5 and a move to 12 shift the holder by 7. This holds for the note bars
        // too, since they move along with the holder.
        MoveChordHolder(p.x() + h.left() - chordPos_.x(), p.y() + h.top() - chordPos_.y(),
                        e.modifiers() & Qt::ShiftModifier);
    });
}

bool RollChords::HandleMouse(QEvent* event) {
    return DragMouse(event, handleDrag_, [this](const QMouseEvent& e) {
        HandleMove(e.position().toPoint().x(), e.modifiers() & Qt::ShiftModifier);
    });
}

bool RollChords::eventFilter(QObject* watched, QEvent* event) {
    // Comes first because the comparisons below use pointers to the pieces.
    if (gone_) return false;
    const QEvent::Type type = event->type();
    if (watched == shChordHolderHandle) return HandleMouse(event);
    if (watched == shChordHolder) return HolderMouse(event);
    for (QWidget* bar : shChords)
        if (watched == bar) return HolderMouse(event);
    if (!Shown()) return QObject::eventFilter(watched, event);
    if (auto* e = dynamic_cast<QMouseEvent*>(event);
        e && watched == form_.pPianoRoll->viewport() && dragFromRoll_) {
        if (type == QEvent::MouseMove) {
            const QPoint p = e->position().toPoint();
            // During the opening drag the pointer marks the holder's bottom edge, so the height is
            // taken off to get the top.
            MoveChordHolder(p.x(), p.y() - shChordHolder->height(),
                            e->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            dragFromRoll_ = false;
            return true;
        }
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        const bool ours = key == Qt::Key_Insert || key == Qt::Key_Escape || key == Qt::Key_Delete ||
                          key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                          key == Qt::Key_Down;
        if (!ours) return false;
        if (type == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as a normal press, not as a window
            // shortcut; the press then reaches ChordKey.
            event->accept();
            return true;
        }
        return ChordKey(key, k->modifiers());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tv
