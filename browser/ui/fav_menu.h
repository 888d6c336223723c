// The favourites popup menu of a file dialog, built from its favourite folders: "Add current
// folder to favorites list", a separator, the descendant's own items, one radio item per folder,
// then a separator and "Remove / sort folders in the favorites list".
#pragma once
#include "browser/favourite_folders.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tv::browser {

class TFavMenu : public QObject {
    Q_OBJECT
public:
    // onClickFolder gets the clicked favourite's row; onAddCurrent adds the dialog's folder.
    // folderHistory empty: a menu without favourites.
    TFavMenu(QMenu* favsMenu, std::string iniFileName, std::string folderHistory,
             std::function<void(int row)> onClickFolder, std::function<void()> onAddCurrent);

    FavouriteFolders& Folders() { return folders_; }
    QMenu* FavsMenu() const { return menu_; }
    QAction* AddCurrentItem() const { return addCurrent_; }
    // The folder items, in menu order.
    const std::vector<QAction*>& FolderItems() const { return items_; }
    QAction* RemoveItem() const { return removeItem_; }

    // Rebuilds the folder items (and the remove item when there are folders).
    void CreateFavMenu();
    // Adds the folder as the last favourite (when new) and checks it.
    void AddFolder(const std::string& folder);
    // The folder was clicked and is gone: its item goes.
    void ForgetFolder(int row);
    // The menu opens on folder: its favourite is checked and "Add current folder" disabled.
    void ShowingFor(const std::string& folder);
    // Checks the favourite of folder, if any (the dialog is shown).
    void CheckFolder(const std::string& folder);
    // The favourites button: checks and clicks the next favourite.
    void Cycle();
    // "Remove / sort folders in the favorites list": the manager dialog, modal over parent.
    void RemoveFolder(QWidget* parent);
    // A descendant's own item, placed before the folders; clicking it runs onClick.
    QAction* AddOwnItem(const QString& caption, std::function<void()> onClick);

private:
    void ApplyCheck();
    void Drop(QAction* item);

    QMenu* menu_;
    FavouriteFolders folders_;
    std::function<void(int)> onClickFolder_;
    QAction* addCurrent_ = nullptr;
    QAction* topSeparator_ = nullptr;
    std::vector<QAction*> own_;
    std::vector<QAction*> items_;
    QAction* removeSeparator_ = nullptr;
    QAction* removeItem_ = nullptr;
};

} // namespace tv::browser
