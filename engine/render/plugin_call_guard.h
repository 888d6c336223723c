// A deadline for a plug-in's audio call in the program's own process: the call runs on the
// guard's thread while the render thread waits for it. A call that overruns is abandoned with
// its thread (which keeps what it was handed), so that the render can end instead of hanging;
// the next call gets a fresh thread.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace tv::engine {

class PluginCallGuard {
public:
    // The deadline of a block: ten times its real-time length, at least two seconds.
    static std::chrono::milliseconds BlockDeadline(int frames, int sampleRate);

    PluginCallGuard() = default;
    ~PluginCallGuard();
    PluginCallGuard(const PluginCallGuard&) = delete;
    PluginCallGuard& operator=(const PluginCallGuard&) = delete;

    // 0 (the default) runs calls directly on the caller's thread, without a deadline.
    void SetDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    bool Guarded() const { return deadline_.count() > 0; }

    // Room of at least floats samples that stays with the call's thread: a call that is
    // abandoned and returns later writes there and nowhere else. Valid until the next Run
    // that overruns.
    float* Arena(size_t floats);
    // The call's answer; nothing when it overran. Its exception is thrown here.
    std::optional<bool> Run(std::function<bool()> call);

private:
    struct State;
    void Start();
    void Stop();

    std::chrono::milliseconds deadline_{0};
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace tv::engine
