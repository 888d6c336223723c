// The program entry: the application object, the dialog service, the main window and the
// long-lived windows, then the message loop. Returns the process exit code.
#pragma once

namespace tv {

int ProgramMain(int argc, char** argv);

} // namespace tv
