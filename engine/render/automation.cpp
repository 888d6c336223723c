/*
 * Records or replays the volume and tempo-factor lists through the hooks that Automation() shares
 * program-wide. Create must run first, because Restart plays back only what is not being recorded.
 * ApplyAutoVol then moves the next-point indexes forward as the position advances, and Finish
 * reports the recordings and clears the flags. With no Lists set, nothing is recorded or played.
 */
#include "engine/render/automation.h"

#include "engine/engine_host.h"

#include <optional>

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
    recordVol_ = recordBPM_ = playVol_ = playBPM_ = false;
    nextL_ = nextR_ = nextB_ = 0;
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
    if (!recordBPM_ && a.UseExistingAutoB() && !a.Lists->BPMAuto.empty()) {
        playBPM_ = true;
        // Point 0 is applied right below, so playback waits for point 1.
        nextB_ = 1;
        Host().Synchronize([&] { a.SetBPMFactor(0); });
    }
}

void TRenderAutomation::ApplyAutoVol(int32_t tick) {
    AutomationHooks& a = Automation();
    if (!a.Lists) return;
    // The last point the position has reached, when it is a new one.
    auto reached = [tick](const TAutoList& list, size_t& next) -> std::optional<size_t> {
        if (next >= list.size() || list[next].When > tick) return std::nullopt;
        // Needs points sorted by When. Overdue points collapse into the latest: with points at 0,
        // 480 and 960, next at 1 and tick 1000, next ends at 3 and the result is 2.
        while (next < list.size() && list[next].When <= tick)
            ++next;
        return next - 1;
    };
    if (playVol_) {
        bool due = false;
        if (const auto point = reached(a.Lists->VolAutoL, nextL_)) {
            a.MarkLevel(0, *point);
            due = true;
        }
        if (const auto point = reached(a.Lists->VolAutoR, nextR_)) {
            a.MarkLevel(1, *point);
            due = true;
        }
        // One call covers both sides, so it waits until both marks are set.
        if (due) Host().Synchronize([&] { a.SetAutoVolumes(); });
    }
    if (playBPM_)
        if (const auto point = reached(a.Lists->BPMAuto, nextB_))
            Host().Synchronize([&] { a.SetBPMFactor(*point); });
}

void TRenderAutomation::Finish() {
    AutomationHooks& a = Automation();
    if (recordVol_) a.RecordingDone(true);
    if (recordBPM_) a.RecordingDone(false);
    a.RecordItemsEnabled();
    recordVol_ = recordBPM_ = playVol_ = playBPM_ = false;
}

} // namespace tv::engine
