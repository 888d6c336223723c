#include "tests/vst_ui/window_app.h"
#include "tests/support/uncounted_fonts.h"

#include <QApplication>

#include <cstdlib>

namespace tv::test {

void EnsureVstWindowApp() {
    static int argc = 1;
    static char name[] = "vst_ui_tests";
    static char* argv[] = {name, nullptr};
    // The embedding test runs on a real X server (under Xvfb) instead of offscreen.
    if (const char* platform = std::getenv("TONVALE_TEST_QPA"))
        setenv("QT_QPA_PLATFORM", platform, 1);
    static QApplication* app = new QApplication(argc, argv);
    tv::test::LoadFontDatabaseUncounted();
    (void)app;
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
