// The application object of the window tests, on the offscreen platform unless told otherwise.
#pragma once
#include "tests/support/uncounted_fonts.h"

#include <QApplication>

#include <cstdlib>

namespace tv::test {

inline void EnsureOffscreenApp() {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "banks_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the input devices the mouse clicks made outlive static teardown.
    static QApplication* app = new QApplication(argc, argv);
    tv::test::LoadFontDatabaseUncounted();
    (void)app;
}

} // namespace tv::test
