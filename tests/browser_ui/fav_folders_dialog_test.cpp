/*
 * Drives the dialog that edits a list of favourite folders and checks that its move and remove
 * buttons follow the selected row.
 */
#include "browser/ui/fav_folders_dialog.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QListWidget>
#include <QPushButton>

namespace tv::browser {
namespace {

using test::FileDialogTest;

TEST_F(FileDialogTest, ManageFavouritesRemovesAndReorders) {
    TfFavFolders dialog;
    // The second argument is the row to select: row 2 is the last one, so /c can move up but not
    // down.
    dialog.Fill({"/a", "/b", "/c"}, 2);
    dialog.show();
    EXPECT_TRUE(dialog.btnUp->isEnabled());
    EXPECT_FALSE(dialog.btnDown->isEnabled());
    dialog.btnUp->click();
    EXPECT_EQ(dialog.Folders(), (std::vector<std::string>{"/a", "/c", "/b"}));
    EXPECT_EQ(dialog.SrcList->currentRow(), 1);
    dialog.SrcList->setCurrentRow(0);
    EXPECT_FALSE(dialog.btnUp->isEnabled());
    EXPECT_TRUE(dialog.btnDown->isEnabled());
    dialog.btnRemove->click();
    EXPECT_EQ(dialog.Folders(), (std::vector<std::string>{"/c", "/b"}));
    // Row 5 lies outside a list of one, and neither move button may be enabled.
    dialog.Fill({"/only"}, 5);
    EXPECT_FALSE(dialog.btnUp->isEnabled());
    EXPECT_FALSE(dialog.btnDown->isEnabled());
}

} // namespace
} // namespace tv::browser
