// Sounds of the tracks from one bank, for renders without the sound assignment.
#include "engine/headless_sounds.h"

#include "banks/preset_queries.h"
#include "banks/sf2_model.h"
#include "core/song.h"

#include <algorithm>

namespace tv::engine {

// A track without program entries gets a default one first, so each track leaves with at least
// one. The entries keep plain pointers to the bank and its presets, so the bank has to outlive
// their use.
void PlayTracksFromBank(TSf2Riff& bank) {
    SongGlobals& song = Song();
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        if (track.Progs.empty()) track.Progs.emplace_back();
        track.numProgs = uint16_t(track.Progs.size());
        for (TProgsRec& prog : track.Progs) {
            uint8_t program = prog.DefPreset;
            const bool drums = prog.DefBank == 128 || track.MidiChnl == 9;
            RPresetData* preset = PresetByNumber(bank, drums ? 128 : prog.DefBank, program);
            if (!preset && drums) {
                // The nearest kit comes back in program, with 255 for none. The fallback in bank 0
                // therefore uses prog.DefPreset, which still holds the number first asked for.
                FindNearestDrumKit(bank, program);
                if (program != 255) preset = PresetByNumber(bank, 128, program);
            }
            if (!preset) preset = PresetByNumber(bank, 0, prog.DefPreset);
            if (!preset && !bank.AllPresets.empty()) preset = bank.AllPresets.front().get();
            prog.Sf2 = &bank;
            prog.PPreset = preset;
        }
    }
}

} // namespace tv::engine
