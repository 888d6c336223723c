// The one QApplication of the MIDI editors' window tests, kept to the end of the process: the
// input devices that simulated clicks create must not outlive it at exit.
#pragma once

namespace tv::test {

void EnsureEditorWindowApp();

} // namespace tv::test
