// A VST 2 plug-in made inside a test: an AEffect whose functions keep what the host hands
// them. As an instrument it answers each note-on with an impulse of velocity / 127 at the
// note's delta frame and keeps a tail that decays by TailDecay per block; as an effect it
// writes Gain x input (accumulating process or replacing).
#pragma once
#include "vst/abi/vst2.h"
#include "vst/vst_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tv::test {

struct SentEvent {
    int Delta;
    uint8_t Status, Data1, Data2;
};

class FakeVstPlugin {
public:
    explicit FakeVstPlugin(bool replacing = true) {
        effect_.magic = vst2::kEffectMagic;
        effect_.dispatcher = &Dispatch;
        effect_.process = &ProcessAdd;
        effect_.processReplacing = replacing ? &ProcessReplace : nullptr;
        effect_.numInputs = 2;
        effect_.numOutputs = 2;
        effect_.object = this;
        Plugin.PVSTEffect = &effect_;
        Plugin.CanReplacing = replacing;
        Plugin.FVSTFileName = "fake.so";
    }
    ~FakeVstPlugin() { Plugin.PVSTEffect = nullptr; }

    TVSTPlugin Plugin;
    std::vector<std::vector<SentEvent>> Batches; // one per effProcessEvents
    int MainsOff = 0, MainsOn = 0, Blocks = 0;
    float Gain = 2; // effect: output = Gain x input
    float Tail = 0; // instrument: level added to every frame, decaying per block
    float TailDecay = 0.5f;
    std::atomic<bool> Hang{false}; // the next block waits until Hang is cleared
    std::atomic<bool> Throw{false};

    std::vector<SentEvent> AllEvents() const {
        std::vector<SentEvent> all;
        for (const auto& b : Batches)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }

private:
    static FakeVstPlugin& Self(vst2::AEffect* e) { return *static_cast<FakeVstPlugin*>(e->object); }

    static std::intptr_t Dispatch(vst2::AEffect* e, std::int32_t opcode, std::int32_t,
                                  std::intptr_t value, void* ptr, float) {
        FakeVstPlugin& self = Self(e);
        if (opcode == vst2::effMainsChanged) (value ? self.MainsOn : self.MainsOff)++;
        if (opcode == vst2::effProcessEvents) {
            auto* events = static_cast<vst2::VstEvents*>(ptr);
            std::vector<SentEvent> batch;
            for (int i = 0; i < events->numEvents; ++i) {
                const auto* m = reinterpret_cast<const vst2::VstMidiEvent*>(events->events[i]);
                EXPECT_EQ(m->type, vst2::kVstMidiType);
                EXPECT_EQ(m->byteSize, 24);
                batch.push_back({m->deltaFrames, uint8_t(m->midiData[0]), uint8_t(m->midiData[1]),
                                 uint8_t(m->midiData[2])});
                if ((batch.back().Status & 0xF0) == 0x90 && batch.back().Data2 > 0)
                    self.pending_.push_back(batch.back());
            }
            self.Batches.push_back(std::move(batch));
        }
        return 0;
    }

    void Render(float** in, float** out, int frames, bool add) {
        while (Hang)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Throw) throw std::runtime_error("fake plug-in failure");
        ++Blocks;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i) {
                const float v = Gain * in[ch][i] + Tail;
                out[ch][i] = add ? out[ch][i] + v : v;
            }
        for (const SentEvent& n : pending_)
            for (int ch = 0; ch < 2; ++ch)
                out[ch][n.Delta] += n.Data2 / 127.0f;
        pending_.clear();
        Tail *= TailDecay;
    }
    // Instruments get the outputs as inputs: the gain applies to effects only.
    static void ProcessAdd(vst2::AEffect* e, float** in, float** out, std::int32_t frames) {
        Self(e).Render(in, out, frames, true);
    }
    static void ProcessReplace(vst2::AEffect* e, float** in, float** out, std::int32_t frames) {
        Self(e).Render(in, out, frames, false);
    }

    vst2::AEffect effect_{};
    std::vector<SentEvent> pending_;
};

} // namespace tv::test
