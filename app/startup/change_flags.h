// The two change flags of the song (arrangement and MIDI data) with their guards, and the
// question that saves changed MIDI data before an open or a close would lose it.
#pragma once
#include <functional>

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

// The saves the prompt's buttons start.
struct MidiSaveActions {
    std::function<void()> SaveMidiAs;      // "Save MIDI file as..."
    std::function<void()> SaveMidi;        // "Save MIDI file" without a sender
    std::function<bool()> SaveArrangement; // SaveArr with the "Save MIDI file" item as sender
};

// The "Save file" prompt's texts and buttons.
inline constexpr const char* kSavePromptCaption = "Save file";
inline constexpr const char* kSavePromptText = "The MIDI data has changed. Save now?";
inline constexpr const char* kSavePromptArrChanged =
    "As also  the Arrangement has changed it is strongly recommended that you save the MIDI "
    "file BEFORE saving the Arrangement.";

// False: cancel the operation that asked.
bool SaveMidiFileIfChanged(SongDocument& doc, const MidiSaveActions& actions);

} // namespace tv
