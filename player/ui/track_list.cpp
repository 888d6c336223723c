#include "player/ui/track_list.h"

#include "core/song.h"
#include "player/track_texts.h"

#include <QHeaderView>

namespace tv {
namespace {

constexpr int kShownColumns[] = {colTrack,   colName,      colChannel,
                                 colProgram, colSoundFile, colPreset};
constexpr int kBaseWidths[kTrackColumns] = {50, 38, 40, 160, 40,  40, 43, 190,
                                            18, 40, 40, 160, 200, 60, 40};

bool Shown(int column) {
    for (int c : kShownColumns)
        if (c == column) return true;
    return false;
}

} // namespace

TrackList::TrackList(QWidget* parent) : QTableWidget(0, kTrackColumns, parent) {
    setObjectName("TrackInfoGrid");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->hide();
    QStringList captions;
    for (int c = 0; c < kTrackColumns; ++c)
        captions << QString::fromStdString(TrackColumnCaption(c));
    setHorizontalHeaderLabels(captions);
    for (int c = 0; c < kTrackColumns; ++c) {
        setColumnWidth(c, kBaseWidths[c]);
        setColumnHidden(c, !Shown(c));
    }
    horizontalHeader()->setSectionResizeMode(colPreset, QHeaderView::Stretch);
}

void TrackList::Clear() {
    setRowCount(0);
    Tag = 0;
}

void TrackList::Rebuild() {
    const int remembered = currentRow();
    const int rows = AssignGridRows();
    setRowCount(rows);
    Refresh();
    if (rows > 0) setCurrentCell(remembered >= 0 && remembered < rows ? remembered : 0, colName);
    emit rebuilt();
}

void TrackList::Refresh() {
    for (int t = 1; t <= Song().NumTracks; ++t)
        RefreshTrack(t);
}

void TrackList::RefreshTrack(int track) {
    if (track < 1 || track > Song().NumTracks) return;
    const int row = Song().TrackInfo[static_cast<size_t>(track)].GridRow - 1;
    if (row < 0 || row >= rowCount()) return;
    for (int c : kShownColumns) {
        QTableWidgetItem* item = this->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            if (c == colChannel) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, c, item);
        }
        item->setText(QString::fromStdString(TrackCellText(track, c)));
    }
}

int TrackList::CurrentGridRow() const {
    return currentRow() + 1;
}

void TrackList::SetCurrentGridRow(int row) {
    if (row >= 1 && row <= rowCount()) setCurrentCell(row - 1, colName);
}

QString TrackList::CellText(int gridRow, int column) const {
    const QTableWidgetItem* cell = item(gridRow - 1, column);
    return cell ? cell->text() : QString();
}

} // namespace tv
