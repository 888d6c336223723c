// The track list of the "4 Plug && Play" page: one row per track with the texts of
// track_texts.h. Rows follow GridRow (grid row n is table row n - 1); the list's tag is the
// track last focused through it.
#pragma once
#include <QTableWidget>

namespace tv {

class TrackList : public QTableWidget {
    Q_OBJECT
public:
    explicit TrackList(QWidget* parent = nullptr);

    // Rebuilds the rows from the track table (CreateTracksInfoGrid's row work).
    void Rebuild();
    // Empties the list (before a song loads).
    void Clear();
    // Refreshes the texts of all rows, or of one track's row.
    void Refresh();
    void RefreshTrack(int track);
    // The grid row of the current row (0 when there is none) and its selection.
    int CurrentGridRow() const;
    void SetCurrentGridRow(int row);
    // The text shown in a track's cell (tests read the list through it).
    QString CellText(int gridRow, int column) const;

    int Tag = 0; // the last focused track

signals:
    // The rows were handed out anew (the level meters rebuild their channels with them).
    void rebuilt();
};

} // namespace tv
