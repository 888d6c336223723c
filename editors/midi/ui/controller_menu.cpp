/*
 * Offers 128 controllers as one exclusive set of checkable buttons, with the controller number as
 * the button's id in the group. Checking, reading the checked one and reporting a click all go by
 * that id. Tag is read at the moment of the click, so it has to be set before the user chooses.
 */
#include "editors/midi/ui/controller_menu.h"

#include "core/names.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>
#include <QWidgetAction>

namespace tv {
namespace {

constexpr int kPerColumn = 32;

} // namespace

ControllerMenu::ControllerMenu(QWidget* parent) : QMenu(parent), items_(new QButtonGroup(this)) {
    setObjectName("pmControllers");
    // A menu has no column break: the items sit in a grid inside one widget action.
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    items_->setExclusive(true);
    for (int number = 0; number < 128; ++number) {
        auto* item = new QToolButton(grid);
        // A caption shows no mnemonic: "&" stays a plain character.
        item->setText(QString(ControllerNames[size_t(number)]).replace("&", "&&"));
        item->setCheckable(true);
        item->setAutoRaise(true);
        item->setToolButtonStyle(Qt::ToolButtonTextOnly);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setProperty("tag", number);
        items_->addButton(item, number);
        // Columns fill from top to bottom: controller 70 lands in row 6 (70 % 32) of column 2 (70
        // / 32).
        layout->addWidget(item, number % kPerColumn, number / kPerColumn);
    }
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(grid);
    addAction(action);
    // idClicked comes from clicks and not from setChecked, which keeps Check silent. The menu is
    // closed by hand because a button inside a widget action does not close it.
    connect(items_, &QButtonGroup::idClicked, this, [this](int number) {
        emit chosen(Tag, number, QString(ControllerNames[size_t(number)]));
        close();
    });
}

void ControllerMenu::Check(int controller) {
    if (QAbstractButton* item = Item(controller)) item->setChecked(true);
}

int ControllerMenu::Checked() const {
    return items_->checkedId();
}

QAbstractButton* ControllerMenu::Item(int controller) const {
    return items_->button(controller);
}

} // namespace tv
