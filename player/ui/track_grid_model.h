// The track grid's rows: grid row n (n >= 1) is model row n - 1 and shows the track whose
// GridRow is n. The texts come from track_texts.h; the note count is formatted here.
#pragma once
#include "player/track_texts.h"

#include <QAbstractTableModel>

#include <vector>

namespace tv {

// "%.0n": a whole number with digit groups, also where the locale leaves them out.
QString ThousandsText(int value);

class TrackGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TrackGridModel(QObject* parent = nullptr);

    // Hands out the rows anew from the track table.
    void Rebuild();
    void Clear();

    // The track shown on a model row (0: none), and the bold flag of its texts.
    int TrackOfRow(int row) const;
    bool Bold(int row) const;
    // The text of a cell; while playing the note column shows the notes sounding.
    QString Text(int row, int column) const;

    TrackTextSources Sources;
    bool ShowPlayingNotes = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        int Track = 0;
        bool Bold = false;
    };
    std::vector<Row> rows_;
};

} // namespace tv
