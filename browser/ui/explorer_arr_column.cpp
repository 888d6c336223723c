/*
 * Adds one column after those of a file system model, showing the text ArrColumnText gives for a
 * row's path. The extra column has no index in the source, so methods given one either answer
 * themselves or go by way of column 0 of the same row. Requests for the other columns pass through
 * to the identity proxy. Texts are looked up when first displayed and kept until the folder
 * changes.
 */
#include "browser/ui/explorer_arr_column.h"

#include "browser/explorer_rules.h"

#include <QFileSystemModel>

namespace tv::browser {

ArrColumnProxy::ArrColumnProxy(QFileSystemModel* files, QObject* parent)
    : QIdentityProxyModel(parent), files_(files) {
    setSourceModel(files);
}

// Counted from the source: four columns there make this index 4 and columnCount 5.
int ArrColumnProxy::ArrColumn() const {
    return files_->columnCount();
}

void ArrColumnProxy::SetFolder(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    texts_.clear();
}

// Only column 0 carries children, as is the custom in Qt's tree models.
int ArrColumnProxy::columnCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : ArrColumn() + 1;
}

int ArrColumnProxy::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : QIdentityProxyModel::rowCount(parent);
}

bool ArrColumnProxy::hasChildren(const QModelIndex& parent) const {
    return parent.column() > 0 ? false : QIdentityProxyModel::hasChildren(parent);
}

QModelIndex ArrColumnProxy::index(int row, int column, const QModelIndex& parent) const {
    if (column != ArrColumn()) return QIdentityProxyModel::index(row, column, parent);
    const QModelIndex first = QIdentityProxyModel::index(row, 0, parent);
    // The extra index borrows column 0's internal pointer, so parent and data can rebuild the
    // column 0 index from it.
    return first.isValid() ? createIndex(row, column, first.internalPointer()) : QModelIndex();
}

QModelIndex ArrColumnProxy::parent(const QModelIndex& child) const {
    if (child.column() != ArrColumn()) return QIdentityProxyModel::parent(child);
    return QIdentityProxyModel::parent(createIndex(child.row(), 0, child.internalPointer()));
}

// The base version goes through the source model, where the extra column does not exist.
QModelIndex ArrColumnProxy::sibling(int row, int column, const QModelIndex& index) const {
    return this->index(row, column, parent(index));
}

QModelIndex ArrColumnProxy::mapToSource(const QModelIndex& proxy) const {
    if (proxy.column() == ArrColumn()) return {};
    return QIdentityProxyModel::mapToSource(proxy);
}

QVariant ArrColumnProxy::data(const QModelIndex& index, int role) const {
    if (index.column() != ArrColumn()) return QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole) return {};
    const QModelIndex item = mapToSource(createIndex(index.row(), 0, index.internalPointer()));
    const QString path = files_->filePath(item);
    auto found = texts_.constFind(path);
    // An empty text is kept too and counts as found, so its path is not looked up again.
    if (found != texts_.constEnd()) return *found;
    ++lookups_;
    const QString text =
        QString::fromStdString(ArrColumnText(path.toStdString(), files_->isDir(item), FindArr));
    texts_.insert(path, text);
    return text;
}

QVariant ArrColumnProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == ArrColumn())
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Arrangement")) : QVariant();
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ArrColumnProxy::flags(const QModelIndex& index) const {
    if (index.column() == ArrColumn()) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

} // namespace tv::browser
