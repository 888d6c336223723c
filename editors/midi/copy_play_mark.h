// The multi-track copy window's play mark: where it stands for a play tick, how the view
// scrolls along while the piano roll follows the play position, and which tick a new marker
// or lyric takes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class TMidiIO;

// How the piano roll follows the play position (none when it does not follow).
struct RollFollowing {
    int SmoothMode = 0; // 3: smooth left
    int RollWidth = 0;  // the width of the roll's scroll box
};

struct PlayMarkPlace {
    int32_t X = 0;         // content x of the play tick
    int32_t ScrollPos = 0; // the overview's scroll position afterwards
    bool Scrolled = false;
};

// The mark for play tick `when`; with the roll following the view scrolls so that the mark
// keeps a margin from the left edge (5 pixels in smooth-left mode, else half the roll's width).
PlayMarkPlace PlaceCopyPlayMark(int32_t when, int32_t ppqn, int quarterWidth,
                                const std::optional<RollFollowing>& follow, int32_t scrollPos);

// The tick a new marker or lyric takes: the play tick while playing, else the play mark's
// tick when it shows, else 0.
int32_t CopyMarkTick(std::optional<int32_t> playTick, std::optional<int32_t> playPosX,
                     double tickWidth);

// "Bar: %d, Beat: %d, Tick: %d" of a tick.
std::string CopyPositionText(const TMidiIO& io, int32_t tick);

} // namespace tv
