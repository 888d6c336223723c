/*
 * Leaves out rows of the shown folder that the stored filter refuses; the setters ask for
 * refiltering themselves, since the base model cannot see that their state changed.
 */
#include "browser/ui/item_filter_proxy.h"

#include <QFileSystemModel>

namespace tv::browser {

ItemFilterProxy::ItemFilterProxy(QFileSystemModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(source);
    setDynamicSortFilter(false);
}

void ItemFilterProxy::SetItemFilter(std::function<bool(const QFileInfo&)> filter) {
    filter_ = std::move(filter);
    invalidateFilter();
}

void ItemFilterProxy::SetShownFolder(const QString& folder) {
    shown_ = folder;
    if (filter_) invalidateFilter();
}

bool ItemFilterProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
    // Folders above the shown one must pass, or its own index would vanish from the proxy.
    if (!filter_ || parent != source_->index(shown_)) return true;
    return filter_(source_->fileInfo(source_->index(row, 0, parent)));
}

} // namespace tv::browser
