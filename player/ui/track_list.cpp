/*
 * Implements the track table as a view that paints itself and lays real buttons over its header
 * strip and rows. Rebuild refills the model, creates the row buttons and restores the current row.
 * Clicks and key moves both end in SelectCell, which writes the Selected flags in the song table,
 * remembers the track in Tag and emits trackSelected. Painting hands the cells to the delegate,
 * whose widen request comes back as a deferred column change. Code that moves sections or scrolls
 * must end in PlaceHeaderButtons or PlaceTrackButtons, since the buttons do not follow the cells
 * by themselves.
 */
#include "player/ui/track_list.h"

#include "core/common.h"
#include "core/song.h"
#include "player/column_spread.h"
#include "player/ui/cached_tool_button.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

struct ColumnDef {
    int BaseWidth;
    bool Proportional;
};

// Indexed by column number, so the order must match the column constants used elsewhere.
constexpr ColumnDef kColumns[kTrackColumns] = {{33, false}, {38, false}, {40, false}, {120, true},
                                               {40, false}, {40, false}, {43, false}, {120, true},
                                               {18, false}, {35, false}, {40, false}, {170, true},
                                               {90, true},  {75, false}, {40, false}};

struct HeaderDef {
    const char* Name;
    const char* Caption;
    int Column;
};

// Name is the key HeaderButton searches for, and Column ties the button to its section. The three
// colSoundFile entries share one section, and their order here is their order from left to right.
constexpr HeaderDef kHeaderButtons[] = {
    {"btnTracks", "Track", colTrack},
    {"btnTrackColor", "Color", colColor},
    {"btnMuteSolo", "Play", colPlay},
    {"btnTrackname", "Name", colName},
    {"btnNumNotes", "Num\nNotes", colNotes},
    {"btnMidiChannel", "CHN", colChannel},
    {"btnBanks", "BANK", colBank},
    {"btnMidiProg", "MIDI Program", colProgram},
    {"btnVol", "VOL", colVolume},
    {"btnPan", "PAN", colPan},
    {"btnSelSF2File", "Sound\nFile", colSoundFile},
    {"btnAssignVSTi", "VST\nInstr", colSoundFile},
    {"btnMidiOutPort", "MIDI\nOut", colSoundFile},
    {"btnSelPreset", "Sound\nPreset", colPreset},
    {"btnVstBus", "Fx\nBus", colVstBus},
    {"btnPSM", "PSM", colPitch},
};

int Px(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

// No range check: callers make sure the number is a valid index. The reference is into the song
// table, so writes take effect at once.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

} // namespace

// The delegate keeps references to model_ and Look, so settings changed later in Look reach it
// without another call.
TrackList::TrackList(QWidget* parent) : QTableView(parent), delegate_(model_, Look) {
    setObjectName("TrackInfoGrid");
    Look.Colors = &Colors;
    Look.SelectionBrush = DefaultSelectionBrush();
    setModel(&model_);
    setItemDelegate(&delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tracks' Selected flags are the selection; the view keeps only the current row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // The paint event covers every pixel: the viewport's own fill first would be wasted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Px(22));
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(Px(10));
    header->setFixedHeight(Px(30));
    header->setHighlightSections(false);
    for (int c = 0; c < kTrackColumns; ++c) {
        weights_[size_t(c)] = int(std::nearbyint(kColumns[c].BaseWidth * Common().ScreenScale));
        setColumnWidth(c, weights_[size_t(c)]);
    }
    BuildHeaderButtons();
    // Red marking follows the tag property of the name header button; an unset tag reads as 0,
    // which is off.
    Look.MarkRenamed = [this] {
        const QToolButton* name = HeaderButton("btnTrackname");
        return name && name->property("tag").toInt() == 1;
    };
    connect(header, &QHeaderView::sectionResized, this, [this] { PlaceHeaderButtons(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { PlaceHeaderButtons(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { CurrentRowChanged(current.row()); });
    connect(&delegate_, &TrackGridDelegate::widen, this, [this](int column, int width) {
        // The signal comes from inside paintEvent, so the resize waits for the event loop. Several
        // cells may have asked by then: if the column is already 52 wide, a later request for 44
        // does nothing.
        QTimer::singleShot(0, this, [this, column, width] {
            if (columnWidth(column) >= width) return;
            setColumnWidth(column, width);
            SpreadColumns(); // the wider fixed column is taken from the shared width
        });
    });
}

TrackList::~TrackList() {
    // The view's own destruction still moves its header and selection: nothing reaches back.
    horizontalHeader()->disconnect(this);
    selectionModel()->disconnect(this);
    ReleaseTrackButtons();
}

void TrackList::BuildHeaderButtons() {
    QWidget* strip = horizontalHeader()->viewport();
    for (const HeaderDef& def : kHeaderButtons) {
        auto* b = new QToolButton(strip);
        b->setObjectName(def.Name);
        b->setText(def.Caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setProperty("gridColumn", def.Column);
        headerButtons_.push_back(b);
    }
    PlaceHeaderButtons();
}

QToolButton* TrackList::HeaderButton(const char* name) const {
    for (QToolButton* b : headerButtons_)
        if (b->objectName() == name) return b;
    return nullptr;
}

// Section positions are taken relative to the viewport, so horizontal scrolling is already in
// them. It ends by placing the row buttons too, as their columns may have moved with the sections.
void TrackList::PlaceHeaderButtons() {
    const QHeaderView* header = horizontalHeader();
    const int height = header->height();
    int part = 0, sf2Left = 0, index = 0;
    for (QToolButton* b : headerButtons_) {
        const int column = b->property("gridColumn").toInt();
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        QRect r(left, 0, width, height);
        if (column == colSoundFile) {
            // Three buttons side by side; the last is one pixel wider.
            if (part == 0) {
                // At scale 1 a section 170 wide gives 1 + 168 / 3 = 57: the buttons start 0, 57
                // and 114 pixels from its left edge, and the last is 58 wide. A part of 0 marks
                // the first of the three.
                part = int(std::nearbyint(Common().ScreenScale)) + (width - Px(2)) / 3;
                sf2Left = left;
            }
            r = QRect(sf2Left + index * part, 0, part + (index == 2 ? Px(1) : 0), height);
            ++index;
        }
        if (b->geometry() != r) b->setGeometry(r);
    }
    PlaceTrackButtons();
}

void TrackList::Clear() {
    model_.Clear();
    Tag = 0;
    PlaceTrackButtons();
}

void TrackList::Rebuild() {
    // Read before the model reset, which clears the current index.
    const int remembered = currentIndex().row();
    setEnabled(false);
    model_.Rebuild();
    const SongGlobals& song = Song();
    for (int t = 1; t <= song.NumTracks; ++t)
        if (Track(t).MidiChnl >= 0 || Track(t).AudioData) CreateTrackButtons(t);
    setEnabled(true);
    const int rows = model_.rowCount();
    if (rows > 0) {
        // A remembered row that no longer exists, say index 7 when 5 rows are left, falls back to
        // the first. Setting the index fires currentRowChanged, so the track is also selected
        // through SelectCell.
        const int row = remembered >= 0 && remembered < rows ? remembered : 0;
        selectionModel()->setCurrentIndex(model_.index(row, colName),
                                          QItemSelectionModel::NoUpdate);
    }
    PlaceTrackButtons();
    viewport()->update();
    emit rebuilt();
}

void TrackList::Refresh() {
    viewport()->update();
    PlaceTrackButtons();
}

void TrackList::RefreshTrack(int track) {
    if (track < 1 || track > Song().NumTracks) return;
    const int row = Track(track).GridRow - 1;
    if (row < 0 || row >= model_.rowCount()) return;
    const QRect first = visualRect(model_.index(row, 0));
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

void TrackList::RefreshActivity() {
    const bool playing = Look.ShowActivity();
    model_.ShowPlayingNotes = playing;
    const QRect name = visualRect(model_.index(0, colName));
    const QRect notes = visualRect(model_.index(0, colNotes));
    // Just left and width come from row 0; the strips span the full height, so the rows in view
    // are repainted even when row 0 is scrolled out.
    viewport()->update(QRect(name.left(), 0, name.width(), viewport()->height()));
    viewport()->update(QRect(notes.left(), 0, notes.width(), viewport()->height()));
}

int TrackList::CurrentGridRow() const {
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

void TrackList::SetCurrentGridRow(int row) {
    if (row < 1 || row > model_.rowCount()) return;
    const QModelIndex index = model_.index(row - 1, colName);
    // Setting the row that is already current fires no signal, so the selection is done directly;
    // otherwise CurrentRowChanged does it, with the modifier keys held at that moment.
    if (currentIndex().row() == row - 1)
        SelectCell(row, Qt::NoModifier);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void TrackList::CurrentRowChanged(int row) {
    // During a mouse press mousePressEvent selects the row itself; without this test the same
    // press could be handled twice. A row of -1 means there is no current row.
    if (mouseSelecting_ || row < 0) return;
    SelectCell(row + 1, QApplication::keyboardModifiers());
}

// Without modifiers the given row replaces the selection; shift adds the rows from the anchor,
// ctrl adds the one row. Nothing happens while Look reports loading or terminating, or on a row
// without a track.
void TrackList::SelectCell(int gridRow, Qt::KeyboardModifiers modifiers) {
    const SongGlobals& song = Song();
    if (Look.FileLoading() || Look.Terminating() || song.NumTracks == 0) return;
    const int track = model_.TrackOfRow(gridRow - 1);
    if (track == 0) return;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (!shift && !ctrl)
        for (int t = 1; t <= song.NumTracks; ++t)
            Track(t).Selected = false;
    if (shift) {
        // From the selection top to the clicked row, in either direction.
        const int top = Tag >= 1 && Tag <= song.NumTracks ? Track(Tag).GridRow : gridRow;
        // The clicked row is left out of the range because it is set below anyway. Anchor 3 and
        // click 6 give rows 3 to 5; anchor 5 and click 2 give rows 3 to 5 as well.
        const int from = top < gridRow ? top : gridRow + 1;
        const int to = top < gridRow ? gridRow - 1 : top;
        for (int t = 1; t <= song.NumTracks; ++t)
            if (Track(t).GridRow >= from && Track(t).GridRow <= to) Track(t).Selected = true;
    }
    Track(track).Selected = true;
    viewport()->update();
    // The anchor moves to the clicked track whatever the modifiers, so consecutive shift clicks
    // chain from one to the next. It is set before the signal, so receivers see the finished
    // state.
    Tag = track;
    emit trackSelected(track, modifiers);
}

QString TrackList::CellText(int gridRow, int column) const {
    return model_.Text(gridRow - 1, column);
}

void TrackList::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    mouseSelecting_ = row >= 0;
    QTableView::mousePressEvent(event);
    mouseSelecting_ = false;
    // Selecting follows the base handler, with the modifiers of this event. Other buttons leave
    // the Selected flags alone.
    if (row >= 0 && event->button() == Qt::LeftButton) SelectCell(row + 1, event->modifiers());
}

// Replaces the table's own painting and does not call it. The order is cells, grid lines, then the
// remaining background; together they must cover the dirty area, since the viewport is marked
// opaque and nothing is erased beforehand.
void TrackList::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect dirty = event->rect();
    const QBrush base = viewport()->palette().brush(viewport()->backgroundRole());
    const QHeaderView* columns = horizontalHeader();
    const int rows = model_.rowCount();
    const int firstRow = rows > 0 ? rowAt(dirty.top()) : -1;
    const int firstVisual = columns->visualIndexAt(dirty.left());
    // Nothing but background: no rows, or the dirty area lies below the last row or right of
    // the last column.
    if (firstRow < 0 || firstVisual < 0) {
        p.fillRect(dirty, base);
        return;
    }
    // Below the last row rowAt gives -1, so painting ends at the last model row; the columns are
    // handled the same way next.
    const int lastRow = rowAt(dirty.bottom()) < 0 ? rows - 1 : rowAt(dirty.bottom());
    int lastVisual = columns->visualIndexAt(dirty.right());
    if (lastVisual < 0) lastVisual = columns->count() - 1;

    const QFont font = this->font();
    p.setFont(font);
    int right = dirty.left() - 1, bottom = dirty.top() - 1; // the last grid lines painted
    for (int row = firstRow; row <= lastRow; ++row) {
        // One pixel is left for the grid line: a row 22 high at y 0 has cells 21 high and its line
        // at 21, which is also bottom.
        const int y = rowViewportPosition(row), height = rowHeight(row) - 1;
        bottom = y + height;
        for (int visual = firstVisual; visual <= lastVisual; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (isColumnHidden(column)) continue;
            const QRect cell(columnViewportPosition(column), y, columnWidth(column) - 1, height);
            delegate_.PaintCell(p, cell, row, column, font, base);
        }
    }
    // Grid lines on each cell's right and bottom edge.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor line =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // One-pixel rectangles: the raster engine fills them much faster than it draws lines.
    for (int visual = firstVisual; visual <= lastVisual; ++visual) {
        const int column = columns->logicalIndex(visual);
        if (isColumnHidden(column)) continue;
        right = columnViewportPosition(column) + columnWidth(column) - 1;
        p.fillRect(
            QRect(QPoint(right, dirty.top()), QPoint(right, std::min(bottom, dirty.bottom()))),
            line);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = rowViewportPosition(row) + rowHeight(row) - 1;
        p.fillRect(QRect(QPoint(dirty.left(), y), QPoint(std::min(right, dirty.right()), y)), line);
    }
    // The background right of the last column and below the last row.
    const QRect cells(dirty.topLeft(), QPoint(right, bottom));
    for (const QRect& r : QRegion(dirty).subtracted(cells))
        p.fillRect(r, base);
}

void TrackList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Spread once the layout has settled, as a posted message would.
    if (spreadPending_) return;
    spreadPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a resize caused by the spread can post another one.
        spreadPending_ = false;
        SpreadColumns();
    });
}

void TrackList::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0) PlaceHeaderButtons();
    PlaceTrackButtons();
}

void TrackList::updateGeometries() {
    QTableView::updateGeometries();
    PlaceTrackButtons();
}

void TrackList::SpreadColumns() {
    std::vector<GridColumn> columns;
    for (int c = 0; c < kTrackColumns; ++c)
        columns.push_back({weights_[size_t(c)], kColumns[c].Proportional, columnWidth(c)});
    const std::vector<int> widths =
        SpreadColumnWidths(columns, viewport()->width(), 0, colSoundFile);
    for (int c = 0; c < kTrackColumns; ++c)
        if (widths[size_t(c)] != columnWidth(c)) setColumnWidth(c, std::max(widths[size_t(c)], 1));
}

// Can be called again for a track: mute and solo are made once and keep their captions, while the
// program button follows numProgs. New buttons start hidden, and PlaceTrackButtons shows them once
// it knows their cell.
void TrackList::CreateTrackButtons(int track) {
    if (track < 1 || track > 255) return;
    TrackInfoRec& ti = Track(track);
    TrackRowButtons& b = rowButtons_[size_t(track)];
    const int size = Px(17);
    auto rowButton = [this, size, track](const char* text, const QString& hint) {
        auto* button = new CachedToolButton(viewport());
        button->setText(text);
        button->setToolTip(hint);
        button->setProperty("track", track);
        button->setGeometry(0, track * Px(18) + Px(5), size, size);
        button->hide();
        return button;
    };
    if (!b.btnMute) {
        b.btnMute = rowButton("M", QString::asprintf("Mute/Play track %d", track));
        b.btnMute->setObjectName("btnMute");
    }
    if (!b.btnSolo) {
        const bool layer = IsLayerTrack(track);
        b.btnSolo = rowButton(layer ? "L" : "S",
                              layer ? QString::asprintf("Play track %d LAYER solo", ti.ParentTrack)
                                    : QString::asprintf("Play track %d solo", track));
        b.btnSolo->setObjectName("btnSolo");
    }
    // A choice needs at least two programs, so the button comes and goes with the count. Deleting
    // a null pointer does nothing, and the pointer is reset so that a later call can create the
    // button anew.
    if (ti.numProgs >= 2) {
        if (!b.btnMidiProgs) {
            b.btnMidiProgs = new CachedToolButton(viewport());
            b.btnMidiProgs->setObjectName("btnMidiProgs");
            b.btnMidiProgs->setArrowType(Qt::DownArrow);
            b.btnMidiProgs->setAutoRaise(true);
            b.btnMidiProgs->setGeometry(Px(405), Px(33), Px(16), Px(17));
            b.btnMidiProgs->hide();
        }
        b.btnMidiProgs->setToolTip(
            QString::asprintf("Select MIDI Program change (%d)", int(ti.numProgs)));
        b.btnMidiProgs->raise();
    } else {
        delete b.btnMidiProgs;
        b.btnMidiProgs = nullptr;
    }
}

void TrackList::ReleaseTrackButtons() {
    for (TrackRowButtons& b : rowButtons_) {
        delete b.btnMute;
        delete b.btnSolo;
        delete b.btnMidiProgs;
        b = {};
    }
}

const TrackRowButtons& TrackList::RowButtons(int track) const {
    // An out-of-range track gets this shared empty entry, so callers have a valid reference but
    // must expect null buttons in it.
    static const TrackRowButtons none;
    return track >= 1 && track <= 255 ? rowButtons_[size_t(track)] : none;
}

void TrackList::PlaceTrackButtons() {
    const SongGlobals& song = Song();
    // placing_ stops re-entry: visualRect can run a pending layout, which reaches updateGeometries
    // and so this method again. A model with fewer rows than tracks does not match the song, so no
    // positions are taken from it.
    if (Look.FileLoading() || song.NumTracks == 0 || model_.rowCount() < song.NumTracks || placing_)
        return;
    placing_ = true;
    const QRect view = viewport()->rect();
    // A cell's rectangle, empty when its row is out of view.
    auto cellRect = [this, &view](int gridRow, int column) {
        if (gridRow < 1) return QRect();
        const QRect r = visualRect(model_.index(gridRow - 1, column));
        return r.intersects(view) ? r : QRect();
    };
    for (int t = 1; t <= song.NumTracks; ++t) {
        const TrackInfoRec& ti = Track(t);
        TrackRowButtons& b = rowButtons_[size_t(t)];
        if (b.btnMidiProgs && (ti.MidiChnl >= 0 || ti.AudioData)) {
            const QRect r = cellRect(ti.GridRow, colProgButton);
            if (!r.isEmpty()) {
                b.btnMidiProgs->move(r.left() + Px(1), r.top() + Px(1));
                b.btnMidiProgs->show();
            } else {
                b.btnMidiProgs->hide();
            }
        }
        const QRect r = cellRect(ti.GridRow, colPlay);
        if (!r.isEmpty() && b.btnMute) {
            b.btnMute->move(r.left() + Px(2), r.top() + Px(2));
            b.btnMute->setVisible(ti.NumNotes > 0);
            if (b.btnSolo) {
                // At scale 1 mute starts at 2 and is 17 wide, so solo starts at 20, leaving one
                // pixel between them.
                b.btnSolo->move(r.left() + b.btnMute->width() + Px(3), r.top() + Px(2));
                b.btnSolo->setVisible(ti.NumNotes > 0);
            }
        } else {
            if (b.btnMute) b.btnMute->hide();
            if (b.btnSolo) b.btnSolo->hide();
        }
    }
    placing_ = false;
}

} // namespace tv
