/*
 * Runs VST effects over a render's audio blocks in place. Check picks the switched-on effects for
 * the master and for the buses that channels with notes feed; HandleBusEffects and
 * HandleMainEffects then convert 16-bit-scale samples to unit scale, pass them through those lists
 * and convert back, and Purge drains the tails at the end. Effect calls of the stage go through
 * Run, which records failing plug-ins in givenUp_ so that they are passed over later. The bus,
 * main and flush paths share inL_, inR_ and scratch_, so they must not overlap.
 */
#include "engine/render/vst_effects.h"

#include "engine/render/plugin_faults.h"
#include "engine/render/vst_instruments.h"
#include "platform/log.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace tv::engine {
namespace {

constexpr float kToUnit = 1.0f / 32767;

} // namespace

// Handing out a reference lets the program install its function here; calling an empty
// std::function throws, so test it first.
std::function<VstEffectChains()>& VstEffectSource() {
    static std::function<VstEffectChains()> source;
    return source;
}

namespace {

// Divides scratch into four stretches of frames floats: left output, right output, silent input
// and a sink for spare outputs.
void RunVSTEffect(TVSTPlugin& plugin, float* left, float* right, int frames, float* scratch) {
    float* io[2] = {left, right};
    if (plugin.UseBridge) {
        fVSTHost().Process(plugin, io, frames);
        return;
    }
    // Extra inputs read silence and extra outputs write into a scratch pair.
    float* silence = scratch + 2 * frames;
    float* spare = scratch + 3 * frames;
    std::fill_n(silence, frames, 0.0f);
    float* inputs[8] = {left, right, silence, silence, silence, silence, silence, silence};
    if (plugin.replace) {
        float* outputs[8] = {left, right, spare, spare, spare, spare, spare, spare};
        plugin.ProcessReplacing(inputs, outputs, frames);
        return;
    }
    float* outL = scratch;
    float* outR = scratch + frames;
    float* outputs[8] = {outL, outR, spare, spare, spare, spare, spare, spare};
    const float wet = float(plugin.MixVal) / 100;
    const float dry = 1 - wet;
    if (plugin.CanReplacing) {
        // With the input copied in first, a plug-in that leaves its outputs untouched yields the
        // dry block again after the mix.
        if (plugin.MixVal > 0) {
            std::copy_n(left, frames, outL);
            std::copy_n(right, frames, outR);
        }
        plugin.ProcessReplacing(inputs, outputs, frames);
        if (plugin.MixVal <= 0) return;
    } else {
        // The older process call adds to its outputs instead of overwriting them, so they have to
        // start at zero.
        std::fill_n(outL, frames, 0.0f);
        std::fill_n(outR, frames, 0.0f);
        plugin.Process(inputs, outputs, frames);
        if (plugin.MixVal <= 0) {
            std::copy_n(outL, frames, left);
            std::copy_n(outR, frames, right);
            return;
        }
    }
    // MixVal is a percentage: at 30, an input of 0.5 and an output of 0.1 give 0.7 * 0.5 + 0.3 *
    // 0.1 = 0.38.
    for (int i = 0; i < frames; ++i) {
        left[i] = dry * left[i] + wet * outL[i];
        right[i] = dry * right[i] + wet * outR[i];
    }
}

} // namespace

bool ProcessVSTEffect(TVSTPlugin& plugin, float* left, float* right, int frames, float* scratch) {
    RunVSTEffect(plugin, left, right, frames, scratch);
    return SilenceNonFinite(left, right, frames);
}

std::optional<bool> VstEffectStage::Call(TVSTPlugin& plugin, float* left, float* right) {
    if (!guard_.Guarded() || plugin.UseBridge) // the bridge keeps its own deadlines
        return ProcessVSTEffect(plugin, left, right, blockSize_, scratch_.data());
    const int frames = blockSize_;
    // Six stretches of frames: two for the audio, four for scratch. The closure captures just the
    // plug-in pointer, arena and frames, so a call that outlives its deadline does not write to
    // left, right or scratch_.
    float* arena = guard_.Arena(size_t(6 * frames));
    std::copy_n(left, frames, arena);
    std::copy_n(right, frames, arena + frames);
    const std::optional<bool> answer = guard_.Run([p = &plugin, arena, frames] {
        return ProcessVSTEffect(*p, arena, arena + frames, frames, arena + 2 * frames);
    });
    if (answer) {
        std::copy_n(arena, frames, left);
        std::copy_n(arena + frames, frames, right);
    }
    return answer;
}

void VstEffectStage::Run(TVSTPlugin& plugin, float* left, float* right) {
    if (GivenUp(&plugin)) return;
    // One that hung before in this run is never called again: the render cannot be right.
    if (plugin.Hung) {
        GiveUp(plugin, StoppedRespondingText(plugin));
        return;
    }
    std::optional<bool> silenced;
    try {
        silenced = Call(plugin, left, right);
    } catch (const std::exception& e) {
        GiveUp(plugin, PluginLabel(plugin) + " failed in its audio call: " + e.what());
        return;
    } catch (...) {
        GiveUp(plugin, PluginLabel(plugin) + " failed in its audio call");
        return;
    }
    if (!silenced) {
        // Hung sits on the plug-in object and is seen by later stages as well, while givenUp_
        // belongs to this stage.
        plugin.Hung = true;
        GiveUp(plugin, StoppedRespondingText(plugin));
        return;
    }
    if (*silenced && !nonFinite_) nonFinite_ = &plugin;
}

void VstEffectStage::GiveUp(TVSTPlugin& plugin, std::string what) {
    givenUp_.push_back(&plugin);
    Info("VST effect %s: %s; it is given up", plugin.FVSTFileName.c_str(), what.c_str());
    // The first text wins until TakeFailure empties it; later ones reach the log alone.
    if (failure_.empty()) failure_ = std::move(what);
}

bool VstEffectStage::GivenUp(const TVSTPlugin* plugin) const {
    return std::find(givenUp_.begin(), givenUp_.end(), plugin) != givenUp_.end();
}

std::vector<TVSTPlugin*> VstEffectStage::SwitchedOn(const std::vector<TVSTPlugin*>& chain) const {
    std::vector<TVSTPlugin*> on;
    for (TVSTPlugin* p : chain)
        if (p && p->chk && !GivenUp(p)) on.push_back(p);
    return on;
}

TVSTPlugin* VstEffectStage::TakeNonFinite() {
    return std::exchange(nonFinite_, nullptr);
}

std::string VstEffectStage::TakeFailure() {
    return std::exchange(failure_, std::string());
}

VstEffectStage::VstEffectStage(int blockSize)
    : blockSize_(blockSize), inL_(size_t(blockSize)), inR_(size_t(blockSize)),
      scratch_(size_t(blockSize) * 4) {}

// Rebuilds the selection from nothing, so a repeated call drops effects switched off since;
// givenUp_ is kept. With bypass it stops after the reset, which is how Clear disables the stage.
void VstEffectStage::Check(const VstEffectChains& chains,
                           const std::array<bool, 64>& channelHasNotes,
                           const VstEffectDestination& dest, bool bypass) {
    bypass_ = bypass;
    hasEffects_ = hasMain_ = false;
    main_.clear();
    for (auto& bus : bus_)
        bus.clear();
    activeBus_.fill(0);
    if (bypass) return;
    const bool masterFile = dest.ToFile && !dest.SeparateChannels;
    if (dest.TestMode || dest.ToSpeakers || masterFile) {
        const int tag = chains.PreProcTag;
        // Tag 2 with speakers as the sole destination leaves Main out, while MainExtra still takes
        // part.
        if ((dest.ToSpeakers && tag < 2) || (dest.ToFile && (tag == 2 || tag == 0)))
            main_ = SwitchedOn(chains.Main);
        for (TVSTPlugin* p : SwitchedOn(chains.MainExtra))
            main_.push_back(p);
        hasMain_ = hasEffects_ = !main_.empty();
    }
    std::array<bool, kVstBusCount> met{};
    for (int ch = 0; ch < 64; ++ch) {
        const int bus = chains.ChannelBus[size_t(ch)];
        if (!channelHasNotes[size_t(ch)] || bus < 1 || bus > kVstBusCount) continue;
        // A bus takes its effects at its first channel with notes; a bus without one stays empty
        // and is neither run nor purged.
        if (!met[size_t(bus - 1)]) {
            met[size_t(bus - 1)] = true;
            bus_[size_t(bus - 1)] = SwitchedOn(chains.Bus[size_t(bus - 1)]);
        }
        // A bus with nothing switched on leaves the channel at 0, so its sound stays in its own
        // buffers.
        if (bus_[size_t(bus - 1)].empty()) continue;
        activeBus_[size_t(ch)] = bus;
        hasEffects_ = true;
    }
}

void VstEffectStage::HandleBusEffects(const std::function<float*(int)>& left,
                                      const std::function<float*(int)>& right) {
    for (int bus = 1; bus <= kVstBusCount; ++bus) {
        const std::vector<TVSTPlugin*>& effects = bus_[size_t(bus - 1)];
        if (effects.empty()) continue;
        int first = -1;
        std::fill(inL_.begin(), inL_.end(), 0.0f);
        std::fill(inR_.begin(), inR_.end(), 0.0f);
        for (int ch = 0; ch < 64; ++ch) {
            if (activeBus_[size_t(ch)] != bus) continue;
            if (first < 0) first = ch;
            float* l = left(ch);
            float* r = right(ch);
            for (int i = 0; i < blockSize_; ++i) {
                inL_[size_t(i)] += l[i] * kToUnit;
                inR_[size_t(i)] += r[i] * kToUnit;
            }
            // Cleared because the processed sum returns in the first channel's buffers; otherwise
            // the dry channels would be heard as well.
            std::fill_n(l, blockSize_, 0.0f);
            std::fill_n(r, blockSize_, 0.0f);
        }
        if (first < 0) continue;
        for (TVSTPlugin* p : effects)
            Run(*p, inL_.data(), inR_.data());
        float* l = left(first);
        float* r = right(first);
        for (int i = 0; i < blockSize_; ++i) {
            l[i] = inL_[size_t(i)] * 32767;
            r[i] = inR_[size_t(i)] * 32767;
        }
    }
}

void VstEffectStage::HandleMainEffects(float* left, float* right) {
    if (main_.empty()) return;
    for (int i = 0; i < blockSize_; ++i) {
        inL_[size_t(i)] = left[i] * kToUnit;
        inR_[size_t(i)] = right[i] * kToUnit;
    }
    for (TVSTPlugin* p : main_)
        Run(*p, inL_.data(), inR_.data());
    for (int i = 0; i < blockSize_; ++i) {
        left[i] = inL_[size_t(i)] * 32767;
        right[i] = inR_[size_t(i)] * 32767;
    }
}

// Returns the number of silent blocks fed. kPurgeMinBlocks keeps an early quiet block from ending
// the flush, and kPurgeMaxBlocks ends it for an effect that never falls quiet.
int VstEffectStage::FlushChain(const std::vector<TVSTPlugin*>& effects) {
    int blocks = 0;
    for (;;) {
        std::fill(inL_.begin(), inL_.end(), 0.0f);
        std::fill(inR_.begin(), inR_.end(), 0.0f);
        for (TVSTPlugin* p : effects)
            Run(*p, inL_.data(), inR_.data());
        ++blocks;
        double sum = 0;
        for (int i = 0; i < blockSize_; ++i)
            sum += std::fabs(inL_[size_t(i)]) + std::fabs(inR_[size_t(i)]);
        // Both channels are added but the divisor is one block's frames: a steady 0.01 left and
        // right gives 0.02.
        const bool quiet = sum / blockSize_ < kPurgeSilence;
        if (blocks >= kPurgeMaxBlocks || (blocks >= kPurgeMinBlocks && quiet)) return blocks;
    }
}

std::vector<int> VstEffectStage::Purge(const std::function<void(int ms)>& pause) {
    std::vector<int> flushed;
    if (bypass_) return flushed;
    auto switchOff = [&](const std::vector<TVSTPlugin*>& effects) {
        for (TVSTPlugin* p : effects) {
            if (GivenUp(p)) continue;
            p->MainsChanged(false);
            pause(100);
            p->EditIdle();
        }
    };
    // Run catches what an audio call throws, so this covers the switch-off calls; counts pushed
    // before a throw are still returned, and the remaining effects are not switched off.
    try {
        if (!main_.empty()) {
            flushed.push_back(FlushChain(main_));
            switchOff(main_);
        }
        for (const auto& effects : bus_)
            if (!effects.empty()) {
                flushed.push_back(FlushChain(effects));
                switchOff(effects);
            }
    } catch (...) { // a plug-in's own exception ends the purge
    }
    return flushed;
}

} // namespace tv::engine
