#include "tests/player_ui/window_app.h"
#include "tests/support/uncounted_fonts.h"

#include <QApplication>

namespace tv::test {

void EnsurePlayerWindowApp() {
    static int argc = 1;
    static char name[] = "player_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    tv::test::LoadFontDatabaseUncounted();
    (void)app;
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
