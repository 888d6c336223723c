// The About box and the release-note window as the user meets them: the version line, the
// buttons and what they open, a note shown with its caption and links, and a note that cannot
// be shown closing at once.
#include "core/common.h"
#include "options/ui/about_form.h"
#include "options/ui/about_version_form.h"
#include "tests/options_ui/options_ui_fixture.h"
#include "tests/support/temp_files.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tv {
namespace {

class UpdateCheckWindows : public test::OptionsUiTest {
protected:
    std::vector<std::string> opened;
    std::function<void(const std::string&)> Record() {
        // The callback holds a pointer to the fixture, which outlives the forms, as these are
        // locals of the test bodies.
        return [this](const std::string& url) { opened.push_back(url); };
    }
};

TEST_F(UpdateCheckWindows, AboutBoxShowsTheVersionAndOpensPageAndMail) {
    Common().ProgramVersion = "2.1.0.500";
    TAboutForm form("https://www.tonvale.invalid/", "support@tonvale.invalid");
    form.OpenUrl = Record();
    int checks = 0;
    // The two kinds of call add different amounts, so a total of 1 means exactly one check, made
    // with a sender; one without a sender would add 100.
    form.CheckForUpdate = [&](bool withSender) { checks += withSender ? 1 : 100; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.laVersion->text(), "Version 2.1.0.500 (64 bit)");
    // The buttons must be visible and enabled before they are clicked, or a click without effect
    // would be hard to explain.
    for (QPushButton* b : {form.btnGetVersion, form.Button1, form.Button2, form.btnClose})
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(form.btnGetVersion->text(), "Check for new version");
    EXPECT_EQ(form.btnClose->text(), "&Close");
    QTest::mouseClick(form.btnGetVersion, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
    // The page address is passed on as given, while the mail address gets the mailto scheme and a
    // subject. The comparison also fixes the order of the clicks.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://www.tonvale.invalid/",
                                        "mailto:support@tonvale.invalid?subject=Question"}));
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    // Closing hides the dialog but does not destroy it, so its result can still be read.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(UpdateCheckWindows, NoteShowsWithCaptionAndAnswersWithItsButtons) {
    const std::string note = test::TempPath("New2.rtf");
    // The compiler joins the two raw strings, so the link's field is whole in the file.
    std::ofstream(note) << R"({\rtf1 {\b Fixes}\par See {\field{\*\fldinst HYPERLINK )"
                           R"("https://www.tonvale.invalid/news"}{\fldrslt the news}}.\par})";
    TAboutVersionForm form("https://www.tonvale.invalid/download");
    form.OpenUrl = Record();

    struct Case {
        QPushButton* button;
        NoteAnswer answer;
    } const cases[] = {{form.btnOK, NoteAnswer::Ok}, {form.btnDownload, NoteAnswer::VisitWebPage}};
    for (const Case& c : cases) {
        // Starts as true so that the check after ShowNote fails if the timer's code did not run.
        bool label = true;
        // ShowNote does not return until the window is answered, so the checks and the click are
        // queued beforehand and run from its event loop. The captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            label = form.Label1->isVisible();
            EXPECT_EQ(form.windowTitle(), "New in Tonvale2, version 2.1.0.575");
            EXPECT_TRUE(form.RichEdit->toPlainText().contains("Fixes"));
            EXPECT_TRUE(c.button->isVisible() && c.button->isEnabled());
            QTest::mouseClick(c.button, Qt::LeftButton);
        });
        EXPECT_EQ(form.ShowNote(note, "2.1.0.575", true), c.answer);
        EXPECT_FALSE(label);                          // hidden for a newer version's note...
        // The window is closed by now, so isVisible would be false in any case; isVisibleTo asks
        // whether the label would show along with its form.
        EXPECT_TRUE(form.Label1->isVisibleTo(&form)); // ...and back afterwards
    }
    // One entry after both rounds shows that the download button opened the page and OK opened
    // nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.tonvale.invalid/download"});

    // Links open only for web and mail addresses.
    form.RichEditURLClick("https://www.tonvale.invalid/news");
    form.RichEditURLClick("file:///etc/passwd");
    // The file link leaves the list alone: the news page is still last, and the total is the
    // download page plus that one.
    EXPECT_EQ(opened.back(), "https://www.tonvale.invalid/news");
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(UpdateCheckWindows, NoteThatCannotBeShownClosesAtOnce) {
    const std::string plain = test::TempPath("plain.rtf");
    std::ofstream(plain) << "not rich text";
    TAboutVersionForm form("https://www.tonvale.invalid/");
    // One file exists but is not RTF, the other was not written at all. No timer is queued to
    // press a button, so ShowNote has to return by itself, or the test would hang.
    for (const std::string& file : {plain, test::TempPath("missing.rtf")}) {
        EXPECT_EQ(form.ShowNote(file, "2.1.0.575", true), NoteAnswer::NotShown) << file;
        EXPECT_FALSE(form.isVisible());
        // The label hidden for a newer version's note must come back on this path too, not just
        // after an answer.
        EXPECT_TRUE(form.Label1->isVisibleTo(&form));
    }
}

TEST_F(UpdateCheckWindows, ScreenshotsOfTheAboutWindows) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    // The pictures are meant for looking at and are not compared with anything, so a normal run
    // skips this test.
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    Common().ProgramVersion = "2.1.0.500";
    TAboutForm about("https://www.tonvale.invalid/", "support@tonvale.invalid");
    about.show();
    const std::string note = test::TempPath("New2.rtf");
    std::ofstream(note)
        << R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0{\b\fs32 New in Tonvale2 2.1}\par\par )"
           R"({\b Sound}\par\tab Faster loading of large SoundFonts\par\tab Reverb sends per )"
           R"(track\par\par{\b Fixes}\par\tab The mixer keeps its levels after a song change)"
           R"(\par\par More at {\field{\*\fldinst HYPERLINK "https://www.tonvale.invalid/news"})"
           R"({\fldrslt the news page}}.\par})";
    TAboutVersionForm version("https://www.tonvale.invalid/");
    // NewFile must be set before FormShow, which reports whether the note could be shown. Going
    // this way instead of through ShowNote keeps the test from blocking, so it can take the
    // picture.
    version.NewFile = note;
    ASSERT_TRUE(version.FormShow("2.1.0.575"));
    version.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&version));
    // save returns false when it cannot write, for example if the folder does not exist, and that
    // fails the test.
    EXPECT_TRUE(about.grab().save(QString(folder) + "/about-box.png"));
    EXPECT_TRUE(version.grab().save(QString(folder) + "/about-version.png"));
}

} // namespace
} // namespace tv
