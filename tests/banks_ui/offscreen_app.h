// The application object of the window tests, on the offscreen platform unless told otherwise.
#pragma once
#include "tests/support/test_application.h"

#include <QApplication>

#include <cstdlib>

namespace tv::test {

inline void EnsureOffscreenApp() {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureTestApplication("banks_ui_tests");
}

} // namespace tv::test
