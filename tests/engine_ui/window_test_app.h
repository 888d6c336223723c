// The one QApplication of the window tests, made by the first suite that needs it.
#pragma once
#include <QApplication>

namespace tv::test {

inline void EnsureWindowTestApp() {
    static int argc = 1;
    static char name[] = "engine_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

} // namespace tv::test
