// The percussion channels applied to the song: tracks on a flagged channel play bank 128, the
// others leave it for bank 0.
#pragma once
#include <cstdint>

namespace tv {

struct SongGlobals;

// For every track on a flagged channel (bits 0..31 of channels) the track's default bank and
// its program entries' default and arrangement banks become 128; every other track whose default
// bank is 128 goes back to 0.
void ApplyPercChannelBanks(SongGlobals& song, uint32_t channels);

} // namespace tv
