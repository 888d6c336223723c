#include "app/terminate_signal.h"

#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tv {
namespace {

int wakeFds[2] = {-1, -1};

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
        mainWindow.close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace tv
