// The track table's side of live MIDI input: while the input is on, every input channel that no
// song track uses gets a temporary track, and the song tracks play the sound last used live on
// their channel. Switching off drops the temporary tracks by restoring the counts, gives the
// song tracks their own first program entries back and remembers what was played live for the
// next time. Works on Song() and the bank pool; window thread only, while no song renders.
#pragma once
#include "core/song_records.h"

#include <array>

namespace tv {

class TSoundAssignment;

class LiveInputTracks {
public:
    static constexpr int kChannels = 64;

    // Remembers the song's counts and gives channels 0 .. channels - 1 their tracks.
    void Begin(int channels, TSoundAssignment& assignment);
    // The temporary tracks go, the live sounds are remembered, the song's entries come back.
    void End(int channels);

    int SavedNumTracks() const { return savedNumTracks_; }
    int SavedNumMidiTracks() const { return savedNumMidiTracks_; }
    // The sound last played live on a channel (an empty bank file name: none yet).
    const TProgsRec& LiveProg(int chnl) const { return liveProgs_[size_t(chnl & 63)]; }

private:
    void AddTempMidiTrack(int chnl, TSoundAssignment& assignment);
    // The channel's live sound with its bank from the pool (the preset is looked up by the
    // caller); false when nothing was played live on it yet or its bank cannot be opened.
    bool LiveSound(int chnl, TProgsRec& out);
    void DefaultSound(int track, TSoundAssignment& assignment);

    std::array<TProgsRec, kChannels> savedProgs_{};
    std::array<TProgsRec, kChannels> liveProgs_{};
    int savedNumTracks_ = 0;
    int savedNumMidiTracks_ = 0;
};

} // namespace tv
