// The karaoke window: lines and sung items as the user sees them, a sung index past the end,
// a seek's reset, the saved colours made readable, the saved place and the close button.
#include "core/common.h"
#include "core/midi_io.h"
#include "editors/midi/ui/lyrics_color_box.h"
#include "editors/midi/ui/lyrics_memo_form.h"
#include "platform/ini_file.h"
#include "tests/midi_edit_ui/window_app.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace tv {
namespace {

class KaraokeLyricsWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureEditorWindowApp(); }
    void SetUp() override {
        Common().IniFileName = std::string(std::getenv("HOME")) + "/Tonvale.ini";
        std::remove(Common().IniFileName.c_str());
    }
    // A song of n lines of four syllables, a chord above the first syllable of each line.
    void Song(int lines) {
        io.LyricsNote = 5;
        for (int l = 0; l < lines; ++l)
            for (int s = 0; s < 4; ++s) {
                TrackDataRec& e = events.emplace_back();
                e.When = 480 * (4 * l + s + 1);
                e.Ctrl = kMeta;
                e.Note = 5;
                const std::string text = s == 3 ? "la\\" : s == 0 ? "Sing " : "la ";
                io.LyricsText.push_back({text, &e, 0});
            }
        for (int l = 1; l < lines; ++l)
            io.Chords.push_back({l % 2 ? "Am" : "G7", 480 * 4 * l + 240, 0, false});
    }
    // Events, and the paint a screen would have given the shown window by now.
    static void Pump() {
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->grab();
        QApplication::processEvents();
    }
    // The ink of item ix's text: its pixel farthest from the window colour.
    static QColor InkOf(TLyricsMemoForm& form, int ix) {
        const QImage image = form.PaintBox1->grab().toImage();
        const TLyrics& item = form.LyricsList()[size_t(ix)];
        const QColor window = FromColorValue(form.ColorBox3->Value());
        QColor ink = window;
        int farthest = 0;
        for (int y = item.y; y < item.y + form.LineHeight - 10; ++y)
            for (int x = item.x; x < item.x + 20; ++x) {
                const QColor c = image.pixelColor(x, y);
                const int d = std::abs(c.red() - window.red()) +
                              std::abs(c.green() - window.green()) +
                              std::abs(c.blue() - window.blue());
                if (d > farthest) farthest = d, ink = c;
            }
        return ink;
    }
    // Text is drawn smoothed: its darkest pixels come near the colour asked for.
    static bool Near(const QColor& a, Qt::GlobalColor expected) {
        const QColor b(expected);
        return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
               std::abs(a.blue() - b.blue()) < 60;
    }

    TMidiIO io;
    std::deque<TrackDataRec> events;
};

TEST_F(KaraokeLyricsWindow, SungItemsTurnTheForegroundColourAndTheLineScrollsUp) {
    Song(20);
    TLyricsMemoForm form;
    form.CreateLyrics(io);
    form.show();
    Pump();
    ASSERT_EQ(form.LyricsList().size(), 80u);
    EXPECT_EQ(form.LineHeight, 40); // the song has chords
    EXPECT_TRUE(form.btnClose->isVisible());
    const TLyrics& fifth = form.LyricsList()[4];
    EXPECT_TRUE(fifth.nl);
    EXPECT_EQ(fifth.x, 5);
    EXPECT_EQ(fifth.y, form.LyricsList()[0].y + 40); // a line lower

    form.ShowAsFG(41);
    Pump();
    EXPECT_TRUE(form.LyricsList()[41].fg);
    EXPECT_TRUE(Near(InkOf(form, 41), Qt::red)) << InkOf(form, 41).name().toStdString();
    EXPECT_TRUE(Near(InkOf(form, 42), Qt::black)) << InkOf(form, 42).name().toStdString();
    const int top = form.LyricsList()[41].y - 3 * form.LineHeight;
    EXPECT_EQ(form.ScrollBox->verticalScrollBar()->value(), top);

    form.ShowAsFG(80); // past the end
    form.ShowAsFG(-1);
    EXPECT_EQ(std::count_if(form.LyricsList().begin(), form.LyricsList().end(),
                            [](const TLyrics& i) { return i.fg; }),
              1);
    form.ResetLyrics();
    Pump();
    EXPECT_TRUE(Near(InkOf(form, 41), Qt::black)) << InkOf(form, 41).name().toStdString();
}

TEST_F(KaraokeLyricsWindow, SavedColoursComeBackReadableAndTheCorrectionIsSaved) {
    {
        DirectIniFile ini(Common().IniFileName);
        ini.WriteInteger("Karaoke", "FG color", 12632256);
        ini.WriteInteger("Karaoke", "Window color", 12632256);
        ini.WriteString("Karaoke", "Window Position", "-40, 30");
        ini.WriteString("Karaoke", "Window Size", "640, 480");
    }
    Song(2);
    TLyricsMemoForm form;
    form.CreateLyrics(io);
    form.show();
    Pump();
    EXPECT_EQ(form.ColorBox1->Value(), 255u);
    EXPECT_EQ(form.ColorBox3->Value(), 16777215u);
    const DirectIniFile ini(Common().IniFileName);
    EXPECT_EQ(ini.ReadInteger("Karaoke", "FG color", 0), 255);
    EXPECT_EQ(ini.ReadInteger("Karaoke", "Window color", 0), 16777215);
    EXPECT_EQ(form.pos(), QPoint(0, 30));
    EXPECT_EQ(form.size(), QSize(640, 480));
    form.ShowAsFG(0);
    Pump();
    EXPECT_TRUE(Near(InkOf(form, 0), Qt::red))
        << InkOf(form, 0).name().toStdString(); // red on white

    // Closing saves the place; the menu hears of it.
    bool hidden = false;
    form.hooks.Hidden = [&] { hidden = true; };
    form.resize(700, 500);
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    Pump();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(hidden);
    EXPECT_EQ(ini.ReadString("Karaoke", "Window Size"), "700, 500");
}

TEST_F(KaraokeLyricsWindow, AnUnreadableSavedSizeGivesTheMinimumSize) {
    DirectIniFile(Common().IniFileName).WriteString("Karaoke", "Window Size", "big");
    TLyricsMemoForm form;
    form.show();
    Pump();
    EXPECT_EQ(form.size(), form.minimumSize());
}

TEST_F(KaraokeLyricsWindow, ScreenshotMidSong) {
    Song(12);
    TLyricsMemoForm form;
    form.CreateLyrics(io);
    form.resize(560, 420);
    form.show();
    Pump();
    for (int i = 0; i <= 22; ++i)
        form.ShowAsFG(i);
    Pump();
    const char* out = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (out) form.grab().save(QString(out) + "/karaoke_lyrics.png");
    EXPECT_TRUE(Near(InkOf(form, 22), Qt::red)) << InkOf(form, 22).name().toStdString();
}

} // namespace
} // namespace tv
