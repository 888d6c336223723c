#include "app/terminate_signal.h"

#include "app/modal_dialogs.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tv {
namespace {

int wakeFds[2] = {-1, -1};
constexpr int kCloseLimitMs = 2000;

// Only a write is safe inside a signal handler; the window thread does the rest.
void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeFds[1], &byte, 1);
}

} // namespace

void CloseOnTerminateSignal(QWidget& mainWindow) {
    if (wakeFds[0] < 0 && pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, &mainWindow, [&mainWindow] {
        char bytes[16];
        while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        // Open dialogs end as cancelled and the window closes outside their loops; a close
        // held up by a further question ends the program after two seconds all the same.
        EndModalDialogs();
        RunOutsideModalDialogs(mainWindow, [&mainWindow] { mainWindow.close(); });
        QTimer::singleShot(kCloseLimitMs, &mainWindow, [] {
            EndModalDialogs();
            QCoreApplication::exit(0);
        });
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace tv
