// The event list's table: cells made on demand from the list's rows, and the row drawing (the
// edited row and its note pair silver with red text, surplus events fuchsia, each cell's text
// inset and clipped at its column).
#pragma once
#include "editors/midi/event_rows.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>

namespace tv {

class MidiEditModel;

class EventTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EventTableModel(MidiEditModel& model, EventRows& rows, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows changed: the table takes their count.
    void Reload();
    // The text of one cell ("" for a row outside the rows or stale rows).
    std::string CellText(int row, int column) const;
    // The row drawn as edited (currItem), -1 for none.
    int EditedRow = -1;
    // Channels and programs count from 1.
    std::function<bool()> ChannelNumbers = [] { return false; };

signals:
    // A cell was asked of rows whose track changed under them: they must be rebuilt.
    void rowsStale();

private:
    MidiEditModel& model_;
    EventRows& rows_;
    mutable bool staleReported_ = false;
};

class EventRowDelegate : public QStyledItemDelegate {
public:
    EventRowDelegate(const EventTableModel& table, const MidiEditModel& model,
                     const EventRows& rows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const EventTableModel& table_;
    const MidiEditModel& model_;
    const EventRows& rows_;
};

} // namespace tv
