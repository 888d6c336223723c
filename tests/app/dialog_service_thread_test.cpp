#include "app/hosts/dialog_service.h"
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <thread>

namespace tv::test {
namespace {

class DialogServiceThreads : public AppTest {};

// A render thread may ask for a box: the call runs on the window thread while the worker waits.
TEST_F(DialogServiceThreads, CallsFromAWorkerRunOnTheWindowThread) {
    QtDialogService service;
    QThread* ranOn = nullptr;
    std::string shown;
    service.StatusSink = [&](int, const std::string& text) {
        ranOn = QThread::currentThread();
        shown = text;
    };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        service.SetStatusText(0, "from the worker");
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_EQ(ranOn, qApp->thread());
    EXPECT_EQ(shown, "from the worker");

    service.SetStatusText(0, "from the window thread");
    EXPECT_EQ(shown, "from the window thread");
}

} // namespace
} // namespace tv::test
