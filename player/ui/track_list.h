// The track grid of the "&4 Plug && Play" page (TrackInfoGrid): one row per track, painted
// from the track table, with header buttons over its header strip and mute, solo and program
// buttons over each row. Grid row n (1-based, row 0 is the header) is view row n - 1; the
// grid's tag is the track last selected through it.
#pragma once
#include "player/track_colors.h"
#include "player/ui/track_grid_delegate.h"
#include "player/ui/track_grid_model.h"

#include <QTableView>

#include <array>

class QToolButton;

namespace tv {

// The row buttons of one track; null when absent.
struct TrackRowButtons {
    QToolButton* btnMute = nullptr;
    QToolButton* btnSolo = nullptr;
    QToolButton* btnMidiProgs = nullptr;
};

class TrackList : public QTableView {
    Q_OBJECT
public:
    explicit TrackList(QWidget* parent = nullptr);
    ~TrackList() override;

    // Rebuilds the rows and the row buttons from the track table (CreateTracksInfoGrid's row
    // work); the current row stays when it still exists.
    void Rebuild();
    // Empties the grid (before a song loads).
    void Clear();
    // Repaints all rows, or one track's row.
    void Refresh();
    void RefreshTrack(int track);
    // Repaints the activity and note-count cells of every track.
    void RefreshActivity();
    int rowCount() const { return model_.rowCount(); }
    // The grid row of the current row (0 when there is none) and its selection.
    int CurrentGridRow() const;
    void SetCurrentGridRow(int row);
    // The select-cell handler for a grid row: the track selection by the held keys.
    void SelectCell(int gridRow, Qt::KeyboardModifiers modifiers);
    // The text shown in a track's cell (tests read the grid through it).
    QString CellText(int gridRow, int column) const;

    // Row buttons: created for a track that lacks them, freed with all tracks, and laid onto
    // their cells (hidden out of view).
    void CreateTrackButtons(int track);
    void ReleaseTrackButtons();
    void PlaceTrackButtons();
    const TrackRowButtons& RowButtons(int track) const;
    // The header button of a column (column 11 has three: sound file, VST instrument, MIDI out).
    QToolButton* HeaderButton(const char* name) const;

    // The proportional columns share the client width by weight.
    void SpreadColumns();

    int Tag = 0; // the last selected track
    TrackGridModel& Model() { return model_; }
    TrackGridLook Look;
    TrackColors Colors;

signals:
    // The rows were handed out anew (the level meters rebuild their channels with them).
    void rebuilt();
    // A track was selected through the grid, after the selection flags were set.
    void trackSelected(int track, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Paints the cells in view in one pass (the view's own pass costs more per cell than the
    // cell itself) and the grid lines over them.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A new view height at the bottom of the list moves the rows without a scroll.
    void updateGeometries() override;

private:
    void BuildHeaderButtons();
    void PlaceHeaderButtons();
    void CurrentRowChanged(int row);

    TrackGridModel model_;
    TrackGridDelegate delegate_;
    std::array<int, kTrackColumns> weights_{};
    std::array<TrackRowButtons, 256> rowButtons_{};
    std::vector<QToolButton*> headerButtons_;
    bool placing_ = false;        // PlaceTrackButtons runs
    bool mouseSelecting_ = false; // a click selects; the current-row change does not again
    bool spreadPending_ = false;
};

} // namespace tv
