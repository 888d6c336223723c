/*
 * Switches tracks between bank 128 and bank 0 according to a bit mask of channels.
 */
#include "options/perc_channel_banks.h"

#include "core/song.h"

#include <algorithm>

namespace tv {
namespace {

void SetBanks(TrackInfoRec& ti, uint8_t bank) {
    ti.DefBank = bank;
    for (TProgsRec& p : ti.Progs)
        p.DefBank = p.ArrBank = bank;
}

} // namespace

void ApplyPercChannelBanks(SongGlobals& song, uint32_t channels) {
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        const int chnl = ti.MidiChnl;
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined; such channels count as unflagged. Mask 0x200 flags channel 9.
        const bool flagged = chnl >= 0 && chnl < 32 && ((channels >> chnl) & 1);
        if (flagged)
            SetBanks(ti, 128);
        else if (ti.DefBank == 128)
            SetBanks(ti, 0);
    }
}

} // namespace tv
