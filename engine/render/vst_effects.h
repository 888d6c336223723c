// The VST effects of a song render: which chains take part (the main chain by its
// pre-processing tag, the main-extra chain, the bus chains of channels with notes), one effect
// run on a unit-scale block with its mix value, a bus as an insert on the sum of its channels,
// the main chains on the master, and the flush of effect tails at the end. Runs on the render
// thread; Qt-free.
#pragma once
#include "engine/render/plugin_call_guard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {
class TVSTPlugin;
}

namespace tv::engine {

constexpr int kVstBusCount = 16;

// The program's effect chains as open plug-in objects, and the channel-to-bus table.
struct VstEffectChains {
    std::vector<TVSTPlugin*> Main; // the pre-processing chain
    int PreProcTag = 0;            // 0 speakers and file, 1 speakers only, 2 file only
    std::vector<TVSTPlugin*> MainExtra;
    std::array<std::vector<TVSTPlugin*>, kVstBusCount> Bus; // buses 1..16
    std::array<int32_t, 64> ChannelBus{};                   // MIDI channel -> bus 1..16, 0 none
};

// Where a render takes the chains from, at its start and again after LiveValues().
// newVSTEffects was set; empty: no effects.
std::function<VstEffectChains()>& VstEffectSource();

// Where the render's output goes, for the choice of the main chain.
struct VstEffectDestination {
    bool TestMode = false;
    bool ToSpeakers = false;
    bool ToFile = false;
    bool SeparateChannels = false; // a file per channel rather than one master file
};

// One block of an effect on left/right (unit scale) in place: bridged, replacing, or mixed
// with MixVal. scratch holds at least 4 x frames floats. A block with a sample that is not
// finite comes back silent, and the answer is true.
bool ProcessVSTEffect(TVSTPlugin& plugin, float* left, float* right, int frames, float* scratch);

class VstEffectStage {
public:
    explicit VstEffectStage(int blockSize);

    // Which effects take part; bypass: "Bypass all".
    void Check(const VstEffectChains& chains, const std::array<bool, 64>& channelHasNotes,
               const VstEffectDestination& dest, bool bypass);
    bool HasEffects() const { return hasEffects_; }
    bool HasMainEffects() const { return hasMain_; }
    bool Bypassed() const { return bypass_; }
    // Per channel: the active bus it feeds (1..16), 0 none.
    const std::array<int, 64>& ChannelToActiveBus() const { return activeBus_; }

    // Each active bus: the sum of its channels through its switched-on effects into the first
    // channel's buffers; the other channels of the bus are silenced (heard through the bus).
    void HandleBusEffects(const std::function<float*(int chnl)>& left,
                          const std::function<float*(int chnl)>& right);
    // No effect takes part any more.
    void Clear() { Check({}, {}, {}, true); }
    // The master (16-bit scale) through the active main and main-extra effects.
    void HandleMainEffects(float* left, float* right);
    // The tails of the main effects and of the active bus effects are flushed, then those
    // effects are switched off. The flushed block counts: main first, then each bus that ran.
    std::vector<int> Purge(const std::function<void(int ms)>& pause);
    // The first effect whose block was silenced since the last call, or nullptr.
    TVSTPlugin* TakeNonFinite();
    // A deadline for each effect's block (0: none); an effect that overruns it is marked hung.
    void SetCallDeadline(std::chrono::milliseconds deadline) { guard_.SetDeadline(deadline); }
    // What the first effect given up since the last call did ("<name> stopped responding",
    // "<name> failed in its audio call: ..."), or "". A given-up effect is passed over from
    // then on, also when the chains are checked again.
    std::string TakeFailure();

private:
    // One effect's block in place; an effect that throws or overruns is given up and the
    // block passes it unchanged.
    void Run(TVSTPlugin& plugin, float* left, float* right);
    void GiveUp(TVSTPlugin& plugin, std::string what);
    bool GivenUp(const TVSTPlugin* plugin) const;
    std::vector<TVSTPlugin*> SwitchedOn(const std::vector<TVSTPlugin*>& chain) const;
    // The block through the guard when it has a deadline; nothing when the effect overran it.
    std::optional<bool> Call(TVSTPlugin& plugin, float* left, float* right);
    // Silence through the effects until a block's mean output is below the purge level.
    int FlushChain(const std::vector<TVSTPlugin*>& effects);

    const int blockSize_;
    bool bypass_ = false, hasEffects_ = false, hasMain_ = false;
    std::vector<TVSTPlugin*> main_; // switched-on effects of the main and main-extra chains
    std::array<std::vector<TVSTPlugin*>, kVstBusCount> bus_; // switched-on effects per bus
    std::array<int, 64> activeBus_{};
    std::vector<float> inL_, inR_, scratch_;
    TVSTPlugin* nonFinite_ = nullptr;
    std::vector<TVSTPlugin*> givenUp_;
    std::string failure_;
    PluginCallGuard guard_;
};

} // namespace tv::engine
