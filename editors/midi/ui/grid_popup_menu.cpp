/*
 * Fills a menu with one widget action that holds a grid of push buttons, and turns a click on one
 * into a tag. The button group maps tags to buttons; its click handler stores the tag, signals it
 * and closes the menu, which ends the wait in the blocking call that then returns the stored tag.
 */
#include "editors/midi/ui/grid_popup_menu.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QWidgetAction>

#include <map>

namespace tv {

GridPopupMenu::GridPopupMenu(QWidget* parent, const QString& name)
    : QMenu(parent), items_(new QButtonGroup(this)) {
    setObjectName(name);
    connect(items_, &QButtonGroup::idClicked, this, [this](int tag) {
        // Stored before the close, since closing ends exec() and Choose then reads it.
        last_ = tag;
        emit chosen(tag);
        close();
    });
}

void GridPopupMenu::SetItems(const std::vector<Entry>& entries, bool checkable) {
    clear();
    for (QAbstractButton* b : items_->buttons())
        items_->removeButton(b);
    delete grid_;
    grid_ = new QWidget(this);
    // Five columns of long captions: a small font keeps the grid within the screen.
    QFont font = grid_->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    grid_->setFont(font);
    grid_->setStyleSheet("QPushButton { text-align: left; padding: 1px 3px; border: none; }"
                         "QPushButton:checked, QPushButton:hover { background: palette(highlight);"
                         " color: palette(highlighted-text); }");
    auto* layout = new QGridLayout(grid_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    items_->setExclusive(checkable);
    // The next free row of each column: entries for columns 0, 0, 1 land in cells (0,0), (1,0) and
    // (0,1).
    std::map<int, int> rows;
    for (const Entry& e : entries) {
        auto* item = new QPushButton(grid_);
        // A caption shows no mnemonic: "&" stays a plain character.
        item->setText(QString(e.Caption).replace("&", "&&"));
        item->setCheckable(checkable);
        item->setFlat(true);
        item->setFocusPolicy(Qt::NoFocus);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setProperty("tag", e.Tag);
        // The tag doubles as the group's id. A tag of -1 would not survive, as the group then
        // assigns an id of its own.
        items_->addButton(item, e.Tag);
        layout->addWidget(item, rows[e.Column]++, e.Column);
    }
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(grid_);
    addAction(action);
}

void GridPopupMenu::Check(int tag) {
    // An unknown tag gives null and changes nothing.
    if (QAbstractButton* item = Item(tag)) item->setChecked(true);
}

QAbstractButton* GridPopupMenu::Item(int tag) const {
    return items_->button(tag);
}

std::optional<int> GridPopupMenu::Choose(QPoint at) {
    // Without the reset, closing the menu without a choice would return the tag of an earlier one.
    last_.reset();
    exec(at);
    return last_;
}

} // namespace tv
