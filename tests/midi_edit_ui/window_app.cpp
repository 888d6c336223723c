/*
 * Passes the name midi_edit_ui_tests to the shared test application setup.
 */
#include "tests/midi_edit_ui/window_app.h"
#include "tests/support/test_application.h"

#include <QApplication>

namespace tv::test {

void EnsureEditorWindowApp() {
    EnsureTestApplication("midi_edit_ui_tests");
}

} // namespace tv::test
