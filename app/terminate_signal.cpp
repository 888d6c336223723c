#include "app/terminate_signal.h"

#include "app/modal_dialogs.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace tv {
namespace {

int wakeFds[2] = {-1, -1};
int deadlineFds[2] = {-1, -1};
constexpr int kDialogPollMs = 50;

// Only a write is safe inside a signal handler; the window thread does the rest, and the
// deadline thread ends the program should the window thread never get to it.
void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeFds[1], &byte, 1);
    ignored = write(deadlineFds[1], &byte, 1);
}

// Waits for the signal on its own pipe, so that a blocked window thread or a dialog that
// refuses to go cannot keep the program alive; files are replaced whole, so none is left half
// written.
void StartDeadlineThread() {
    if (pipe2(deadlineFds, O_CLOEXEC) != 0) return;
    std::thread([] {
        char byte;
        while (read(deadlineFds[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kEndLimitMs));
        std::_Exit(0);
    }).detach();
}

// Dialogs end as cancelled, also those a cancelled one opens next; the window closes once the
// dialogs' own loops have returned.
void CloseOnceDialogsAreGone(QObject& context, const std::function<void()>& closeUnasked) {
    EndModalDialogs();
    QTimer::singleShot(kDialogPollMs, &context, [&context, closeUnasked] {
        if (QApplication::activeModalWidget())
            CloseOnceDialogsAreGone(context, closeUnasked);
        else
            closeUnasked();
    });
}

} // namespace

void CloseOnTerminateSignal(QObject& context, std::function<void()> closeUnasked) {
    if (wakeFds[0] < 0 && pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (deadlineFds[0] < 0) StartDeadlineThread();
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context,
                     [&context, closeUnasked = std::move(closeUnasked)] {
                         char bytes[16];
                         while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
                         }
                         CloseOnceDialogsAreGone(context, closeUnasked);
                     });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace tv
