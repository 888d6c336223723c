// The program options that the song model reads. The options window and the settings file
// fill them; headless runs keep the defaults.
#pragma once
#include <cstdint>
#include <vector>

namespace tv {

struct CoreOptions {
    bool UseShortChords = false;    // [Options] "Use Short Chords"
    bool CheckEmptyBars = false;    // setup "Check for empty bars (no events at all)"
    bool MidiHistory = false;       // [Options] "Save Midi History"
    bool OldStyleDialogs = false;   // the older style of file dialogs
    bool IsPercussionTrack = false; // browser "Treat a single track as a percussion track"
    double InitialSilence = 0;      // silence before the song, in beats (other options)
    bool SaveMidiInArrFile = false; // setup "Save MIDI data in Arrangement file"
    bool AskSaveArrOnExit = false;  // setup "Always ask to save changed Arrangement files ..."
    // [Pianoroll] "Sort markers" ("Sort markers automatically")
    bool SortMarkersAutomatically = true;
    int MidiChannelBase = 0; // [Options] "Midi Channel Base": above 0 shows 1..16, 1..128
    // setup "Retain sfArk-extracted Sf2 files for later use"
    bool RetainExtractedFiles = false;
    // Opening a song.
    bool AlwaysSplitTracks = false;  // setup "Always split MIDI tracks with data for ..."
    bool ReadMidiFromArr = true;     // "Read MIDI from Arrangement (when available)"
    bool CreateTrackMarkers = false; // setup "Always create Midi file Track Markers ..."
    int EmptyBarsSize = 4;           // bars the empty-bar check looks for
    uint64_t DrumChannels = (1ull << 9) | (1ull << 25); // channels 0..63 that are drums
    bool FreezeVolumes = false;                         // Synth Rack: volumes kept at an open
    std::vector<int> VoiceLimitList = {100, 150, 200, 250, 300, 400, 500, 750, 1000};
};

CoreOptions& Options();

} // namespace tv
