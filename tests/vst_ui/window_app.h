// The one QApplication of these tests, kept to the end of the process: the keyboard device
// the key tests create belongs to it and must not outlive the platform at exit.
#pragma once

namespace tv::test {

void EnsureVstWindowApp();

} // namespace tv::test
