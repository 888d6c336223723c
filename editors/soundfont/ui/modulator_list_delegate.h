// Paints a line of the modulator list: the primary curve's picture, the modulator's text, its
// secondary source and, when one is set, the secondary curve's picture.
#pragma once
#include <QStyledItemDelegate>

namespace tv {

// Item roles of the modulator list.
enum ModulatorListRole {
    ModCurve1Role = Qt::UserRole + 1,
    ModCurve2Role,
    ModSecondaryTextRole,
    ModHasSecondaryRole,
};

class ModulatorListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tv
