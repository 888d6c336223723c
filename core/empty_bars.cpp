// The check for long stretches without any sound after a file is opened.
#include "core/core_options.h"
#include "core/song.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <vector>

namespace tv {

bool TMidiIO::CheckEmptyBars(int size) {
    if (size == 0) return false;
    SongGlobals& song = Song();
    struct Cursor {
        const TrackEvents* Data;
        size_t Pos;
    };
    std::vector<Cursor> cursors;
    const int lastTrack = std::clamp(song.NumMidiTracks, 0, 255);
    for (int t = 1; t <= lastTrack; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (!ti.Data.empty() && ti.Active) cursors.push_back({&ti.Data, 0});
    }
    auto skipSysEx = [](Cursor& c) {
        while (c.Pos < c.Data->size() && (*c.Data)[c.Pos].Ctrl == kSysEx)
            ++c.Pos;
    };
    for (Cursor& c : cursors)
        skipSysEx(c);

    const bool several = MultipleTimeSignatures && !TimeSignature.empty();
    int64_t gap = int64_t{size} * PPQN * (several ? TimeSignature.front().BeatsPerBar : BarSize);
    size_t nextSignature = 1;
    bool noteSeen = false;
    int64_t prevWhen = 0, soundingUntil = 0;
    bool result = false;
    for (;;) {
        Cursor* best = nullptr;
        for (Cursor& c : cursors)
            if (c.Pos < c.Data->size() &&
                (!best || (*c.Data)[c.Pos].When < (*best->Data)[best->Pos].When))
                best = &c;
        if (!best) break;
        const TrackDataRec& ev = (*best->Data)[best->Pos];
        ++best->Pos;
        skipSysEx(*best);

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
            if (answer == mrIgnore) {
                Options().CheckEmptyBars = false;
                return false;
            }
        }
        if (ev.Ctrl == kNoteOn) {
            noteSeen = true;
            soundingUntil = std::max<int64_t>(soundingUntil, int64_t{ev.When} + ev.NLength);
        }
        prevWhen = ev.When;
    }
    return result;
}

} // namespace tv
