#include "app/startup/change_flags.h"

#include "core/core_options.h"
#include "core/song.h"
#include "core/song_document.h"
#include "platform/ui_host.h"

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
    if (doc.FileLoading || doc.MidiFileName.empty() || guards.BrowserPreviewPlaying) return out;
    out.Acted = true;
    out.EnableSaveMidi = !MidiFromArrangement() && !guards.MidiFileReadOnly;
    doc.MidiChanged = yes;
    if (yes && Options().SaveMidiInArrFile)
        out.ArrFlagChanged = ArrHasChanged(doc, true, guards.PracticeWindowShown);
    return out;
}

bool SaveMidiFileIfChanged(SongDocument& doc, const MidiSaveActions& actions) {
    if (!doc.MidiChanged || MidiFromArrangement() || doc.SaveWithMidiData) return true;
    if (Options().SaveMidiInArrFile || doc.LiveInputArrangement) return true;

    MessageRequest prompt;
    prompt.caption = kSavePromptCaption;
    prompt.text = kSavePromptText;
    if (doc.ArrChanged) prompt.text += std::string("\n\n") + kSavePromptArrChanged;
    prompt.type = DlgType::Confirmation;
    prompt.customButtons = {{"&Save", mrYes},
                            {"&No", mrNo},
                            {"Save &As...", mrOk},
                            {"Save in A&rrangement", mrIgnore},
                            {"&Cancel", mrCancel}};
    switch (Ui().ShowMessage(prompt)) {
    case mrOk:
        if (actions.SaveMidiAs) actions.SaveMidiAs();
        return true;
    case mrCancel:
        return false;
    case mrIgnore:
        doc.SaveWithMidiData = true;
        if (actions.SaveArrangement) actions.SaveArrangement();
        return true;
    case mrYes:
        if (actions.SaveMidi) actions.SaveMidi();
        return true;
    default: // "&No" or the prompt closed
        return true;
    }
}

} // namespace tv
