// The follow thread's reports in the program: player-piano keys lit from the thread, the
// karaoke window "Karaoke Lyrics" (its registration, layout at each song and render start,
// syllables sung, reset at seeks), the piano roll's follow-scroll step (a hook the roll
// fills), the walked events for the event list (FollowTransport::followedEvent), and the
// roll's pause while it leaves its page.
#pragma once
#include "engine/render/follow_views.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tv {

class TMainForm;

struct FollowWindowHooks {
    // The roll follows the play position to followTick: its follow-scroll step each cycle,
    // and its reposition after a loop jump or a seek. Empty until the roll exists.
    std::function<void(int32_t followTick)> RollFollow;
    // How the roll follows and whether it can be seen; asked on the window thread whenever a
    // follow thread starts or the main page changes. Without a roll nothing scrolls.
    std::function<engine::FollowViewState()> RollViews = [] { return engine::FollowViewState{}; };
};
FollowWindowHooks& FollowWindows();

// Registers "TLyricsMemoForm" and routes the follow thread's reports.
void InstallFollowWindows(TMainForm& main);
// The roll's way of following changed: the follow thread asks again.
void RefreshFollowViews(TMainForm& main);
// Whether the karaoke window shows at close (nothing when it was never created).
std::optional<bool> LyricsVisible(TMainForm& main);

} // namespace tv
