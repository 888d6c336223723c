// The main window's song state that opening and saving share: the file names, the change
// flags and the arrangement's MIDI-data and live-input state. The main window owns one and
// binds its commands to it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tv {

struct SongDocument {
    std::string MidiFileName;
    std::string ArrFileName;
    bool HasArrangement = false;
    bool ArrChanged = false;
    bool MidiChanged = false;
    bool TrackSetChanged = false; // tracks added or deleted since the last save
    bool FileLoading = false;     // change flags are ignored while a song loads
    bool ArrHasMidiData = false;
    bool LiveInputArrangement = false;
    bool ReadArrData = true;       // false while a MIDI file is re-loaded without its arrangement
    bool SaveWithMidiData = false; // "Save with MIDI data" menu check
    std::array<int32_t, 64> MidiChnlToVSTBus{}; // MIDI channel -> VST bus 1..16, or 0

    // Sets or clears ArrChanged; nothing while loading, without a song, or when unchanged.
    // True when the flag changed.
    bool ArrHasChanged(bool value);
};

} // namespace tv
