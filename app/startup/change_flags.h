// The two change flags of the song (arrangement and MIDI data) with their guards.
#pragma once

namespace tv {

struct SongDocument;

// Sets or clears ArrChanged; nothing while loading, without a song, when unchanged or while
// the practice window is shown. True when the caption must be refreshed.
bool ArrHasChanged(SongDocument& doc, bool yes, bool practiceWindowShown);

struct MidiChangeGuards {
    bool BrowserPreviewPlaying = false; // the classic file browser plays a preview
    bool MidiFileReadOnly = false;
    bool PracticeWindowShown = false;
};

struct MidiChangeOutcome {
    bool Acted = false;          // the flag was handled (caption to refresh)
    bool EnableSaveMidi = false; // "Save MIDI file" and "Save Midi" enabled
    bool ArrFlagChanged = false; // ArrChanged was set as well
};

// Sets or clears MidiChanged; with "Save MIDI data in Arrangement file" a change marks the
// arrangement changed too.
MidiChangeOutcome MidiHasChanged(SongDocument& doc, bool yes, const MidiChangeGuards& guards);

} // namespace tv
