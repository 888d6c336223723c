/*
 * Keeps the chains as lists of plain pointers, so much of the work is keeping them in step with
 * the list of open plug-ins. A pointer is checked by looking for its address in VSTPlugins(), and
 * the inUse mark on the object tells whether it may be handed out again. Storing copies each
 * object's state into song entries; loading finds the objects through a callback and puts the
 * switches back on them.
 */
#include "vst/chains/effect_chain_set.h"

#include "platform/log.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <stdexcept>

namespace tv {
namespace {

// Compares addresses without reading through the pointer, so it can be asked about an object that
// has already been freed.
bool IsOpen(const TVSTPlugin* plugin) {
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (VSTPlugins().At(i) == plugin) return true;
    return false;
}

} // namespace

TVSTPlugin* FindOpenEffect(const EffectEntry& entry) {
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i);
            p && !p->isSynth && p->FVSTFileName == entry.FileName && p->Instance == entry.Instance)
            return p;
    return nullptr;
}

bool isVstOk(const TVSTPlugin* plugin) {
    // IsOpen has to come before the reads of PVSTEffect, which would touch freed memory if the
    // plug-in were gone.
    if (plugin && IsOpen(plugin) && plugin->PVSTEffect &&
        plugin->PVSTEffect->magic == fVSTHost().VSTMagic)
        return true;
    ods("isVstOk? - NO!");
    return false;
}

TEffectChainSet::Chain& TEffectChainSet::At(int bus) {
    if (!ValidBus(bus)) throw std::out_of_range("effect chain bus");
    // Bus -1 is slot 0, bus 0 is slot 1 and bus 16 is slot 17, the last of the array.
    return chains_[size_t(bus + 1)];
}

const TEffectChainSet::Chain& TEffectChainSet::At(int bus) const {
    if (!ValidBus(bus)) throw std::out_of_range("effect chain bus");
    return chains_[size_t(bus + 1)];
}

bool TEffectChainSet::Contains(int bus, const TVSTPlugin* plugin) const {
    const Chain& chain = At(bus);
    return std::find(chain.begin(), chain.end(), plugin) != chain.end();
}

bool TEffectChainSet::InOtherChain(int bus, const TVSTPlugin* plugin) const {
    for (int b = kMainExBus; b <= kLastBus; ++b)
        if (b != bus && Contains(b, plugin)) return true;
    return false;
}

bool TEffectChainSet::InAnyChain(const TVSTPlugin* plugin) const {
    return Contains(kMainExBus, plugin) || InOtherChain(kMainExBus, plugin);
}

bool TEffectChainSet::Append(int bus, TVSTPlugin* plugin) {
    if (!plugin) return false;
    // Marked before the duplicate test, so a plug-in the chain already holds is in use as well,
    // although the result is false.
    plugin->inUse = true;
    if (Contains(bus, plugin)) return false;
    At(bus).push_back(plugin);
    return true;
}

TVSTPlugin* TEffectChainSet::RemoveAt(int bus, int index) {
    Chain& chain = At(bus);
    if (index < 0 || size_t(index) >= chain.size()) return nullptr;
    TVSTPlugin* plugin = chain[size_t(index)];
    chain.erase(chain.begin() + index);
    // Asked after the erase, so that the entry just taken out does not count as a holder.
    if (plugin && !InAnyChain(plugin)) plugin->inUse = false;
    return plugin;
}

bool TEffectChainSet::Swap(int bus, int a, int b) {
    Chain& chain = At(bus);
    if (a < 0 || b < 0 || size_t(a) >= chain.size() || size_t(b) >= chain.size()) return false;
    std::swap(chain[size_t(a)], chain[size_t(b)]);
    return true;
}

void TEffectChainSet::CheckVSTEffectsBusStatus(int thisbus) {
    // Runs backwards, so that a removal does not shift the entries still to be visited. The chains
    // are cleaned afterwards, because only then are the freed plug-ins missing from the list and
    // their pointers recognised as stale.
    for (size_t i = VSTPlugins().Count(); i-- > 0;)
        if (TVSTPlugin* p = VSTPlugins().At(i); p && p->Bus == -2) VSTPlugins().Remove(p);
    for (int bus = kMainExBus; bus <= kLastBus; ++bus)
        if (thisbus < 0 || bus == thisbus)
            std::erase_if(At(bus), [](const TVSTPlugin* p) { return !IsOpen(p); });
}

void TEffectChainSet::ClearVSTUsage() {
    ClearAll();
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        if (TVSTPlugin* p = VSTPlugins().At(i); p && !p->isSynth) p->inUse = false;
}

// Empties the lists only and leaves the inUse marks as they are; ClearVSTUsage resets those
// itself.
void TEffectChainSet::ClearAll() {
    for (Chain& chain : chains_)
        chain.clear();
}

bool TEffectChainSet::DropEffectFromAllBuses(const TVSTPlugin* plugin, int shownBus) {
    // Has to be asked before the erase, which would make the answer false every time.
    const bool wasShown = ValidBus(shownBus) && Contains(shownBus, plugin);
    for (Chain& chain : chains_)
        std::erase(chain, plugin);
    return wasShown;
}

void TEffectChainSet::StoreInto(SongSettings& settings,
                                const std::function<std::string(const TVSTPlugin&)>& name) const {
    for (int bus = kMainExBus; bus <= kLastBus; ++bus) {
        EffectChain& stored = StoredChain(settings, bus);
        stored.clear();
        for (TVSTPlugin* p : At(bus)) {
            if (!p) continue;
            EffectEntry e;
            e.Name = name(*p);
            e.Instance = p->Instance;
            e.FileName = p->FVSTFileName;
            e.Active = p->chk;
            // The plug-in is asked for its program only when it has some; otherwise 0 is stored.
            e.Program = p->FnumPrograms > 0 ? p->GetProgram() : 0;
            e.Replace = p->replace;
            e.Left = p->xpos;
            e.Top = p->ypos;
            e.Visible = p->EditWindow != 0;
            e.MixVal = p->MixVal;
            stored.push_back(std::move(e));
        }
    }
}

// The switches live on the object, not in the chain: when find gives the same object for two
// buses, the entry loaded last decides them. A second entry for an object within one chain is
// skipped. The stored program and visibility are not applied here.
void TEffectChainSet::LoadFrom(const SongSettings& settings,
                               const std::function<TVSTPlugin*(const EffectEntry&)>& find) {
    ClearAll();
    for (int bus = kMainExBus; bus <= kLastBus; ++bus)
        for (const EffectEntry& e : StoredChain(settings, bus)) {
            TVSTPlugin* p = find(e);
            if (!p || Contains(bus, p)) continue;
            p->inUse = true;
            p->chk = e.Active;
            // Replace mode is taken over only when the plug-in supports it.
            p->replace = e.Replace && p->CanReplacing;
            p->MixVal = static_cast<int16_t>(e.MixVal);
            p->xpos = static_cast<int16_t>(e.Left);
            p->ypos = static_cast<int16_t>(e.Top);
            At(bus).push_back(p);
        }
}

EffectChain& StoredChain(SongSettings& settings, int bus) {
    if (bus < 0) return settings.PreProcChain;
    if (bus == 0) return settings.MainBusChain;
    // Bus 1 is element 0 of BusChains.
    return settings.BusChains.at(size_t(bus - 1));
}

const EffectChain& StoredChain(const SongSettings& settings, int bus) {
    // The cast is harmless because the other overload only picks a reference and changes nothing.
    return StoredChain(const_cast<SongSettings&>(settings), bus);
}

} // namespace tv
