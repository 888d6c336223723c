/*
 * Keeps a popup menu in step with a FavouriteFolders list, which decides the rows and the checked
 * one. After a change to the list CreateFavMenu rebuilds the folder items; a mere change of folder
 * needs only ApplyCheck. The owner's callback does the navigation, and the row it receives indexes
 * both the folder list and items_, so the two must keep the same order.
 */
#include "browser/ui/fav_menu.h"

#include "browser/ui/fav_folders_dialog.h"

#include <QAction>
#include <QMenu>

namespace tv::browser {

TFavMenu::TFavMenu(QMenu* favsMenu, std::string iniFileName, std::string folderHistory,
                   std::function<void(int row)> onClickFolder, std::function<void()> onAddCurrent)
    : menu_(favsMenu), folders_(std::move(iniFileName), std::move(folderHistory)),
      onClickFolder_(std::move(onClickFolder)) {
    // Without a section there is no add item, addCurrent_ stays null and ShowingFor has to test
    // it.
    if (!folders_.Section().empty()) {
        addCurrent_ = menu_->addAction("Add current folder to favorites list");
        connect(addCurrent_, &QAction::triggered, this, std::move(onAddCurrent));
        topSeparator_ = menu_->addSeparator();
    }
    CreateFavMenu();
}

void TFavMenu::CreateFavMenu() {
    // Later deletion: the item whose click rebuilt the menu is still sending.
    for (QAction* item : items_)
        Drop(item);
    items_.clear();
    Drop(removeSeparator_);
    Drop(removeItem_);
    // Cleared so that the next rebuild and AddOwnItem never use an action already due for
    // deletion.
    removeSeparator_ = removeItem_ = nullptr;
    const std::vector<std::string>& folders = folders_.Folders();
    for (size_t row = 0; row < folders.size(); ++row) {
        auto* item =
            new QAction(QString::fromStdString(FavouriteFolders::Caption(folders[row])), menu_);
        item->setCheckable(true);
        item->setToolTip(QString::fromStdString(folders[row]));
        item->setStatusTip(item->toolTip());
        menu_->addAction(item);
        connect(item, &QAction::triggered, this, [this, row] {
            onClickFolder_(static_cast<int>(row));
            // The click has toggled the item's own check mark, even off if it was the current
            // favourite, so the marks are set again from the list.
            ApplyCheck();
        });
        items_.push_back(item);
    }
    if (!items_.empty()) {
        removeSeparator_ = menu_->addSeparator();
        removeItem_ = menu_->addAction("Remove / sort folders in the favorites list");
        connect(removeItem_, &QAction::triggered, this,
                [this] { RemoveFolder(menu_->parentWidget()); });
    }
    ApplyCheck();
}

void TFavMenu::AddFolder(const std::string& folder) {
    if (folders_.AddFolder(folder)) CreateFavMenu();
}

void TFavMenu::ForgetFolder(int row) {
    folders_.Forget(row);
    CreateFavMenu();
}

void TFavMenu::ShowingFor(const std::string& folder) {
    const int row = folders_.CheckFolder(folder);
    ApplyCheck();
    // A negative row means the folder is not a favourite yet, so it can be added.
    if (addCurrent_) addCurrent_->setEnabled(row < 0);
}

void TFavMenu::CheckFolder(const std::string& folder) {
    folders_.CheckFolder(folder);
    ApplyCheck();
}

void TFavMenu::Cycle() {
    const int row = folders_.NextRow();
    if (row < 0) return;
    onClickFolder_(row);
    ApplyCheck();
}

void TFavMenu::RemoveFolder(QWidget* parent) {
    TfFavFolders dialog(parent);
    // Ix counts from kFirstFolder, while the dialog wants a row counted from 0.
    dialog.Fill(folders_.Folders(), folders_.Ix() - FavouriteFolders::kFirstFolder);
    if (dialog.exec() != 1) return;
    folders_.Replace(dialog.Folders());
    CreateFavMenu();
}

QAction* TFavMenu::AddOwnItem(const QString& caption, std::function<void()> onClick) {
    auto* item = new QAction(caption, menu_);
    connect(item, &QAction::triggered, this, std::move(onClick));
    // Without folders removeSeparator_ is null too, and inserting before null appends. Folder
    // items built later are added at the end, so own items stay ahead of them.
    QAction* before = items_.empty() ? removeSeparator_ : items_.front();
    menu_->insertAction(before, item);
    own_.push_back(item);
    return item;
}

// Takes the item off the menu at once but deletes it only when control is back in the event loop.
// Null is accepted, as on the first build.
void TFavMenu::Drop(QAction* item) {
    if (!item) return;
    menu_->removeAction(item);
    item->deleteLater();
}

void TFavMenu::ApplyCheck() {
    // A row that matches no item, such as -1, clears all the marks.
    const int checked = folders_.CheckedRow();
    for (size_t row = 0; row < items_.size(); ++row)
        items_[row]->setChecked(static_cast<int>(row) == checked);
}

} // namespace tv::browser
