/*
 * Runs a nested Qt event loop until a single-shot timer quits it.
 */
#include "banks/ui/event_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace tv {

void WaitProcessingEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tv
