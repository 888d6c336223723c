/*
 * Lends the song's track table to live input and takes it back afterwards. Begin records the track
 * counts and walks the channels; each one either borrows the first song track set to it or gets a
 * new track appended behind the song's own. End reads the sounds out of the table first, then
 * clears the appended tracks and puts back the saved entries and counts. Begin and End must be
 * paired, because End relies on the counts and entries that Begin saved. The live sounds stay in
 * liveProgs_ between the pairs.
 */
#include "player/live_input_tracks.h"

#include "banks/override_table.h"
#include "banks/sf2_model.h"
#include "banks/sf2_pool.h"
#include "banks/sound_assignment.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "core/track_data.h"

#include <string>

namespace tv {
namespace {

TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

// The program entry a channel's sound lives in while the input is on.
TProgsRec& FirstEntry(TrackInfoRec& ti) {
    // Guarantees that index 0 exists before a reference to it is returned, and selects that entry
    // as the current one.
    if (ti.Progs.empty()) {
        ti.Progs.emplace_back();
        ti.numProgs = 1;
    }
    ti.currProg = 0;
    return ti.Progs[0];
}

} // namespace

void LiveInputTracks::Begin(int channels, TSoundAssignment& assignment) {
    savedProgs_.fill(TProgsRec{});
    savedNumMidiTracks_ = Song().NumMidiTracks;
    savedNumTracks_ = Song().NumTracks;
    for (int c = 0; c < channels && c < kChannels; ++c)
        AddTempMidiTrack(c, assignment);
}

void LiveInputTracks::AddTempMidiTrack(int chnl, TSoundAssignment& assignment) {
    // The bound is the saved count, so temporary tracks added for earlier channels are not
    // searched. A song with 5 tracks on channels 0 to 4 and 16 input channels gets 11 temporary
    // tracks, numbers 6 to 16.
    for (int t = 1; t <= savedNumTracks_; ++t) {
        TrackInfoRec& ti = Track(t);
        if (ti.DefMidiChnl != chnl) continue;
        // Has to be copied before the live sound overwrites the entry below; End restores from
        // this copy.
        if (!ti.Progs.empty()) savedProgs_[size_t(chnl)] = ti.Progs[0];
        TProgsRec live;
        if (LiveSound(chnl, live)) {
            FirstEntry(ti) = live;
            assignment.Find_Preset(t, ti.Progs[0].Sf2, live.DefPreset, live.DefBank, false, false,
                                   ti.Progs[0].PPreset, true);
        }
        return;
    }
    SongGlobals& song = Song();
    // At the limit the channel simply gets no track. The check comes before both counters are
    // raised, so they stay in step.
    if (song.NumTracks >= 255) return;
    const int n = ++song.NumTracks;
    ++song.NumMidiTracks;
    DefaultTrack(n);
    TrackInfoRec& ti = Track(n);
    ti.TrName = "Track for Midi Chnl " + std::to_string(chnl);
    ti.MidiChnl = ti.DefMidiChnl = int8_t(chnl);
    ti.NumNotes = 1;
    ti.DefBank = IsDrumChannel(chnl) ? 128 : 0;
    ti.HasProgChange = true;
    ti.Progs = {TProgsRec{}};
    ti.numProgs = 1;
    ti.Muted = false;
    TProgsRec live;
    if (LiveSound(chnl, live)) {
        ti.Progs[0] = live;
        ti.DefBank = live.DefBank;
        ti.DefPreset = live.DefPreset;
        assignment.Find_Preset(n, ti.Progs[0].Sf2, live.DefPreset, live.DefBank, false, false,
                               ti.Progs[0].PPreset, true);
    } else {
        DefaultSound(n, assignment);
    }
    // Puts the chosen preset into the track's event data as a program change. This comes after the
    // sound is settled, because LiveSound may have replaced DefPreset.
    TrackDataRec program;
    program.Ctrl = kProgramChange;
    program.Note = ti.DefPreset;
    program.Chnl = int8_t(chnl);
    program.Trck = uint16_t(n);
    ti.Data.push_back(program);
}

bool LiveInputTracks::LiveSound(int chnl, TProgsRec& out) {
    const TProgsRec& live = liveProgs_[size_t(chnl)];
    // A channel nobody played live on yet keeps the song's or the default sound.
    if (live.Sf2Orig.empty()) return false;
    TSf2Riff* bank = Sf2Pool().GetSF(live.Sf2Orig, false, true);
    if (!bank) return false;
    // Copies the remembered entry but takes the bank pointer just obtained from the pool. The
    // preset pointer is cleared because it belonged to an earlier lookup; callers pass it to
    // Find_Preset next.
    out = live;
    out.Sf2 = bank;
    out.PPreset = nullptr;
    return true;
}

void LiveInputTracks::DefaultSound(int track, TSoundAssignment& assignment) {
    TrackInfoRec& ti = Track(track);
    std::string file;
    // An override counts only when the call returns 1 and also yields a name; otherwise the pool's
    // default file is used. If that is empty too, the entry has a null bank.
    if (Overrides().GetSfOverride(file, uint8_t(track), false) != 1 || file.empty())
        file = Sf2Pool().DefSf2FileName();
    TProgsRec& entry = ti.Progs[0];
    entry.Sf2Orig = file;
    entry.Sf2 = file.empty() ? nullptr : Sf2Pool().GetSF(file, false, true);
    entry.DefBank = entry.ArrBank = ti.DefBank;
    entry.DefPreset = entry.ArrPreset = ti.DefPreset;
    assignment.Find_Preset(track, entry.Sf2, ti.DefPreset, ti.DefBank, false, false, entry.PPreset,
                           true);
}

void LiveInputTracks::End(int channels) {
    SongGlobals& song = Song();
    // Must run before the restore below, which overwrites the same first entries and would lose
    // what was played live.
    for (int c = 0; c < channels && c < kChannels; ++c)
        for (int t = 1; t <= song.NumTracks; ++t) {
            TrackInfoRec& ti = Track(t);
            if (ti.MidiChnl != c || ti.Progs.empty()) continue;
            // The first track on the channel is the one the input's program changes reach.
            TProgsRec& live = liveProgs_[size_t(c)];
            live = ti.Progs[0];
            // LiveSound treats an empty file name as nothing played, so the name is taken from the
            // bank itself when the entry lacks it.
            if (live.Sf2Orig.empty() && live.Sf2) live.Sf2Orig = live.Sf2->FileName;
            live.PPreset = nullptr;
            break;
        }
    // Needs the raised NumTracks as its upper bound, which is why that count is restored only near
    // the end.
    for (int t = savedNumTracks_ + 1; t <= song.NumTracks; ++t)
        Track(t) = TrackInfoRec{};
    song.NumMidiTracks = savedNumMidiTracks_;
    for (int c = 0; c < kChannels; ++c) {
        const TProgsRec& saved = savedProgs_[size_t(c)];
        if (saved.Sf2Orig.empty()) continue;
        for (int t = 1; t <= savedNumTracks_; ++t) {
            TrackInfoRec& ti = Track(t);
            if (ti.MidiChnl != c) continue;
            TProgsRec& entry = FirstEntry(ti);
            entry = saved;
            // The bank is fetched again by file name, so the pointer inside the saved copy is not
            // relied on.
            entry.Sf2 = Sf2Pool().GetSF(saved.Sf2Orig, false, true);
        }
    }
    song.NumTracks = savedNumTracks_;
    Sf2Pool().Update(false);
    savedProgs_.fill(TProgsRec{});
}

} // namespace tv
