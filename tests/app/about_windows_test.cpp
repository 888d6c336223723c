// The About box in the program: first of the long-lived windows, reached from Help > "About",
// its check silent without a server, and "About this version..." showing the program folder's
// release note.
#include "app/main_window.h"
#include "core/common.h"
#include "options/ui/about_form.h"
#include "options/ui/about_version_form.h"
#include "tests/app/app_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <fstream>

namespace tv {
namespace {

using test::AppTest;

class UpdateCheckProgram : public AppTest {};

TEST_F(UpdateCheckProgram, HelpAboutShowsTheBoxWhoseCheckIsSilentWithoutServer) {
    TMainForm& form = StartProgram();
    auto* about = form.Windows.Get<TAboutForm>();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->DownloadFolder.empty());
    QAction* item = form.MenuOf("&Help")->findChild<QAction*>("About1");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible() && item->isEnabled());
    // Counted after the start, so boxes shown while the program came up do not matter; the check
    // must add none to this number.
    const size_t boxes = ui.shown.size();
    bool seen = false;
    // Queued before the trigger because item->trigger() returns only once the modal box has
    // closed. The box's own event loop runs this lambda, and the closing click in it lets the test
    // go on. If no modal box opens, seen stays false.
    QTimer::singleShot(0, [&] {
        seen = about->isVisible() && about->isModal();
        EXPECT_EQ(about->laVersion->text().toStdString(),
                  "Version " + Common().ProgramVersion + " (64 bit)");
        QTest::mouseClick(about->btnGetVersion, Qt::LeftButton); // no server: nothing said
        QTest::mouseClick(about->btnClose, Qt::LeftButton);
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.shown.size(), boxes);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(UpdateCheckProgram, AboutThisVersionShowsTheProgramFoldersNote) {
    TMainForm& form = StartProgram();
    // Common() outlives the test, so the folder is put back as soon as the note has been shown.
    const std::string saved = Common().AppFolder;
    Common().AppFolder = ws->Program.ProgramFolder;
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the menu looks for it. The name is appended directly, so the folder must end
    // in a slash.
    std::ofstream(Common().AppFolder + "New2.rtf") << "{\\rtf1 {\\b What is new}\\par}";
    auto* note = form.Windows.Get<TAboutVersionForm>();
    ASSERT_NE(note, nullptr);
    QMenu* help = form.MenuOf("&Help");
    emit help->aboutToShow(); // the items take their state as the menu opens
    QAction* item = help->findChild<QAction*>("AboutThisVersion");
    ASSERT_TRUE(item && item->isEnabled());
    std::string caption, text;
    bool label = false;
    // Runs inside the note's modal loop. The texts are copied out here and compared after the
    // window has closed.
    QTimer::singleShot(0, [&] {
        caption = note->windowTitle().toStdString();
        text = note->RichEdit->toPlainText().toStdString();
        // isVisibleTo() tells whether the label itself is hidden, relative to the note window.
        label = note->Label1->isVisibleTo(note);
        QTest::mouseClick(note->btnOK, Qt::LeftButton);
    });
    item->trigger();
    Common().AppFolder = saved;
    EXPECT_EQ(caption, "New in Tonvale2, version " + Common().ProgramVersion);
    EXPECT_NE(text.find("What is new"), std::string::npos);
    EXPECT_TRUE(label);
}

} // namespace
} // namespace tv
