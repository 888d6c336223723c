// The one QApplication of the player's window tests. It is kept to the end of the process:
// the input devices that simulated clicks create must not outlive it at exit.
#pragma once

namespace tv::test {

void EnsurePlayerWindowApp();

} // namespace tv::test
