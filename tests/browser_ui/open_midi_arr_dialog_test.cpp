#include "browser/ui/open_midi_arr_dialog.h"
#include "tests/browser_ui/dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>

namespace tv::browser {
namespace {

using test::FileDialogTest;

TEST_F(FileDialogTest, StripShowsTheArrangementOfTheSelectedSong) {
    TfOpenMidiArrDlg dialog(false, tree.Root() + "songs/");
    dialog.SelectFile(song);
    dialog.show();
    WaitForList(dialog);
    EXPECT_EQ(dialog.stArrFile->text().toStdString(), arr);
    EXPECT_TRUE(dialog.cbReadArr->isEnabled());
}

} // namespace
} // namespace tv::browser
