/*
 * Keeps a track's program entries in step with its program changes. The bank is worked out from
 * the track's events, the preset is looked up through the sound hooks, and the finished entry goes
 * into the list before the buttons are rebuilt from it.
 */
#include "editors/midi/program_entries.h"

#include "core/bank_select.h"
#include "core/core_hooks.h"
#include "core/layer_tracks.h"
#include "core/song.h"

#include <algorithm>

namespace tv {

uint8_t BankForProgramChange(const TrackInfoRec& ti, int32_t when) {
    if (IsDrumChannel(ti.MidiChnl)) return 128;
    uint8_t bank = 0;
    for (const TrackDataRec& ev : ti.Data) {
        // Stopping here relies on the events being in time order; a bank select on the same tick
        // still counts.
        if (ev.When > when) break;
        if (IsBankSelect(ev)) bank = ControllerFileValue(ev);
    }
    return bank;
}

void AddProgramEntry(int track, const TrackDataRec& programChange) {
    TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    const uint8_t bank = BankForProgramChange(ti, programChange.When);
    // Searching for the first later entry keeps the list ordered by tick and puts a new entry
    // behind those on the same tick.
    const auto at = std::find_if(ti.Progs.begin(), ti.Progs.end(),
                                 [&](const TProgsRec& p) { return p.When > programChange.When; });
    TProgsRec entry;
    entry.When = programChange.When;
    entry.DefBank = entry.ArrBank = bank;
    entry.DefPreset = entry.ArrPreset = programChange.Note;
    entry.Sf2 = Hooks().Sounds.DefSf2();
    entry.Sf2Orig = Hooks().Sounds.Sf2FileName(entry.Sf2);
    Hooks().Sounds.Find_Preset(track, entry.Sf2, programChange.Note, bank, true, false,
                               entry.PPreset, false);
    const auto placed = ti.Progs.insert(at, std::move(entry));
    // The index comes from the iterator that insert returns, since the insertion may invalidate
    // the earlier one.
    ti.currProg = static_cast<uint16_t>(placed - ti.Progs.begin());
    ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
    Hooks().Views.CreateTrackButtons(track);
}

} // namespace tv
