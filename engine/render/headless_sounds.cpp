// A song and its sounds for renders without the main window and the sound assignment.
#include "engine/render/headless_sounds.h"

#include "banks/preset_queries.h"
#include "banks/sf2_model.h"
#include "core/song.h"

#include <algorithm>
#include <memory>

namespace tv::engine {

void PlayTracksFromBank(TSf2Riff& bank) {
    SongGlobals& song = Song();
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        // A track without programs gets one default entry, so the loop below gives it a preset
        // too.
        if (track.Progs.empty()) track.Progs.emplace_back();
        track.numProgs = uint16_t(track.Progs.size());
        for (TProgsRec& prog : track.Progs) {
            uint8_t program = prog.DefPreset;
            // Channels count from 0 here, so 9 is the General MIDI drum channel; its programs come
            // from bank 128 whatever DefBank says.
            const bool drums = prog.DefBank == 128 || track.MidiChnl == 9;
            RPresetData* preset = PresetByNumber(bank, drums ? 128 : prog.DefBank, program);
            if (!preset && drums) {
                // The search puts its result in program, with 255 for no kit. DefPreset keeps the
                // number asked for, which the bank 0 fallback below needs.
                FindNearestDrumKit(bank, program);
                if (program != 255) preset = PresetByNumber(bank, 128, program);
            }
            if (!preset) preset = PresetByNumber(bank, 0, prog.DefPreset);
            if (!preset && !bank.AllPresets.empty()) preset = bank.AllPresets.front().get();
            // Only pointers are stored, so the bank must outlive their use in the track table.
            // PPreset stays null when the bank has no presets.
            prog.Sf2 = &bank;
            prog.PPreset = preset;
        }
    }
}

bool ReadSongHeadless(const std::string& midiFile) {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->DoSplitTracks = 7; // tracks stay as the file has them
    if (!song.MidiIO->ReadFile(midiFile, true) || song.NumMidiTracks < 1) return false;
    // Set only after a successful read, and before the analysis.
    song.NumTracks = song.NumMidiTracks;
    song.MidiIO->AnalyzeTracks(0, true);
    return true;
}

} // namespace tv::engine
