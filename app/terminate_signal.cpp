#include "app/terminate_signal.h"

#include "app/modal_dialogs.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace tv {
namespace {

int wakeFds[2] = {-1, -1};
constexpr int kDialogPollMs = 50;

// Only a write is safe inside a signal handler; the window thread does the rest.
void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeFds[1], &byte, 1);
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
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context,
                     [&context, closeUnasked = std::move(closeUnasked)] {
                         char bytes[16];
                         while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
                         }
                         // A dialog that refuses to go or a blocked window thread cannot keep
                         // the program alive; files are replaced whole, so none is left half
                         // written.
                         static std::once_flag deadline;
                         std::call_once(deadline, [] {
                             std::thread([] {
                                 std::this_thread::sleep_for(
                                     std::chrono::milliseconds(kEndLimitMs));
                                 std::_Exit(0);
                             }).detach();
                         });
                         CloseOnceDialogsAreGone(context, closeUnasked);
                     });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace tv
