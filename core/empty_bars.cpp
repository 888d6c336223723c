// The check for long stretches without any sound after a file is opened.
#include "core/core_options.h"
#include "core/song.h"
#include "core/track_merge.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <vector>

namespace tv {

// Returns true when a gap was reported and the user did not choose Ignore; a size of 0 turns the
// check off.
bool TMidiIO::CheckEmptyBars(int size) {
    if (size == 0) return false;
    SongGlobals& song = Song();
    MergedTracks merged([](const TrackDataRec& ev) { return ev.Ctrl != kSysEx; });
    const int lastTrack = std::clamp(song.NumMidiTracks, 0, 255);
    for (int t = 1; t <= lastTrack; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (!ti.Data.empty() && ti.Active) merged.Add(ti.Data);
    }

    const bool several = MultipleTimeSignatures && !TimeSignature.empty();
    // Four bars at PPQN 120 with 4 beats each give 1920, and only a longer stretch counts.
    int64_t gap = int64_t{size} * PPQN * (several ? TimeSignature.front().BeatsPerBar : BarSize);
    size_t nextSignature = 1;
    bool noteSeen = false;
    int64_t prevWhen = 0, soundingUntil = 0;
    bool result = false;
    while (const TrackDataRec* next = merged.Next()) {
        const TrackDataRec& ev = *next;
        // Several signature changes can precede the next event, hence the loop. The bar length in
        // force at that event then applies to the whole gap before it.
        while (several && nextSignature < TimeSignature.size() &&
               TimeSignature[nextSignature].When <= ev.When) {
            gap = int64_t{size} * PPQN * TimeSignature[nextSignature].BeatsPerBar;
            ++nextSignature;
        }
        // A gap counts from the later of the previous event and the end of the notes before it.
        if (noteSeen && ev.When - std::max(prevWhen, soundingUntil) > gap) {
            result = true;
            int32_t bar1 = 1, beat1 = 1, bar2 = 1, beat2 = 1;
            GetBarBeat(static_cast<int32_t>(prevWhen), bar1, beat1);
            GetBarBeat(ev.When, bar2, beat2);
            const int answer = MessageDlg(
                Format("Empty space between bars %d.%d to %d.%d! You may want to remove this in "
                       "your midi editor.\r\nSelect Ignore to skip this analysis for all sessions "
                       "(See Setup/Options).",
                       bar1, beat1, bar2, beat2),
                DlgType::Warning, mbOK | mbIgnore);
            // Ignore clears the option and returns false even if an earlier gap was found. After
            // any other answer the scan goes on and may ask again.
            if (answer == mrIgnore) {
                Options().CheckEmptyBars = false;
                return false;
            }
        }
        if (ev.Ctrl == kNoteOn) {
            noteSeen = true;
            // Keeps the latest end so far, since a long note can outlast shorter ones that start
            // after it; the sum is 64-bit to avoid overflow.
            soundingUntil = std::max<int64_t>(soundingUntil, int64_t{ev.When} + ev.NLength);
        }
        // Events other than notes move this too, so a controller in the middle of a silence splits
        // it into two shorter gaps.
        prevWhen = ev.When;
    }
    return result;
}

} // namespace tv
