// The cached tool button paints exactly what a plain tool button in the same state paints, and
// a change of state, style sheet or property never leaves an old look on screen.
#include "player/ui/cached_tool_button.h"
#include "tests/player_ui/window_app.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tv {
namespace {

// Grabbing renders the widget afresh through its own paint code. Converting to one fixed format
// lets the two images be compared pixel by pixel.
QImage Shot(QToolButton& button) {
    return button.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Keeps a plain and a cached button of equal size in one window and puts both through the same
// changes. The plain button defines the right look, so the test holds no expected pictures and
// works with whatever style is active.
TEST(CachedToolButton, PaintsAsAPlainToolButtonThroughEveryChange) {
    test::EnsurePlayerWindowApp();
    QWidget window;
    window.resize(100, 60);
    auto* plain = new QToolButton(&window);
    auto* cached = new CachedToolButton(&window);
    plain->setGeometry(0, 0, 17, 17);
    cached->setGeometry(30, 0, 17, 17);
    window.show();

    struct Step {
        const char* What;
        std::function<void(QToolButton&)> Change;
    };
    // The steps build on each other and their order matters: a pressed or disabled button is
    // restored by the step after it, and a later look includes the earlier changes.
    const Step steps[] = {
        {"text", [](QToolButton& b) { b.setText("M"); }},
        {"same state again", [](QToolButton&) {}},
        {"style sheet", [](QToolButton& b) { b.setStyleSheet("background:#c83c3c;color:white"); }},
        {"other text", [](QToolButton& b) { b.setText("S"); }},
        {"property selector",
         [](QToolButton& b) {
             // Qt need not re-evaluate a property selector when the property changes after the
             // sheet was set. The cached button must therefore match what the plain one shows,
             // whether or not that is the new colour.
             b.setStyleSheet("QToolButton[image=\"3\"]{background:#f0c828}");
             b.setProperty("image", 3);
         }},
        {"property changed", [](QToolButton& b) { b.setProperty("image", 2); }},
        {"style sheet cleared", [](QToolButton& b) { b.setStyleSheet(""); }},
        {"pressed", [](QToolButton& b) { b.setDown(true); }},
        {"released", [](QToolButton& b) { b.setDown(false); }},
        {"disabled", [](QToolButton& b) { b.setEnabled(false); }},
        {"enabled", [](QToolButton& b) { b.setEnabled(true); }},
        {"arrow, raised",
         [](QToolButton& b) {
             b.setText("");
             b.setArrowType(Qt::DownArrow);
             b.setAutoRaise(true);
         }},
        {"resized", [](QToolButton& b) { b.resize(16, 20); }},
        {"palette",
         [](QToolButton& b) {
             QPalette p = b.palette();
             p.setColor(QPalette::ButtonText, Qt::blue);
             p.setColor(QPalette::Button, Qt::green);
             b.setPalette(p);
             // An auto-raised button usually draws no panel while idle, which would hide the new
             // Button colour.
             b.setAutoRaise(false);
         }},
        {"font",
         [](QToolButton& b) {
             b.setText("L");
             QFont f = b.font();
             f.setBold(true);
             b.setFont(f);
         }},
    };
    for (const Step& step : steps) {
        step.Change(*plain);
        step.Change(*cached);
        const QImage want = Shot(*plain);
        // The first shot follows the change and catches a stale picture; the second, with nothing
        // changed in between, checks the picture kept from the first.
        EXPECT_EQ(Shot(*cached), want) << step.What;
        EXPECT_EQ(Shot(*cached), want) << step.What << ", painted from the cache";
    }
}

} // namespace
} // namespace tv
