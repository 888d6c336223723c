#include "engine/render/automation.h"

#include "engine/engine_host.h"

namespace tv::engine {

AutomationHooks& Automation() {
    static AutomationHooks hooks;
    return hooks;
}

namespace {

void StartList(TAutoList& list, TAutoPar first) {
    list.clear();
    list.reserve(kAutoListRoom);
    list.push_back(first);
}

} // namespace

void TRenderAutomation::Create() {
    AutomationHooks& a = Automation();
    recordVol_ = recordBPM_ = playVol_ = false;
    nextL_ = nextR_ = 0;
    if (!a.Lists) return;
    if (a.RecordNewAuto()) {
        recordVol_ = true;
        a.RecordingStarted(true);
        TAutoPar p;
        p.IValue = a.VolumeL();
        StartList(a.Lists->VolAutoL, p);
        p.IValue = a.VolumeR();
        StartList(a.Lists->VolAutoR, p);
    }
    if (a.RecordNewAutoB()) {
        recordBPM_ = true;
        a.RecordingStarted(false);
        TAutoPar p;
        p.SValue = a.BPMValue();
        StartList(a.Lists->BPMAuto, p);
    }
}

void TRenderAutomation::Restart() {
    AutomationHooks& a = Automation();
    if (!a.Lists) return;
    if (!recordVol_ && a.UseExistingAuto()) {
        playVol_ = true;
        nextL_ = nextR_ = 0;
        Host().Synchronize([&] { a.SetAutoVolumes(); });
    }
    if (!recordBPM_ && a.UseExistingAutoB() && !a.Lists->BPMAuto.empty())
        Host().Synchronize([&] { a.SetBPMFactor(); });
}

void TRenderAutomation::ApplyAutoVol(int32_t tick) {
    AutomationHooks& a = Automation();
    if (!playVol_ || !a.Lists) return;
    bool due = false;
    auto step = [&](const TAutoList& list, size_t& next, int side) {
        if (next >= list.size() || list[next].When > tick) return;
        while (next < list.size() && list[next].When <= tick)
            ++next;
        a.MarkLevel(side);
        due = true;
    };
    step(a.Lists->VolAutoL, nextL_, 0);
    step(a.Lists->VolAutoR, nextR_, 1);
    if (due) Host().Synchronize([&] { a.SetAutoVolumes(); });
}

void TRenderAutomation::Finish() {
    AutomationHooks& a = Automation();
    if (recordVol_) a.RecordingDone(true);
    if (recordBPM_) a.RecordingDone(false);
    a.RecordItemsEnabled();
    recordVol_ = recordBPM_ = playVol_ = false;
}

} // namespace tv::engine
