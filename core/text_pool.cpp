#include "core/text_pool.h"

#include "core/song.h"

namespace tv {
namespace {

bool HoldsPoolText(const TrackDataRec& ev) {
    if (ev.Ctrl != kMeta) return false;
    switch (ev.Note) {
    case 0:
        return ev.Vel == 1;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    case 0x7F:
        return ev.Vel == 0;
    default:
        return false;
    }
}

} // namespace

void RepointTextPool(TMidiIO& io, int lastTrack) {
    for (auto& entry : io.TextMessages)
        entry.Object = nullptr;
    for (int t = 1; t <= lastTrack && t < static_cast<int>(Song().TrackInfo.size()); ++t)
        for (auto& ev : Song().TrackInfo[static_cast<size_t>(t)].Data)
            if (HoldsPoolText(ev) && ev.Pointr < io.TextMessages.size())
                io.TextMessages[ev.Pointr].Object = &ev;
}

} // namespace tv
