/*
 * Exercises the shared file dialog through a small descendant: filtering and selecting in the
 * list, searching below a folder, and the favourites menu. PlainDialog supplies a history name,
 * start folder, filter and extension; the tests then press, type or send signals and read back the
 * folder, the selection and the shown names.
 */
#include "browser/ui/fav_menu.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/open_save_dialog.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <filesystem>

namespace tv::browser {
namespace {

using test::FileDialogTest;

// A descendant as the other subsystems write them.
class PlainDialog : public TfOpenSaveDialog {
public:
    // The history name and start folder are in place before FormCreate runs; the filter and
    // default extension follow it.
    PlainDialog(const std::string& folder, const std::string& history) : TfOpenSaveDialog(false) {
        FolderHistory = history;
        DefPath = folder;
        FormCreate();
        SetListFilter("*.mid;*.kar");
        DefExt = ".mid";
    }
};

TEST_F(FileDialogTest, DescendantsFilterItemsAndSelectSeveral) {
    PlainDialog dialog(tree.Root() + "songs/", "");
    dialog.SelectFile(song);
    dialog.show();
    WaitForList(dialog);
    // The patterns admit .mid and .kar only, so the folder's text file and arrangement do not
    // appear.
    EXPECT_EQ(dialog.ListedFileNames(), (std::vector<std::string>{"lone.mid", "song.mid"}));
    // The function returns true for a file to keep. The list changes at once, and an empty
    // function lifts the filter again.
    dialog.SetItemFilter([](const QFileInfo& info) { return info.fileName() != "lone.mid"; });
    EXPECT_EQ(dialog.ListedFileNames(), std::vector<std::string>{"song.mid"});
    dialog.SetItemFilter({});

    dialog.SetMultiSelect(true);
    auto* list = dialog.findChild<QAbstractItemView*>("JamShellList1");
    ASSERT_NE(list, nullptr);
    dialog.SelectFile(song);
    QModelIndex loneIndex;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
        if (index.data().toString() == "lone.mid") loneIndex = index;
    }
    ASSERT_TRUE(loneIndex.isValid());
    // Select without Clear adds lone to the selection; ClearAndSelect would drop song.
    list->selectionModel()->setCurrentIndex(loneIndex, QItemSelectionModel::Select |
                                                           QItemSelectionModel::Rows);
    EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{lone, song}));
}

TEST_F(FileDialogTest, SearchFindsSongsBelowTheFolderAndGoesToThem) {
    PlainDialog dialog(tree.Root(), "");
    dialog.SelectFile(tree.Root() + "*");
    dialog.show();
    WaitForList(dialog);
    // Upper case finds inner.kar two levels down, so the search ignores case. Its results are full
    // paths, not bare names.
    dialog.btnSearchEdit->setText("INNER");
    dialog.SearchClick();
    ASSERT_TRUE(dialog.lbFiles->isVisible());
    ASSERT_EQ(dialog.lbFiles->count(), 1);
    EXPECT_EQ(dialog.lbFiles->item(0)->text().toStdString(), sub + "inner.kar");
    emit dialog.lbFiles->itemClicked(dialog.lbFiles->item(0));
    WaitForList(dialog);
    EXPECT_EQ(dialog.CurrentFolder(), sub);
    EXPECT_EQ(dialog.SelectedPath(), sub + "inner.kar");
    EXPECT_EQ(dialog.cbFileName->currentText(), "inner.kar");

    dialog.btnSearchEdit->setText("nothing like it");
    dialog.SearchClick();
    EXPECT_FALSE(dialog.lbFiles->isVisible());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FileDialogTest, AVanishedFavouriteGoesWhenClickedAndOwnItemsStayApart) {
    const std::string gone = tree.Folder("gone");
    PlainDialog dialog(tree.Root() + "songs/", "FolderHistory WAV");
    TFavMenu& favs = *dialog.FavMenu();
    bool ownClicked = false;
    QAction* own = favs.AddOwnItem("Program folder", [&] { ownClicked = true; });
    favs.AddFolder(sub);
    favs.AddFolder(gone);
    ASSERT_EQ(favs.FolderItems().size(), 2u);
    const QList<QAction*> items = dialog.FavsPopupMenu->actions();
    EXPECT_EQ(items.indexOf(own), 2); // after "Add current folder" and its separator
    EXPECT_EQ(items.indexOf(favs.FolderItems()[0]), 3);
    // The menu text is the folder's path without its closing slash.
    EXPECT_EQ(favs.FolderItems()[1]->text().toStdString(), gone.substr(0, gone.size() - 1));

    // This call removes only an empty folder, and nothing was put into this one.
    std::filesystem::remove(gone);
    favs.FolderItems()[1]->trigger();
    // Queued events get a turn before the items are counted. The favourite for sub keeps index 0.
    QTest::qWait(0);
    ASSERT_EQ(favs.FolderItems().size(), 1u);
    favs.FolderItems()[0]->trigger();
    EXPECT_EQ(dialog.CurrentFolder(), sub);
    EXPECT_TRUE(favs.FolderItems()[0]->isChecked());
    own->trigger();
    EXPECT_TRUE(ownClicked);
}

} // namespace
} // namespace tv::browser
