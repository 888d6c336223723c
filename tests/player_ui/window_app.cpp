#include "tests/player_ui/window_app.h"
#include "tests/support/test_application.h"

#include <QApplication>

namespace tv::test {

void EnsurePlayerWindowApp() {
    EnsureTestApplication("player_ui_tests");
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
