#include "core/text_pool.h"

#include "core/song.h"

namespace tv {

bool HoldsPoolText(const TrackDataRec& ev) {
    if (ev.Ctrl != kMeta) return false;
    if (ev.Note == 0) return ev.Vel == 1;    // a sequence number stored as text
    if (ev.Note == 0x7F) return ev.Vel == 0; // sequencer data that is not a chord
    return ev.Note <= 9 && ev.Note != 3;     // texts; the name lives in TrName
}

void RepointTextPool(TMidiIO& io, int lastTrack) {
    for (auto& entry : io.TextMessages)
        entry.Object = nullptr;
    for (int t = 1; t <= lastTrack && t < static_cast<int>(Song().TrackInfo.size()); ++t)
        for (auto& ev : Song().TrackInfo[static_cast<size_t>(t)].Data)
            if (HoldsPoolText(ev) && ev.Pointr < io.TextMessages.size())
                io.TextMessages[ev.Pointr].Object = &ev;
}

} // namespace tv
