// An engine host for tests: records status texts, errors, questions and window messages,
// answers questions from a script, runs synchronized calls on the calling thread, and counts
// DonePlaying. Install it with engine::SetEngineHost for the test's lifetime (FakeHostScope).
#pragma once
#include "engine/engine_host.h"
#include "platform/ui_host.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tv::test {

struct HostMessage {
    engine::HostWindow To;
    unsigned Msg;
    std::uintptr_t WParam;
    std::intptr_t LParam;
    bool Sent; // Send (synchronous) rather than Post
};

class FakeEngineHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings; // handed to every render
    int BeatEntries = -2;            // GetTimeArray answer; -2 = count from the song
    std::deque<int> Answers;         // AskYesNo answers in order; mrNo when none is left
    // Runs for every message, on the render thread (tests steer the render from here).
    std::function<void(const HostMessage&)> OnMessage;
    std::function<void(int panel, const std::string&)> OnStatus;

    void FillRenderSettings(engine::RenderSettings& s) override { s = Settings; }
    void StatusText(int panel, const std::string& text) override {
        {
            std::lock_guard lock(mutex_);
            (panel == 0 ? status0_ : status1_).push_back(text);
        }
        if (OnStatus) OnStatus(panel, text);
    }
    void ShowError(const std::string& text) override {
        std::lock_guard lock(mutex_);
        errors_.push_back(text);
    }
    int AskYesNo(const std::string& text) override {
        std::lock_guard lock(mutex_);
        questions_.push_back(text);
        if (Answers.empty()) return mrNo;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void Post(engine::HostWindow to, unsigned msg, std::uintptr_t w, std::intptr_t l) override {
        Record({to, msg, w, l, false});
    }
    std::intptr_t Send(engine::HostWindow to, unsigned msg, std::uintptr_t w,
                       std::intptr_t l) override {
        Record({to, msg, w, l, true});
        return 0;
    }
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
    int GetTimeArray() override {
        return BeatEntries == -2 ? EngineHost::GetTimeArray() : BeatEntries;
    }
    void DonePlaying() override { done_.fetch_add(1); }

    int DoneCount() const { return done_.load(); }
    std::vector<std::string> Status(int panel = 0) const {
        std::lock_guard lock(mutex_);
        return panel == 0 ? status0_ : status1_;
    }
    std::vector<std::string> Errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    std::vector<std::string> Questions() const {
        std::lock_guard lock(mutex_);
        return questions_;
    }
    std::vector<HostMessage> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    int CountMessages(unsigned msg) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const HostMessage& m : messages_)
            n += m.Msg == msg;
        return n;
    }

private:
    void Record(const HostMessage& m) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(m);
        }
        if (OnMessage) OnMessage(m);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> status0_, status1_, errors_, questions_;
    std::vector<HostMessage> messages_;
    std::atomic<int> done_{0};
};

// Installs a host for a scope and restores the headless default after it.
class FakeHostScope {
public:
    explicit FakeHostScope(engine::EngineHost& host) { engine::SetEngineHost(&host); }
    ~FakeHostScope() { engine::SetEngineHost(nullptr); }
    FakeHostScope(const FakeHostScope&) = delete;
    FakeHostScope& operator=(const FakeHostScope&) = delete;
};

} // namespace tv::test
