#include "tests/vst_ui/window_app.h"
#include "tests/support/test_application.h"

#include <QApplication>

#include <cstdlib>

namespace tv::test {

void EnsureVstWindowApp() {
    // The embedding test runs on a real X server (under Xvfb) instead of offscreen.
    if (const char* platform = std::getenv("TONVALE_TEST_QPA"))
        setenv("QT_QPA_PLATFORM", platform, 1);
    EnsureTestApplication("vst_ui_tests");
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
