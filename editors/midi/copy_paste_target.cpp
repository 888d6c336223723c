/*
 * Works out what a paste at a given track and tick would meet, reading the song's tracks without
 * changing them. Entry k of the selection is paired with track dest + k, the same pairing
 * PasteSelection uses. NothingLater later decides whether a paste may skip sorting, so it must
 * come from the same destination and tick as the paste.
 */
#include "editors/midi/copy_paste_target.h"

#include "core/midi_io.h"
#include "core/song.h"

#include <algorithm>

namespace tv {

PasteTarget AnalysePasteTarget(const TMidiIO& io, const CopySelection& sel, int dest,
                               int32_t timeTo) {
    PasteTarget target;
    target.Dest = dest;
    target.TimeTo = timeTo;
    int32_t bar = 1, beat = 1, tick = 0;
    io.GetBarBeatTick(timeTo, bar, beat, tick);
    target.BeatsMax = io.GetBeatsPerBar(bar) + 1;
    int32_t bar1 = 1, beat1 = 1, tick1 = 0, bar2 = 1, beat2 = 1, tick2 = 0;
    io.GetBarBeatTick(sel.Time1, bar1, beat1, tick1);
    io.GetBarBeatTick(sel.Time2, bar2, beat2, tick2);
    // The parts are subtracted one by one and can be negative: from bar 1 beat 4 to bar 2 beat 1
    // gives 1 bar and -3 beats.
    target.AmountBars = bar2 - bar1;
    target.AmountBeats = beat2 - beat1;
    target.AmountTicks = tick2 - tick1;
    const int64_t rangeEnd = int64_t{timeTo} + sel.Time2 - sel.Time1;
    const int lastTrack = std::min(Song().NumTracks, 255);
    for (size_t k = 0; k < sel.Tracks.size(); ++k) {
        const FrameTrack& item = sel.Tracks[k];
        const int u = dest + static_cast<int>(k);
        if (!item.Ticked || u < 1 || u > lastTrack) continue;
        const TrackEvents& source = Song().TrackInfo[size_t(item.Track)].Data;
        const auto firstSelected = std::find_if(source.begin(), source.end(),
                                                [](const TrackDataRec& ev) { return ev.Selected; });
        const int32_t firstTick = firstSelected == source.end() ? sel.Time1 : firstSelected->When;
        const TrackEvents& destination = Song().TrackInfo[size_t(u)].Data;
        const int32_t lastTick = destination.empty() ? 0 : destination.back().When;
        // The first selected event is moved to its target tick and compared with the destination's
        // last one, which relies on lists ordered by tick. An equal tick counts as nothing later.
        target.NothingLater[size_t(u)] = int64_t{timeTo} - sel.Time1 + firstTick >= lastTick;
        target.LaterEvents = target.LaterEvents || !target.NothingLater[size_t(u)];
        target.OldEvents += static_cast<int>(
            std::count_if(destination.begin(), destination.end(), [&](const TrackDataRec& ev) {
                return ev.When >= timeTo && ev.When < rangeEnd;
            }));
    }
    return target;
}

} // namespace tv
