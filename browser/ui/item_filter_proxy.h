// The file list's model between the file system and the views: items of the shown folder for
// which a descendant's filter says no are left out.
#pragma once
#include <QFileInfo>
#include <QSortFilterProxyModel>

#include <functional>

class QFileSystemModel;

namespace tv::browser {

class ItemFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ItemFilterProxy(QFileSystemModel* source, QObject* parent = nullptr);
    // The filter; an empty one lists every item.
    void SetItemFilter(std::function<bool(const QFileInfo&)> filter);
    // The folder whose items the filter judges (the folders above it always pass).
    void SetShownFolder(const QString& folder);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QFileSystemModel* source_;
    std::function<bool(const QFileInfo&)> filter_;
    QString shown_;
};

} // namespace tv::browser
