// A popup whose items stand in columns (a menu has no column break): tool buttons in a grid
// inside one widget action, each with its caption and tag. Used for the controller lane's kind
// menu and the program popup.
#pragma once
#include <QMenu>

#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace tv {

class GridPopupMenu : public QMenu {
    Q_OBJECT
public:
    struct Entry {
        QString Caption;
        int Tag = 0;
        int Column = 0;
    };
    GridPopupMenu(QWidget* parent, const QString& name);

    // Replaces the items; checkable items keep one ticked.
    void SetItems(const std::vector<Entry>& entries, bool checkable);
    void Check(int tag);
    QAbstractButton* Item(int tag) const;
    // Opens at the global point and waits: the chosen tag, none when closed without a choice.
    std::optional<int> Choose(QPoint at);

signals:
    void chosen(int tag);

private:
    QWidget* grid_ = nullptr;
    QButtonGroup* items_;
    std::optional<int> last_;
};

} // namespace tv
