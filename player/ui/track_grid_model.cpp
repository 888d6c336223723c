/*
 * Maps grid rows to tracks and hands the view and the delegate their texts. Rebuild calls
 * AssignGridRows, then records the track and bold flag of the rows; until it runs again rows_ is a
 * snapshot, while the note counts are read live from the song. Text passes through TrackOfRow
 * first, so an empty or outdated row yields empty text.
 */
#include "player/ui/track_grid_model.h"

#include "core/song.h"

#include <QLocale>

namespace tv {

QString ThousandsText(int value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

TrackGridModel::TrackGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TrackGridModel::Rebuild() {
    beginResetModel();
    const int used = AssignGridRows();
    const SongGlobals& song = Song();
    rows_.assign(size_t(used), Row{});
    for (int t = 1; t <= song.NumTracks; ++t) {
        const int row = song.TrackInfo[size_t(t)].GridRow;
        // Tracks outside 1 to used are left off; a row no track claims keeps track 0 and paints as
        // background.
        if (row >= 1 && row <= used) rows_[size_t(row - 1)] = Row{t, HasLayerTracks(t)};
    }
    endResetModel();
}

void TrackGridModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int TrackGridModel::TrackOfRow(int row) const {
    if (row < 0 || row >= int(rows_.size())) return 0;
    const int track = rows_[size_t(row)].Track;
    // The track count may have dropped since the last Rebuild; such a row then reads as empty.
    return track <= Song().NumTracks ? track : 0;
}

bool TrackGridModel::Bold(int row) const {
    return row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].Bold;
}

QString TrackGridModel::Text(int row, int column) const {
    const int track = TrackOfRow(row);
    if (track == 0) return {};
    if (column == colNotes) {
        const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
        return ThousandsText(ShowPlayingNotes ? ti.MaxNotesPlaying0 : ti.NumNotes);
    }
    return QString::fromStdString(TrackCellText(track, column, Sources));
}

int TrackGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: items have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TrackGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kTrackColumns;
}

QVariant TrackGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Text(index.row(), index.column());
}

QVariant TrackGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header buttons carry the captions; the header itself is a plain strip.
    (void)section, (void)orientation, (void)role;
    return {};
}

} // namespace tv
