/*
 * Converts between play ticks and content pixels for the play mark and formats a tick as text. The
 * functions keep no state: the caller passes the scroll position in and applies the one returned.
 */
#include "editors/midi/copy_play_mark.h"

#include "core/midi_io.h"
#include "core/round_even.h"

#include <cstdio>

namespace tv {

PlayMarkPlace PlaceCopyPlayMark(int32_t when, int32_t ppqn, int quarterWidth,
                                const std::optional<RollFollowing>& follow, int32_t scrollPos) {
    PlayMarkPlace place;
    place.ScrollPos = scrollPos;
    if (ppqn <= 0) return place;
    // Multiplied as double so that a late tick cannot overflow: width 24, ppqn 480 and tick 960
    // give x 48.
    place.X = RoundEven(double(quarterWidth) * when / ppqn);
    if (!follow) return place;
    const int32_t margin = follow->SmoothMode == 3 ? 5 : follow->RollWidth / 2;
    // With a roll 800 pixels wide the margin is 400, so x 1000 scrolls to 600 and x 300 to 0.
    const int32_t target = place.X > margin ? place.X - margin : 0;
    place.Scrolled = target != scrollPos;
    place.ScrollPos = target;
    return place;
}

int32_t CopyMarkTick(std::optional<int32_t> playTick, std::optional<int32_t> playPosX,
                     double tickWidth) {
    if (playTick) return *playTick;
    if (playPosX && tickWidth > 0) return RoundEven(*playPosX / tickWidth);
    return 0;
}

std::string CopyPositionText(const TMidiIO& io, int32_t tick) {
    int32_t bar = 0, beat = 0, ticks = 0;
    io.GetBarBeatTick(tick, bar, beat, ticks);
    char text[64];
    std::snprintf(text, sizeof text, "Bar: %d, Beat: %d, Tick: %d", bar, beat, ticks);
    return text;
}

} // namespace tv
