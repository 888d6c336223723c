/*
 * Runs the marker list beside the piano roll, its buttons, the clicks on the ruler and the two
 * draggable marks for the play range. The song's marker vector is the only store: list rows match
 * its indexes, and a subscription to marker changes refills the list. Mouse events on the ruler
 * and the marks arrive through one event filter, become ticks, and go to the range host, whose
 * edits hold the range. The host, the marker dialog and the help window are attached after
 * construction and may be null, so the handlers test for them.
 */
#include "editors/midi/ui/piano_roll_markers.h"

#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "core/song.h"
#include "editors/midi/marker_moves.h"
#include "editors/midi/marker_rename.h"
#include "editors/midi/marker_ruler.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/marker_form.h"
#include "editors/midi/ui/markers_help_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "editors/midi/ui/range_mark_pictures.h"
#include "platform/ui_host.h"
#include "player/play_range.h"
#include "player/track_colors.h"

#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

QColor FromBgr(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// "Name [bar:beat:tick]"; the song start shows its name alone.
QString MarkerText(size_t index) {
    // The index must be valid, as it is not checked here. Numbers are padded with zeros: a marker
    // "Verse" at bar 5, beat 3, tick 60 reads "Verse [005:03:060]". Without MIDI data there is no
    // bar grid to convert the time with, so the name stands alone.
    const TMarker& m = *Song().Markers[index];
    QString text = QString::fromStdString(m.Txt);
    if (index == 0 || !Song().MidiIO) return text;
    int32_t bar = 1, beat = 1, tick = 0;
    Song().MidiIO->GetBarBeatTick(m.When, bar, beat, tick);
    return text + QString::asprintf(" [%.3d:%.2d:%.3d]", bar, beat, tick);
}

// The list's items carry nothing: each is drawn from the song's marker of its row, a swatch of
// the marker's track before the text.
class MarkerDelegate : public QStyledItemDelegate {
public:
    MarkerDelegate(const PianoRollLook& look, QObject* parent)
        : QStyledItemDelegate(parent), look_(look) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const size_t row = size_t(index.row());
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect,
                    option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        // The list can briefly have more rows than the song has markers, until Refill trims it.
        // Such a row gets its background and nothing else.
        if (row >= Song().Markers.size()) return;
        const TMarker& m = *Song().Markers[row];
        const int s1 = Scaled(1), s19 = Scaled(19), s20 = Scaled(20);
        // At scale 1 the swatch starts 1 pixel in and is 17 wide, so it ends before the text,
        // which begins at 20.
        const QRect swatch(option.rect.left() + s1, option.rect.top() + s1, s19 - 2 * s1,
                           option.rect.height() - 2 * s1);
        // Track numbers start at 1, so a marker with a lower number belongs to no track and gets a
        // red hatch. Otherwise the track's colour shows only while the track is both active and
        // set to play, and white stands for the rest.
        if (m.Track < 1) {
            p->fillRect(swatch, QBrush(Qt::red, Qt::DiagCrossPattern));
        } else {
            const TrackInfoRec& t = Song().TrackInfo[m.Track];
            p->fillRect(swatch, t.Play && t.Active && look_.Colors
                                    ? FromBgr(look_.Colors->ShownColor(m.Track))
                                    : QColor(Qt::white));
        }
        p->setPen(selected ? QColor(Qt::black) : option.palette.color(QPalette::Text));
        p->drawText(option.rect.adjusted(s20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    MarkerText(row));
    }

private:
    // Held by reference, so each paint sees the current colours; the look must outlive this
    // delegate.
    const PianoRollLook& look_;
};

// The marker list: items are moved by the roll's rules, never by the view itself.
class MarkerListBox : public QListWidget {
public:
    MarkerListBox(RollMarkers& owner, QWidget* parent) : QListWidget(parent), owner_(owner) {}

protected:
    // Replaces the view's own drag, which would remove the dragged rows after a move. The result
    // of exec is ignored here because DropOn has already reordered the markers, and the row count
    // must stay as it is.
    void startDrag(Qt::DropActions) override {
        auto* drag = new QDrag(this);
        drag->setMimeData(model()->mimeData(selectedIndexes()));
        drag->exec(Qt::MoveAction);
    }
    // Only the sort option and the data format are tested on entry; the row under the pointer is
    // judged on every move and again at the drop.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!Options().SortMarkersAutomatically &&
            event->mimeData()->hasFormat("application/x-qabstractitemmodeldatalist"))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (owner_.DropAllowed(indexAt(event->position().toPoint()).row()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        // Below the last item indexAt gives an invalid index with row -1, which DropAllowed turns
        // down. The base class is not called, so the view does not move any items itself.
        const int row = indexAt(event->position().toPoint()).row();
        if (!owner_.DropAllowed(row)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        owner_.DropOn(row);
    }

private:
    RollMarkers& owner_;
};

// Buttons start disabled and are enabled later, once a marker is clicked or a range host is
// attached.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setEnabled(false);
    return button;
}

} // namespace

// The form is the QObject parent and so deletes this object. The list is swapped in first because
// the buttons go below it in the same layout, and the subscription comes last because its
// callbacks use the list.
RollMarkers::RollMarkers(TPianoRollForm& roll) : QObject(&roll), roll_(roll) {
    setObjectName("RollMarkers");
    // The form's plain list gives way to the owner-drawn one in the same place.
    QListWidget* plain = roll.lbMarkers;
    auto* column = static_cast<QVBoxLayout*>(roll.paMarkers->layout());
    lbMarkers = new MarkerListBox(*this, roll.paMarkers);
    lbMarkers->setObjectName("lbMarkers");
    lbMarkers->setItemDelegate(new MarkerDelegate(roll.Look(), lbMarkers));
    lbMarkers->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every item is as wide as the widest text: the first item's size stands for all.
    lbMarkers->setUniformItemSizes(true);
    lbMarkers->setToolTip("Markers: click to go there, double click to edit");
    // replaceWidget hands back the old widget's layout item, which the caller must delete; the
    // widget itself is deleted separately. The form's pointer is then set to the new list so that
    // it does not dangle.
    delete column->replaceWidget(plain, lbMarkers);
    delete plain;
    roll.lbMarkers = lbMarkers;
    BuildButtons();
    connect(lbMarkers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lbMarkersClick(lbMarkers->row(item)); });
    connect(lbMarkers, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { lbMarkersDblClick(lbMarkers->row(item)); });
    roll.pbMarkers->installEventFilter(this);
    // The marks are children of the ruler, so their positions are in ruler pixels and they are
    // clipped to it. They stay hidden until SetStartStopImages finds a range to show.
    for (bool start : {true, false}) {
        auto* mark = new QLabel(roll.pbMarkers);
        mark->setObjectName(start ? "imStartAt_pr" : "imStopAt_pr");
        mark->setPixmap(RangeMarkPicture(start));
        mark->setFixedSize(kRangeMarkSize, kRangeMarkSize);
        mark->setToolTip(start ? "Drag to set the start of the play range"
                               : "Drag to set the end of the play range");
        mark->setCursor(Qt::SizeHorCursor);
        mark->hide();
        mark->installEventFilter(this);
        (start ? imStartAt_pr : imStopAt_pr) = mark;
    }
    QScrollBar* h = roll.pPianoRoll->horizontalScrollBar();
    connect(h, &QScrollBar::valueChanged, this, [this] { SetStartStopImages(); });
    // A change of range can alter the layout without changing the scroll value, so both signals
    // place the marks again.
    connect(h, &QScrollBar::rangeChanged, this, [this] { SetStartStopImages(); });
    Observe();
}

RollMarkers::~RollMarkers() {
    // The callbacks hold a bare pointer to this object, so they must be gone before it is.
    Hooks().Views.Markers.Unsubscribe(watch_);
}

void RollMarkers::BuildButtons() {
    QWidget* panel = roll_.paMarkers;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, Scaled(2), 0, 0);
    grid->setSpacing(Scaled(2));
    btnDeleteMark = Button("Delete mark", "btnDeleteMark", panel);
    btnDeleteMark->setToolTip("Delete the selected marker");
    btnPlayFromMark = Button("Play from mark", "btnPlayFromMark", panel);
    btnPlayFromMark->setToolTip("Play from the selected marker, or from the play range's start");
    btnStartAt = Button("Start [B:B:T]", "btnStartAt", panel);
    btnStartAt->setToolTip("Show the start of the play range");
    btnStopAt = Button("Stop [B:B:T]", "btnStopAt", panel);
    btnStopAt->setToolTip("Show the end of the play range");
    grid->addWidget(btnDeleteMark, 0, 0);
    grid->addWidget(btnPlayFromMark, 0, 1);
    grid->addWidget(btnStartAt, 1, 0);
    grid->addWidget(btnStopAt, 1, 1);
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(grid);
    // The help button sits at the left end of the ruler's caption.
    auto* caption = panel->findChild<QLabel*>("laBarMarker");
    // The button's position below is relative to its parent, which is the caption if it is found
    // and the panel otherwise.
    btnHelp = new QPushButton("?", caption ? static_cast<QWidget*>(caption) : panel);
    btnHelp->setObjectName("btnHelp");
    btnHelp->setToolTip("What the clicks on the ruler do");
    btnHelp->setFixedSize(Scaled(20), Scaled(20));
    btnHelp->move(Scaled(2), Scaled(5));
    btnHelp->setEnabled(false);
    connect(btnDeleteMark, &QPushButton::clicked, this, [this] { btnDeleteMarkClick(); });
    connect(btnPlayFromMark, &QPushButton::clicked, this, [this] { btnPlayFromMarkClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnStartAt, &QPushButton::clicked, this, [this] { GoToRangeEnd(true); });
    connect(btnStopAt, &QPushButton::clicked, this, [this] { GoToRangeEnd(false); });
}

// Every add, move and removal of a marker, by any window or reader, reaches the list.
void RollMarkers::Observe() {
    MarkerObserver o;
    o.Added = [this](const TMarker& marker) {
        const auto& markers = Song().Markers;
        // The observer gets the marker but not its index, so it is found by address. If it is not
        // in the list, -1 makes Refill measure every row and leave the selection alone.
        int at = -1;
        for (size_t i = 0; i < markers.size(); ++i)
            if (markers[i].get() == &marker) at = int(i);
        Refill(at, at);
    };
    // A move changes the time in the text and perhaps the order, so all the widths are measured
    // again while the current row number is kept.
    o.Moved = [this] { Refill(lbMarkers->currentRow()); };
    o.Removed = [this](size_t) { Refill(lbMarkers->currentRow()); };
    watch_ = Hooks().Views.Markers.Subscribe(std::move(o));
}

void RollMarkers::SetRangeHost(PianoRollRangeHost* host) {
    host_ = host;
    // Playing from a mark needs both a host and a current row here; the two range buttons need
    // only the host.
    btnPlayFromMark->setEnabled(host && lbMarkers->currentRow() >= 0);
    btnStartAt->setEnabled(host != nullptr);
    btnStopAt->setEnabled(host != nullptr);
    SetStartStopImages();
}

void RollMarkers::SetMarkerForm(TMarkerForm* form) {
    // The old dialog's signals are cut first, so that closing it no longer reaches
    // MarkerDialogClosed.
    if (form_) disconnect(form_, nullptr, this, nullptr);
    form_ = form;
    if (!form) return;
    form->Moved = [this](int32_t tick, bool centre) { DialogMoved(tick, centre); };
    connect(form, &QDialog::finished, this, [this](int result) { MarkerDialogClosed(result); });
}

void RollMarkers::SetHelp(TfMarkersHelp* help) {
    help_ = help;
    btnHelp->setEnabled(help != nullptr);
}

void RollMarkers::SongOpened() {
    // Passing -1 resizes the list without choosing a row; the current row is then cleared because
    // it belonged to the previous song.
    Refill(-1);
    lbMarkers->setCurrentRow(-1);
    btnDeleteMark->setEnabled(false);
    SetStartStopImages();
}

// Makes the number of rows equal the number of markers and repaints; the items stay blank, so rows
// can be added or dropped at the end whichever marker changed. A negative select keeps the current
// row, and one past the end falls back to the last: with 3 markers, 3 selects row 2.
void RollMarkers::Refill(int select, int added) {
    const int count = int(Song().Markers.size());
    // The scroll width: the widest text + s20, measured again unless one marker was added.
    const QFontMetrics fm(lbMarkers->font());
    const auto width = [&fm](int i) {
        return fm.horizontalAdvance(MarkerText(size_t(i))) + Scaled(20);
    };
    if (added >= 0 && added < count) {
        // One new text can only widen the list, so it is compared with the stored maximum.
        // Removals and renames can narrow it, which is why the other branch starts again from 0.
        widest_ = std::max(widest_, width(added));
    } else {
        widest_ = 0;
        for (int i = 0; i < count; ++i)
            widest_ = std::max(widest_, width(i));
    }
    // Set on each refill, so a changed sort option takes effect with the next one. Dragging makes
    // no sense while the order is kept automatically.
    lbMarkers->setDragDropMode(Options().SortMarkersAutomatically
                                   ? QAbstractItemView::NoDragDrop
                                   : QAbstractItemView::InternalMove);
    while (lbMarkers->count() > count)
        delete lbMarkers->takeItem(lbMarkers->count() - 1);
    while (lbMarkers->count() < count)
        lbMarkers->addItem(QString());
    if (select >= 0 && select < count)
        lbMarkers->setCurrentRow(select);
    else if (select >= count && count > 0)
        lbMarkers->setCurrentRow(count - 1);
    if (count > 0) lbMarkers->item(0)->setSizeHint(QSize(widest_, fm.height() + Scaled(2)));
    lbMarkers->viewport()->update();
    roll_.pbMarkers->update();
}

// ---- List -----------------------------------------------------------------------------------

void RollMarkers::lbMarkersClick(int row) {
    const auto& markers = Song().Markers;
    if (row < 0 || size_t(row) >= markers.size()) return;
    const TMarker& m = *markers[size_t(row)];
    roll_.GoToEventPos(m.When);
    // Only meta-event and user markers can be deleted. This is the one place that enables the
    // button, so after a deletion a marker must be clicked again.
    btnDeleteMark->setEnabled(m.TypeOf == mrtMetaEvent || m.TypeOf == mrtUser);
    btnPlayFromMark->setEnabled(host_ != nullptr);
}

void RollMarkers::lbMarkersDblClick(int row) {
    const auto& markers = Song().Markers;
    MidiEditModel* model = roll_.EditModel();
    // Row 0, the song start, and track-start markers cannot be edited, and the dialog opens only
    // when a MIDI file is loaded.
    if (!form_ || !model || !model->Host().Flags->HasMidiFile() || row < 1 ||
        size_t(row) >= markers.size() || markers[size_t(row)]->TypeOf == mrtTrackStart)
        return;
    form_->Edit(row);
}

void RollMarkers::DialogMoved(int32_t tick, bool centre) {
    roll_.pbMarkers->update();
    lbMarkers->viewport()->update();
    if (!centre) return;
    // The tick becomes a ruler pixel by scaling and subtracting the scroll offset. The roll jumps
    // only if that pixel lies in the outer tenth at either side or beyond: on a ruler 800 wide, 60
    // scrolls and 400 does not.
    const int x = int(std::nearbyint(tick * double(roll_.Ppt()))) - roll_.HorzPosition();
    const int width = roll_.pbMarkers->width();
    if (x < width / 10 || x > width * 9 / 10) roll_.GoToEventPos(tick);
}

// OK: the name is stored and the marker moved through the edit model, which marks the MIDI
// data or the arrangement changed; a meta-event marker's event is refused while a song renders.
void RollMarkers::MarkerDialogClosed(int result) {
    if (result != QDialog::Accepted || !form_) return;
    auto& markers = Song().Markers;
    MidiEditModel* model = roll_.EditModel();
    const int ix = form_->which;
    if (!model || ix < 0 || size_t(ix) >= markers.size()) return;
    TMarker& marker = *markers[size_t(ix)];
    const std::string name = form_->edName->text().toStdString();
    // With neither name nor time changed, nothing is passed to the edit model, so the song is not
    // marked as changed.
    if (name == marker.Txt && form_->newtime == form_->oldtime) return;
    if (marker.TypeOf == mrtMetaEvent && !model->MayEdit()) {
        // The marker goes back to the time it had before the dialog; false repaints without
        // scrolling the roll.
        marker.When = form_->oldtime;
        DialogMoved(marker.When, false);
        return;
    }
    RenameMarker(*model, ix, name, form_->oldtime);
    MoveMarker(*model, ix, form_->newtime, form_->oldtime);
    roll_.pbMarkers->update();
    SetStartStopImages();
}

bool RollMarkers::DropAllowed(int row) const {
    const auto& markers = Song().Markers;
    // A drop needs a user marker as its target and a current row other than the first, so the song
    // start keeps row 0.
    return !Options().SortMarkersAutomatically && row >= 1 && size_t(row) < markers.size() &&
           markers[size_t(row)]->TypeOf == mrtUser && lbMarkers->currentRow() >= 1;
}

void RollMarkers::DropOn(int row) {
    const int from = lbMarkers->currentRow();
    if (!DropAllowed(row) || from == row) return;
    auto& markers = Song().Markers;
    auto moved = std::move(markers[size_t(from)]);
    // The marker ends at the target's row in either direction. In S, A, B, C, dragging A from 1 to
    // 3 leaves S, B, C after the erase, and inserting at 3 gives S, B, C, A.
    markers.erase(markers.begin() + from);
    markers.insert(markers.begin() + row, std::move(moved));
    Hooks().Views.Markers.Moved();
    lbMarkers->setCurrentRow(row);
    ArrChanged();
}

void RollMarkers::btnDeleteMarkClick() {
    const int row = lbMarkers->currentRow();
    const auto& markers = Song().Markers;
    MidiEditModel* model = roll_.EditModel();
    if (!model || row < 0 || size_t(row) >= markers.size() ||
        markers[size_t(row)]->TypeOf == mrtTrackStart)
        return;
    // The rack's lists choose their first items once the list is one shorter.
    if (host_) {
        host_->Range().StartMarker = 0;
        host_->Range().StopMarker = 0;
    }
    if (!RemoveMarker(*model, row)) return;
    // The vector is already shorter here, so the row is held to the new last one: deleting row 4
    // of 5 selects row 3.
    Refill(std::min(row, int(markers.size()) - 1));
    btnDeleteMark->setEnabled(false);
    SetStartStopImages();
}

void RollMarkers::btnPlayFromMarkClick() {
    if (!host_) return;
    const int row = lbMarkers->currentRow();
    const auto& markers = Song().Markers;
    if (row >= 0 && size_t(row) < markers.size()) {
        host_->PlayFrom(row, markers[size_t(row)]->When);
        return;
    }
    // With no current row, playing starts at the beginning of the range, read from the bar and
    // beat edits after the host is switched to them; -1 says that no marker is meant.
    host_->SwitchToBarBeat();
    host_->PlayFrom(-1, host_->Range().GetStartStopFromBarsBeatsTicks().first);
}

void RollMarkers::btnHelpClick() {
    if (!help_) return;
    help_->ShowAt(btnHelp->mapToGlobal(QPoint(btnHelp->width(), btnHelp->height() + 5)));
}

void RollMarkers::GoToRangeEnd(bool start) {
    if (!host_) return;
    // The range is worked out from the edits first, so the song's start and stop read next are up
    // to date.
    host_->Range().SetStartStopFromBarsBeatsTicks();
    roll_.GoToEventPos(start ? Song().PlayRangeStart : Song().PlayRangeStop);
    // With the selection cleared below, the play button means the start of the range, so it is
    // enabled only when going there.
    btnPlayFromMark->setEnabled(start);
    lbMarkers->clearSelection();
    lbMarkers->setCurrentRow(-1);
    SetStartStopImages();
}

void RollMarkers::ArrChanged() {
    MidiEditModel* model = roll_.EditModel();
    if (model && !roll_.hooks.ArrFileName().empty()) model->Host().Flags->ArrHasChanged();
}

// ---- Ruler ----------------------------------------------------------------------------------

void RollMarkers::RulerPress(QMouseEvent* event) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    const int x = int(event->position().x());
    const auto point = RulerPointAt(*io, x, roll_.HorzPosition(), roll_.Look().QuartWidth);
    if (!point) return;
    roll_.SetStatus(0, RulerStatusText(*point));
    const int32_t t = point->BeatStart;
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (button == Qt::LeftButton && (keys & Qt::ShiftModifier)) {
        const MarkerProposal proposal = NewMarkerProposal(t, point->Bar, Song().Markers.size());
        std::string name = proposal.Name;
        if (Ui().InputQuery(proposal.Caption, proposal.Prompt, name))
            AddMarker(name, t, mrtUser, 0);
    } else if (host_) {
        host_->SwitchToBarBeat();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            PlayRange& range = host_->Range();
            const RangeEnds now{Song().PlayRangeStart, Song().PlayRangeStop,
                                range.GetLastBeatTime()};
            ApplyEdges(
                SetRangeEnd(*io, button == Qt::LeftButton, t, keys & Qt::ControlModifier, now),
                true);
        }
        SetStartStopImages();
    }
    roll_.pbMarkers->update();
    ArrChanged();
}

// The rack's edits get the edges (its handlers quiet meanwhile); its range handler runs for
// the end that was set and, when otherHandler, for the other end too.
void RollMarkers::ApplyEdges(const RangeEdges& edges, bool otherHandler) {
    // Callers must have checked the host. An edge that is absent leaves its edits untouched, and
    // the start's ticks are reset only when the new start is tick 0.
    PlayRange& range = host_->Range();
    range.NoUpdate = true;
    if (edges.Start) {
        range.Edits.StartBar = edges.Start->Bar;
        range.Edits.StartBeat = edges.Start->Beat;
        if (edges.StartTick == 0) range.Edits.StartTicks = 0;
    }
    if (edges.Stop) {
        range.Edits.StopBar = edges.Stop->Bar;
        range.Edits.StopBeat = edges.Stop->Beat;
    }
    range.NoUpdate = false;
    host_->EditsChanged();
    if (edges.Start && edges.Stop && otherHandler) host_->EditsChanged();
}

void RollMarkers::PlaceMark(QLabel* mark, int32_t tick) {
    // At 0.25 pixels per tick and a scroll of 100, tick 960 lands at 240 - 100 = 140, and the mark
    // is centred there on the ruler's bottom edge. Outside the ruler it is hidden.
    const int x = int(std::nearbyint(tick * double(roll_.Ppt()))) - roll_.HorzPosition();
    const int width = roll_.pbMarkers->width();
    if (x < 0 || x >= width) {
        mark->hide();
        return;
    }
    mark->move(x - kRangeMarkSize / 2, roll_.pbMarkers->height() - kRangeMarkSize);
    mark->show();
}

void RollMarkers::SetStartStopImages() {
    // During a drag MarkMove places the marks itself. Scrolling and range changes also lead here,
    // and hiding the held mark would break off the drag.
    if (markDown_) return;
    imStartAt_pr->hide();
    imStopAt_pr->hide();
    const TMidiIO* io = Song().MidiIO.get();
    if (!host_ || !io || io->PPQN <= 0 || Song().NumMidiTracks == 0) return;
    const auto [start, stop] = host_->Range().GetStartStopFromBarsBeatsTicks();
    PlaceMark(imStartAt_pr, start);
    PlaceMark(imStopAt_pr, stop);
}

void RollMarkers::MarkDown(QLabel* mark, QMouseEvent* event) {
    // The host may refuse the drag; markDown_ then stays false and the moves and release that
    // follow do nothing.
    if (!host_ || !host_->DragStart()) return;
    mark->raise();
    // Where inside the mark it was pressed, so that it keeps the same place under the pointer
    // while moving.
    grab_ = int(event->position().x());
    markDown_ = true;
    roll_.ShowPlayLine(mark->x() + kRangeMarkSize / 2);
}

void RollMarkers::MarkMove(QLabel* mark, QMouseEvent* event) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!markDown_ || dragBusy_ || !host_ || !io || Song().NumMidiTracks == 0 || io->PPQN <= 0 ||
        io->BarSize == 0)
        return;
    // Scrolling and the host's handlers run inside this method, so a move arriving meanwhile is
    // dropped instead of nested.
    dragBusy_ = true;
    const int width = roll_.pbMarkers->width();
    // Event positions are relative to the mark; adding its x gives a ruler pixel.
    int v = int(event->position().x()) + mark->x();
    // Beyond the ruler's ends the roll scrolls.
    if (v < 0) {
        // The overshoot becomes scroll and v is held at the edge. On a ruler 800 wide scrolled to
        // 1000, v = 830 scrolls to 1030 and leaves v at 800; on the left the scroll stops at 0.
        roll_.ScrollToX(std::max(roll_.HorzPosition() + v, 0));
        v = 0;
        roll_.pbMarkers->update();
    } else if (v > width) {
        roll_.ScrollToX(roll_.HorzPosition() + v - width);
        v = width;
        roll_.pbMarkers->update();
    }
    mark->move(v - grab_, mark->y());
    // The scroll offset is read again here, after any scrolling above, so that it matches the
    // corrected v.
    const auto point = RulerPointAt(*io, v, roll_.HorzPosition(), roll_.Look().QuartWidth);
    if (point) {
        const int32_t t = roll_.SnapOn() ? point->BeatStart : point->Tick;
        const bool start = mark == imStartAt_pr;
        PlayRange& range = host_->Range();
        const RangeEnds now{Song().PlayRangeStart, Song().PlayRangeStop, range.GetLastBeatTime()};
        const RangeEdges edges =
            SetRangeEnd(*io, start, t, event->modifiers() & Qt::ControlModifier, now);
        ApplyEdges(edges, !start);
        // Setting one end can push the other. Its mark must be placed by hand, since
        // SetStartStopImages does nothing during a drag.
        if (edges.Start && edges.Stop)
            PlaceMark(start ? imStopAt_pr : imStartAt_pr, start ? edges.StopTick : edges.StartTick);
        roll_.SetStatus(0, RulerStatusText(*point));
    }
    roll_.ShowPlayLine(v);
    dragBusy_ = false;
}

void RollMarkers::MarkUp(QLabel* mark) {
    if (!markDown_) return;
    // Cleared first, or SetStartStopImages below would return at once and leave the marks where
    // the drag put them, not at the range's final ends.
    markDown_ = false;
    roll_.ShowPlayLine(-1);
    if (host_) host_->DragEnd(mark == imStartAt_pr);
    SetStartStopImages();
}

// True keeps the event from the widget. The ruler gives up its presses but still handles its own
// resize, after which the marks are placed anew because their position depends on its height and
// width.
bool RollMarkers::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == roll_.pbMarkers) {
        if (type == QEvent::MouseButtonPress) {
            RulerPress(static_cast<QMouseEvent*>(event));
            return true;
        }
        if (type == QEvent::Resize) SetStartStopImages();
        return false;
    }
    auto* mark = qobject_cast<QLabel*>(watched);
    if (mark != imStartAt_pr && mark != imStopAt_pr) return false;
    if (type == QEvent::MouseButtonPress) {
        MarkDown(mark, static_cast<QMouseEvent*>(event));
        return true;
    }
    if (type == QEvent::MouseMove) {
        MarkMove(mark, static_cast<QMouseEvent*>(event));
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        MarkUp(mark);
        return true;
    }
    return false;
}

} // namespace tv
