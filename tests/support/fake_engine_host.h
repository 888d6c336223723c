// An engine host for tests: records status texts, errors, questions and what the render
// reports, answers questions from a script, runs synchronized calls on the calling thread, and
// counts the renders' ends. Install it with engine::SetEngineHost for the test's lifetime
// (FakeHostScope).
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

// One report of a render; A and B hold its values (levels: peaks left and right; beat: bar
// and beat; tempo; program: track and program; controller: track, controller and C the value;
// seek: the tick; end: the reason).
struct HostEvent {
    enum Kind {
        Levels,
        Beat,
        Position,
        SpeakerBlock,
        Tempo,
        Program,
        Controller,
        Seek,
        Recorded,
        End
    };
    Kind What;
    int A = 0, B = 0, C = 0;
};

class FakeEngineHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings; // handed to every render
    int BeatEntries = -2;            // GetTimeArray answer; -2 = count from the song
    std::deque<int> Answers;         // AskYesNo answers in order; mrNo when none is left
    // Runs for every report, on the render thread (tests steer the render from here).
    std::function<void(const HostEvent&)> OnEvent;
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
    void LevelsPlayed(const engine::BlockLevels& l) override {
        Record({HostEvent::Levels, l.PeakLeft, l.PeakRight});
    }
    void BeatPlayed(int bar, int beat) override { Record({HostEvent::Beat, bar, beat}); }
    void PositionChanged() override { Record({HostEvent::Position}); }
    void SpeakerBlockPlayed() override { Record({HostEvent::SpeakerBlock}); }
    void TempoChanged(int32_t tempo) override { Record({HostEvent::Tempo, tempo}); }
    void ProgramChanged(int track, int program) override {
        Record({HostEvent::Program, track, program});
    }
    void ControllerChanged(int track, int controller, int value) override {
        Record({HostEvent::Controller, track, controller, value});
    }
    void SeekDone(int32_t tick) override { Record({HostEvent::Seek, tick}); }
    void RecordedAudioReady(int track) override { Record({HostEvent::Recorded, track}); }
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
    int GetTimeArray() override {
        return BeatEntries == -2 ? EngineHost::GetTimeArray() : BeatEntries;
    }
    void PlayEnded(engine::PlayEndReason reason) override {
        Record({HostEvent::End, int(reason)});
        done_.fetch_add(1);
    }
    void LiveEnded(engine::PlayEndReason reason) override {
        Record({HostEvent::End, int(reason)});
        done_.fetch_add(1);
    }
    // The loop counter shown by the Synth Rack (read after the render ended).
    std::vector<int> LoopsShown;
    void ShowNumLoops(int count) override { LoopsShown.push_back(count); }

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
    std::vector<HostEvent> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int CountEvents(HostEvent::Kind kind) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const HostEvent& e : events_)
            n += e.What == kind;
        return n;
    }

private:
    void Record(const HostEvent& e) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
        }
        if (OnEvent) OnEvent(e);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> status0_, status1_, errors_, questions_;
    std::vector<HostEvent> events_;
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
