// The program options that the song model reads. The options window and the settings file
// fill them; headless runs keep the defaults.
#pragma once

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
};

CoreOptions& Options();

} // namespace tv
