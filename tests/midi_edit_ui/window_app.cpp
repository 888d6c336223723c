#include "tests/midi_edit_ui/window_app.h"
#include "tests/support/uncounted_fonts.h"

#include <QApplication>

namespace tv::test {

void EnsureEditorWindowApp() {
    static int argc = 1;
    static char name[] = "midi_edit_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    tv::test::LoadFontDatabaseUncounted();
    (void)app;
}

} // namespace tv::test
