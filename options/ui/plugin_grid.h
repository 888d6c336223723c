// A plug-in grid of the options' plug-in pages: one row per listed record with its name, UID,
// version, CPU, internal name, vendor and path; rows and ranges are selected, columns resized.
// The rows the user highlights are the records marked Selected.
#pragma once
#include "vst/registry/vst_record.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace tv {

// The text of one cell of a record's row.
QString PluginCellText(const TVstRecord& record, int column);

class PluginGridModel : public QAbstractTableModel {
public:
    explicit PluginGridModel(const TVstRecordList& records, QObject* parent = nullptr)
        : QAbstractTableModel(parent), records_(records) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The list changed under the model.
    void Reload();

private:
    const TVstRecordList& records_;
};

class PluginGrid : public QTableView {
    Q_OBJECT
public:
    // name: the grid's object name; hint: what a double click does.
    PluginGrid(TVstRecordList& records, const char* name, const QString& hint,
               QWidget* parent = nullptr);

    // The list changed: rows follow it, and the highlight follows the records' marks.
    void Reload();
    // Makes record index the only marked one and the current row.
    void SelectRecord(int index);
    // Marks and highlights every record.
    void SelectAllRecords();
    // The record of the current row, -1 when none.
    int CurrentRecord() const;

signals:
    // The user changed the highlighted rows (the records' marks follow already).
    void marksChanged();

private:
    void TakeMarks();

    TVstRecordList& records_;
    PluginGridModel* model_;
    bool showingMarks_ = false;
};

} // namespace tv
