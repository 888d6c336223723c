/*
 * Applies the guards around the document's two change flags and reports what the window must
 * refresh. A MIDI change can pass on to the arrangement flag.
 */
#include "app/startup/change_flags.h"

#include "core/core_options.h"
#include "core/song.h"
#include "core/song_document.h"

namespace tv {

namespace {

// The song's MIDI data were read from the arrangement file.
bool MidiFromArrangement() {
    return Song().MidiIO && Song().MidiIO->FromArrangement;
}

} // namespace

bool ArrHasChanged(SongDocument& doc, bool yes, bool practiceWindowShown) {
    if (practiceWindowShown) return false;
    return doc.ArrHasChanged(yes);
}

MidiChangeOutcome MidiHasChanged(SongDocument& doc, bool yes, const MidiChangeGuards& guards) {
    MidiChangeOutcome out;
    // All outcome fields are still false here, so the caller has nothing to update.
    if (doc.FileLoading || doc.MidiFileName.empty() || guards.BrowserPreviewPlaying) return out;
    out.Acted = true;
    out.EnableSaveMidi = !MidiFromArrangement() && !guards.MidiFileReadOnly;
    doc.MidiChanged = yes;
    // Only setting is passed on: clearing MidiChanged leaves ArrChanged alone.
    if (yes && Options().SaveMidiInArrFile)
        out.ArrFlagChanged = ArrHasChanged(doc, true, guards.PracticeWindowShown);
    return out;
}

} // namespace tv
