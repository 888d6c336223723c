// A terminate signal (the session ending, a service manager stopping the program) ends the
// program within moments whatever is open: dialogs end as cancelled and the main window closes
// without its questions, so changes not yet saved are not written.
#pragma once
#include <functional>

class QObject;

namespace tv {

// Installs the SIGTERM handler; closeUnasked closes the main window without questions. A
// program still running kEndLimitMs after the signal ends at once.
void CloseOnTerminateSignal(QObject& context, std::function<void()> closeUnasked);

inline constexpr int kEndLimitMs = 2500;

} // namespace tv
