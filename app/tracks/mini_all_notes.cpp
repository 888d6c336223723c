/*
 * Draws a small picture of the song's notes with a play cursor and two draggable range marks, and
 * connects it to the main window, the range panel and the Play menu. Picture requests are gathered
 * into one render at the next event round, which replaces the shared image and places the marks
 * again. Mouse events on the picture and the marks arrive through one event filter; drags go to
 * the range panel, whose hook in turn has the marks placed. Playback signals move the cursor only,
 * without a new render.
 */
#include "app/tracks/mini_all_notes.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/modal_dialogs.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/tracks/song_seek.h"
#include "core/core_hooks.h"
#include "core/round_even.h"
#include "core/song.h"
#include "player/play_range.h"
#include "player/ui/all_notes_view.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tv {
namespace {

// The picture: the last rendered image, painted as it is.
class PictureBox : public QWidget {
public:
    PictureBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
    }

private:
    // A reference to the owner's image, so a newly assigned picture shows at the next update()
    // without being handed over.
    const QImage& picture_;
};

// A child widget paints its palette's window colour only with autoFillBackground on; without it
// the cursor and marks would have no fill.
QFrame* Shape(QWidget* parent, const char* name, const QColor& colour) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

} // namespace

TMiniAllNotes::TMiniAllNotes(Workspace& ws, TMainForm& main, TPlayRangePanel& range,
                             QWidget* parent)
    : QWidget(parent), ws_(ws), main_(main), range_(range) {
    setObjectName("paAllNotes");
    setMinimumHeight(40);
    imAllNotes1 = new PictureBox(picture_, this);
    imAllNotes1->setObjectName("imAllNotes1");
    imAllNotes1->installEventFilter(this);
    imAllNotes1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* rangeOnly = new QAction("Show note range only", imAllNotes1);
    rangeOnly->setCheckable(true);
    imAllNotes1->addAction(rangeOnly);
    connect(rangeOnly, &QAction::toggled, this, [this](bool on) {
        RangeOnly = on;
        RequestPicture();
    });
    shCursor1 = Shape(this, "shCursor1", Qt::blue);
    shStart = Shape(this, "shStart", QColor(0x20, 0x80, 0x20));
    shStop = Shape(this, "shStop", Qt::darkRed);
    for (QWidget* mark : {shStart, shStop}) {
        mark->setCursor(Qt::SizeHorCursor);
        mark->installEventFilter(this);
    }
    timer1_ = new QTimer(this);
    timer1_->setSingleShot(true);
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { RequestPicture(); });
}

// At a pixel ratio of 1.5, 1 becomes 2 and 2 becomes 3. The lower limit of 1 keeps a line from
// vanishing.
int TMiniAllNotes::Scaled(int pixels) const {
    return std::max(1, int(std::lround(pixels * devicePixelRatioF())));
}

// Many requests in one event round lead to one render: wanted_ stays set until the render starts.
// The timer is bound to this view, so a pending call is dropped if the view is destroyed.
void TMiniAllNotes::RequestPicture() {
    if (wanted_) return;
    wanted_ = true;
    QTimer::singleShot(0, this, [this] { pbAllNotes1Paint(); });
}

void TMiniAllNotes::pbAllNotes1Paint() {
    // Cleared before the early returns; otherwise a render that draws nothing would block every
    // later request.
    wanted_ = false;
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    const int s1 = Scaled(1);
    for (QWidget* shape : {shCursor1, shStart, shStop})
        shape->resize(shape == shCursor1 ? s1 : 2 * s1, h - s1);
    QImage image(w, h, QImage::Format_RGB32);
    AllNotesLook look;
    look.RangeOnly = RangeOnly;
    look.Scaled1 = s1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool drawn = RenderAllNotes(image, Song(), main_.TrackInfoGrid->Colors, look);
    QApplication::restoreOverrideCursor();
    // The drawing went into a local image, so on failure the old picture and the marks' places
    // remain.
    if (!drawn) return;
    picture_ = image;
    imAllNotes1->setGeometry(0, 0, w, h);
    imAllNotes1->update();
    PlaceMarks();
}

// Without MIDI data the song length counts as 0. Raising both marks keeps them above the picture
// and the cursor, with the stop mark on top.
void TMiniAllNotes::PlaceMarks() {
    const TMidiIO* io = Song().MidiIO.get();
    const MiniMarks m = MiniMarkPositions(width(), range_.MarkStart(), range_.MarkStop(),
                                          io ? io->FullStopWhen : 0, Scaled(1), Scaled(2));
    shStart->move(m.Start, 0);
    shStop->move(m.Stop, 0);
    shStart->raise();
    shStop->raise();
}

void TMiniAllNotes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    imAllNotes1->resize(size());
    // Each resize starts the second anew, so dragging the window border leads to one render after
    // the last change. Until then the old image is painted unscaled.
    timer1_->start();
}

void TMiniAllNotes::PlayPosition(int32_t followTick, bool reset) {
    const TMidiIO* io = Song().MidiIO.get();
    const int x = CursorX(followTick, width(), io ? io->FullStopWhen : 0, reset);
    if (shCursor1->x() != x) shCursor1->move(x, 0);
}

// Whole-number division rounds down: 50 percent of a width of 333 gives 166.
void TMiniAllNotes::ScrollToPercent(int percent) {
    const int x = percent * width() / 100;
    if (shCursor1->x() != x) shCursor1->move(x, 0);
}

void TMiniAllNotes::imAllNotes1MouseUp(int x, bool leftButton) {
    if (leftButton) SeekPlayingSong(ws_, main_, ClickFraction(x, width(), Scaled(2)));
}

// The "tag" property holds the real state, because the click has already flipped the checkable
// button. The new state is the opposite of the tag and is written to both, so they agree again.
// Does nothing before the installer has set the button.
void TMiniAllNotes::DeferredToggle(int wParam) {
    if (wParam != 0 || !btnMiniPianoroll) return;
    const bool down = !btnMiniPianoroll->property("tag").toBool();
    btnMiniPianoroll->setChecked(down);
    btnMiniPianoroll->setProperty("tag", down);
    setVisible(down);
    if (down) RequestPicture();
}

// Handles press, move and release on a mark and returns true to keep them from the frame; other
// events pass on. Mouse positions are relative to the mark, not to the view.
bool TMiniAllNotes::MarkEvent(QWidget* mark, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const bool start = mark == shStart;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int mouseX = int(mouse->position().x());
    const int span = width() - Scaled(2);
    const TMidiIO* io = Song().MidiIO.get();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Remembers where inside the mark it was gripped, so it does not jump under the pointer.
        // If the panel refuses the drag, 1000 makes the following moves and the release do
        // nothing.
        grab_ = range_.DragStart() ? mouseX : 1000;
        mark->raise();
        return true;
    case QEvent::MouseMove: {
        // Also keeps the divisions by span below from dividing by zero in a very narrow view.
        if (grab_ == 1000 || !io || span <= 0) return true;
        // A mark at 100 gripped at 1, with the pointer now at 6, goes to 105. With a mark width of
        // 2 the centre is 106; at a span of 600 and a song of 6000 ticks, 104/600 of the length
        // gives tick 1040.
        const int x = mouseX + mark->x() - grab_;
        const int centre = x + mark->width() / 2;
        if (centre < 0 || centre > span) return true;
        if (start) {
            // The start mark stays at least 4 pixels left of the stop mark: with stop at 200, 196
            // is accepted and 197 is ignored. Below, the max() turns a centre of 0 or 1 into tick
            // 0 instead of a negative one.
            if (x > shStop->x() - 4) return true;
            mark->move(x, 0);
            range_.DragMoveToTick(
                true, RoundEven(double(io->FullStopWhen) * std::max(centre - 2, 0) / span));
        } else {
            // Here the mark is put at the limit instead of staying put: with start at 100, a move
            // to 103 places it at 104.
            if (x < shStart->x() + 4) {
                mark->move(shStart->x() + 4, 0);
                return true;
            }
            mark->move(x, 0);
            range_.DragMoveToTick(false, RoundEven(double(io->FullStopWhen) * (centre - 2) / span));
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (grab_ == 1000) return true;
        // The drag is marked as ended before the panel is told.
        grab_ = 1000;
        range_.DragEnd(start);
        return true;
    default:
        return false;
    }
}

// The picture's release is acted on but still passed on, as false is returned.
bool TMiniAllNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shStart || watched == shStop)
        return MarkEvent(static_cast<QWidget*>(watched), event);
    if (watched == imAllNotes1 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        imAllNotes1MouseUp(int(mouse->position().x()), mouse->button() == Qt::LeftButton);
    }
    return false;
}

// ---- Installation ---------------------------------------------------------------------------

namespace {

// The "Loop count" box: "For ever" or a whole number 0..65535; anything else is refused and
// the box opens again.
void AskLoopCount(TMainForm& main, TPlayRangePanel& range) {
    // A count of 0 is shown as "For ever". After a refused entry the box opens with this first
    // text again, not with what was typed.
    const QString first = range.LoopCount() == 0 ? "For ever" : QString::number(range.LoopCount());
    for (;;) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(&main, "Loop count", "Count", QLineEdit::Normal, first, &ok);
        if (!ok) return;
        if (const auto count = ParseLoopCount(text.toStdString())) {
            range.SetLoopCount(*count);
            return;
        }
        QMessageBox::critical(&main, "Error", "Invalid value");
    }
}

// Adds the menu items and keeps them in step with the panel's check boxes, which hold the actual
// state.
void AddPlayMenuItems(TMainForm& main, TPlayRangePanel& range) {
    QMenu* play = main.MenuOf("&Play");
    QAction* pause = play->addAction("Pause (Shortcut: Pause/Break)");
    pause->setObjectName("PlayPause");
    pause->setShortcut(Qt::Key_Pause);
    // The rack is looked up at each use, so the item does nothing while there is none.
    QObject::connect(pause, &QAction::triggered, &main, [&main] {
        if (auto* rack = main.Windows.Get<TSynthForm>()) rack->btnPauseClick();
    });
    QAction* loop = play->addAction("Loop");
    loop->setObjectName("Loop1");
    loop->setCheckable(true);
    QObject::connect(loop, &QAction::triggered, &main,
                     [&range](bool on) { range.cbLoop->setChecked(on); });
    // The two connections cannot chase each other: setChecked on an action does not emit
    // triggered.
    QObject::connect(range.cbLoop, &QCheckBox::toggled, loop, &QAction::setChecked);
    QMenu* loops = play->addMenu("Loops");
    loops->setObjectName("LoopsMenu");
    const char* captions[] = {"For ever", "1", "2", "3",  "4",    "5",   "6",
                              "7",        "8", "9", "10", "+ 10", "- 10"};
    // The tag is both the caption's index and the value given to NumLoopsClick: 0 is "For ever", 1
    // to 10 are the counts, 11 is "+ 10" and 12 is "- 10". Reordering the captions would change
    // what the items do.
    for (int tag = 0; tag <= 12; ++tag) {
        QAction* item = loops->addAction(captions[tag]);
        item->setData(tag);
        QObject::connect(item, &QAction::triggered, &range,
                         [&range, tag] { range.NumLoopsClick(tag); });
    }
    QAction* count = play->addAction("Loop Count");
    count->setObjectName("LoopCount");
    count->setShortcut(QKeySequence("Alt+C"));
    QObject::connect(count, &QAction::triggered, &main,
                     [&main, &range] { AskLoopCount(main, range); });
    QAction* before = play->addAction("Before Loop - play from start");
    before->setObjectName("BeforeLoopFromStart");
    before->setShortcut(QKeySequence("Ctrl+Alt+L"));
    before->setCheckable(true);
    QAction* after = play->addAction("After loop - play to end");
    after->setObjectName("AfterLoopPlaytoEnd");
    after->setShortcut(QKeySequence("Shift+Alt+L"));
    after->setCheckable(true);
    QObject::connect(before, &QAction::triggered, &range,
                     [&range] { range.cbStartLoopFrom->toggle(); });
    QObject::connect(after, &QAction::triggered, &range,
                     [&range] { range.cbContAfterLoop->toggle(); });
    // The panel reports changes through these hooks, so the items follow its boxes even when the
    // change did not come from the menu.
    range.hooks.BeforeLoopChecked = [before](bool on) { before->setChecked(on); };
    range.hooks.AfterLoopChecked = [after](bool on) { after->setChecked(on); };
    range.hooks.LoopMenuEnabled = [after, before, count](bool a, bool b, bool c) {
        after->setEnabled(a);
        before->setEnabled(b);
        count->setEnabled(c);
    };
    before->setChecked(range.cbStartLoopFrom->isChecked());
    after->setChecked(range.cbContAfterLoop->isChecked());
}

} // namespace

TMiniAllNotes& InstallMiniAllNotes(TMainForm& main, TPlayRangePanel& range) {
    QWidget* page = main.tabTracksInfo;
    auto* view = new TMiniAllNotes(main.Ws, main, range, page);
    view->setFixedHeight(60);
    auto* buttons = new QHBoxLayout;
    auto* toggle = new QPushButton("Pianoroll", page);
    toggle->setObjectName("btnMiniPianoroll");
    toggle->setCheckable(true);
    const bool shown = main.Ws.WindowSettings.ShowMiniPianoroll;
    toggle->setChecked(shown);
    // The tag must start equal to the checked state and the visibility, since DeferredToggle works
    // from it; otherwise the first click would seem to do nothing.
    toggle->setProperty("tag", shown);
    view->setVisible(shown);
    view->btnMiniPianoroll = toggle;
    auto* allOff = new QPushButton("All notes OFF", page);
    allOff->setObjectName("btnAllNotesOff");
    buttons->addWidget(toggle);
    buttons->addWidget(allOff);
    buttons->addStretch();
    // The buttons go first and the view second, above whatever the page already shows.
    if (auto* column = qobject_cast<QBoxLayout*>(page->layout())) {
        column->insertLayout(0, buttons);
        column->insertWidget(1, view);
    }
    // The button's press is handled after the click's own events are done.
    QObject::connect(toggle, &QPushButton::clicked, view,
                     [view] { QTimer::singleShot(0, view, [view] { view->DeferredToggle(0); }); });
    QObject::connect(allOff, &QPushButton::clicked, &main, [&main] {
        if (main.Ws.Live) main.Ws.Live->AllLiveKeysOff(-1);
    });
    AddPlayMenuItems(main, range);
    range.hooks.MarksMoved = [view] { view->PlaceMarks(); };
    range.hooks.RangeOutlines = [view](bool solid) {
        for (QWidget* mark : {view->shStart, view->shStop})
            static_cast<QFrame*>(mark)->setFrameStyle(solid ? QFrame::NoFrame
                                                            : QFrame::Box | QFrame::Plain);
    };
    SongTransport& t = main.Ws.Transport;
    // Shared by both playback signals; without a render the cursor stays where it is.
    auto position = [&main, view] {
        if (main.Ws.Render) view->PlayPosition(main.Ws.Render->PositionTick(), false);
    };
    QObject::connect(&t, &SongTransport::positionChanged, view, position);
    QObject::connect(&t, &SongTransport::speakerBlockPlayed, view, position);
    QObject::connect(&t, &SongTransport::playEnded, view, [view] { view->PlayPosition(0, true); });
    Hooks().Views.UpdateAllNotes = [view] { view->RequestPicture(); };
    // The hook set above holds a plain pointer to the view, so it goes back to its default when
    // the view is destroyed; a later call would otherwise reach a deleted object.
    QObject::connect(view, &QObject::destroyed,
                     [] { Hooks().Views.UpdateAllNotes = SongViewHooks{}.UpdateAllNotes; });
    return *view;
}

} // namespace tv
