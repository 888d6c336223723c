/*
 * Runs work on a second thread while the calling thread handles window messages between 5 ms
 * pauses, and returns only after work has finished.
 */
#include "options/support/background_wait.h"

#include "platform/ui_host.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tv {

void RunWhileProcessingEvents(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        Ui().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
}

} // namespace tv
