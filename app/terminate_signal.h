// A terminate signal (the session ending, a service manager stopping the program) closes the
// main window the ordinary way, so the close questions run and the settings are written.
#pragma once

class QWidget;

namespace tv {

// Installs the SIGTERM handler for the program's one main window.
void CloseOnTerminateSignal(QWidget& mainWindow);

} // namespace tv
