// The 18 effect chains of the Synth Rack: MainEx (bus -1), Main (bus 0) and buses 1 to 16,
// each a list of open plug-ins in processing order. A chain holds references; the objects are
// owned by VSTPlugins() and stay open when they leave a chain, for reuse. Window thread only.
#pragma once
#include "core/song_settings.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tv {

class TVSTPlugin;

constexpr int kMainExBus = -1;
constexpr int kMainBus = 0;
constexpr int kLastBus = 16;

// True when the plug-in is open in VSTPlugins() and its record carries the host's magic.
bool isVstOk(const TVSTPlugin* plugin);

class TEffectChainSet {
public:
    using Chain = std::vector<TVSTPlugin*>;

    static bool ValidBus(int bus) { return bus >= kMainExBus && bus <= kLastBus; }
    // Bus -1..16; any other number is a programming fault (std::out_of_range).
    Chain& At(int bus);
    const Chain& At(int bus) const;

    bool Contains(int bus, const TVSTPlugin* plugin) const;
    // Whether a chain other than bus holds the plug-in.
    bool InOtherChain(int bus, const TVSTPlugin* plugin) const;
    bool InAnyChain(const TVSTPlugin* plugin) const;

    // Appends the plug-in and marks it in use; false when the chain holds it already.
    bool Append(int bus, TVSTPlugin* plugin);
    // Takes entry index out; the plug-in stays in use only while another chain holds it.
    // The removed plug-in, or nullptr for a bad index.
    TVSTPlugin* RemoveAt(int bus, int index);
    // Swaps two entries; false when either index is outside the chain.
    bool Swap(int bus, int a, int b);
    // Frees every plug-in marked with Bus -2, then drops the entries of chain thisbus (all
    // chains when thisbus < 0) whose plug-in is no longer open.
    void CheckVSTEffectsBusStatus(int thisbus);
    // Empties all chains; every open plug-in is out of use (and stays loaded).
    void ClearVSTUsage();
    void ClearAll();
    // Removes the plug-in from every chain; whether chain shownBus held it.
    bool DropEffectFromAllBuses(const TVSTPlugin* plugin, int shownBus);

    // The stored form of every chain (entries named by name(plug-in)); and back: each stored
    // entry's object as find gives it (entries without one are left out), with its switches.
    void StoreInto(SongSettings& settings,
                   const std::function<std::string(const TVSTPlugin&)>& name) const;
    void LoadFrom(const SongSettings& settings,
                  const std::function<TVSTPlugin*(const EffectEntry&)>& find);

private:
    std::array<Chain, kLastBus + 2> chains_;
};

// The open effect object of the entry's library and instance, or nullptr.
TVSTPlugin* FindOpenEffect(const EffectEntry& entry);

// The stored chain of a bus in the song settings.
EffectChain& StoredChain(SongSettings& settings, int bus);
const EffectChain& StoredChain(const SongSettings& settings, int bus);

} // namespace tv
