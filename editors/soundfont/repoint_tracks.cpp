/*
 * Keeps song tracks and bank objects in step, matching program entries to a bank by file name.
 */
#include "editors/soundfont/repoint_tracks.h"

#include "banks/sf2_riff.h"
#include "platform/file_util.h"

#include <algorithm>

namespace tv {

void RepointTrackPrograms(std::span<TrackInfoRec> tracks, const std::string& oldFileName,
                          TSf2Riff& bank) {
    int count = 0;
    for (TrackInfoRec& track : tracks)
        for (TProgsRec& prog : track.Progs) {
            if (!SameFileName(prog.Sf2Orig, oldFileName)) continue;
            prog.Sf2 = &bank;
            prog.Sf2Orig = bank.FileName;
            // Starts as null, so a lookup that sets nothing clears the entry's pointer into the
            // former bank.
            RPresetData* preset = nullptr;
            bank.GetRPresetData(prog.ArrBank, prog.ArrPreset, false, false, preset);
            prog.PPreset = preset;
            ++count;
        }
    // Replaces the old count instead of adding to it. The cap matters because 65536 would wrap to
    // 0 in 16 bits.
    bank.UseCount = uint16_t(std::min(count, 0xFFFF));
}

int TrackProgramsNaming(std::span<const TrackInfoRec> tracks, const std::string& fileName) {
    int count = 0;
    for (const TrackInfoRec& track : tracks)
        for (const TProgsRec& prog : track.Progs)
            count += SameFileName(prog.Sf2Orig, fileName);
    return count;
}

} // namespace tv
