/*
 * Passes one call at a time from the caller to a second thread through a mutex-guarded State: Run
 * stores the call and sets pending, the thread runs it and sets finished, and Run collects the
 * answer or exception. Both sides share ownership of State, so after an overrun Run can detach the
 * thread and drop its own reference. The next Arena or Run then starts a new pair.
 */
#include "engine/render/plugin_call_guard.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace tv::engine {

struct PluginCallGuard::State {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<bool()> call;
    bool pending = false, finished = false, quit = false;
    bool answer = false;
    std::exception_ptr error;
    std::vector<float> arena;
};

std::chrono::milliseconds PluginCallGuard::BlockDeadline(int frames, int sampleRate) {
    // 2048 frames at 44100 Hz give 464 ms, so the 2000 ms floor applies; 48000 frames at 48000 Hz
    // give 10000 ms.
    const long long block = sampleRate > 0 ? 10LL * frames * 1000 / sampleRate : 0;
    return std::chrono::milliseconds(std::max(block, 2000LL));
}

PluginCallGuard::~PluginCallGuard() {
    Stop();
}

void PluginCallGuard::Start() {
    state_ = std::make_shared<State>();
    thread_ = std::thread([state = state_] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->wake.wait(lock, [&] { return state->pending || state->quit; });
            if (state->quit) return;
            state->pending = false;
            // The call runs unlocked; otherwise Run could not take the mutex back when its
            // deadline passes.
            lock.unlock();
            bool answer = false;
            std::exception_ptr error;
            try {
                answer = state->call();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            state->answer = answer;
            state->error = error;
            state->finished = true;
            state->done.notify_one();
        }
    });
}

void PluginCallGuard::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
    }
    state_->wake.notify_one();
    thread_.join();
}

float* PluginCallGuard::Arena(size_t floats) {
    if (!state_) Start();
    if (state_->arena.size() < floats) state_->arena.resize(floats);
    return state_->arena.data();
}

// After an overrun the call outlives this function, so it must not refer to the caller's locals.
std::optional<bool> PluginCallGuard::Run(std::function<bool()> call) {
    if (!Guarded()) return call();
    if (!state_) Start();
    std::unique_lock lock(state_->mutex);
    state_->call = std::move(call);
    state_->pending = true;
    state_->finished = false;
    state_->wake.notify_one();
    if (!state_->done.wait_for(lock, deadline_, [&] { return state_->finished; })) {
        // Still inside the plug-in: the thread ends by itself if the call ever returns.
        state_->quit = true;
        lock.unlock();
        thread_.detach();
        state_.reset();
        return std::nullopt;
    }
    if (state_->error) std::rethrow_exception(std::exchange(state_->error, nullptr));
    return state_->answer;
}

} // namespace tv::engine
